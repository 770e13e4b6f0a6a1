// The browser emulation value: tells the hosted browser engine which document
// mode to use for this program, from the installed browser version. Kept in
// the registry stand-in (platform/Registry.h) under the same keys and names;
// the number is stored as its decimal text there.
#pragma once
#include <optional>
#include <string>

inline constexpr char kBrowserKey[] = "HKLM\\SOFTWARE\\Microsoft\\Internet Explorer";
inline constexpr char kEmulationKey[] =
    "HKLM\\SOFTWARE\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl\\FEATURE_BROWSER_EMULATION";

// The installed major version: "svcVersion" when it holds a '.', else
// "Version" cut at its first '.'; 0 when neither gives one.
int InstalledBrowserVersion();
// 8 -> 8888, 9 -> 9999, 10 -> 10001, 11 -> 11001; nothing for other versions.
std::optional<unsigned> EmulationFor(int version);
// Writes the value `valueName` under the emulation key when that key exists
// already (it is never created) and the version maps to a number. Every
// failure is silent and leaves the registry as it was.
void SetBrowserEmulation(const std::string& valueName);
