// A hierarchical key/value store persisted to one JSON file, standing in for
// the system registry. Key paths use backslashes ("HKCR\\CLSID\\{...}") and,
// like the registry, compare without case. Values are UTF-8 text.
//
// The file is $KX_REGISTRY_FILE, else $KX_HOME/registry.json, else
// ~/.config/kxvideo/registry.json. Every call reads the file afresh and every
// change replaces it through a temporary file, so several processes see one
// registry.
#pragma once
#include <optional>
#include <string>
#include <vector>

bool RegSetValue(const std::string& key, const std::string& name, const std::string& value);
std::optional<std::string> RegGetValue(const std::string& key, const std::string& name);
bool RegKeyExists(const std::string& key);
// Removes the key, its values and every key below it. True when it existed.
bool RegDeleteTree(const std::string& key);
std::vector<std::string> RegSubKeys(const std::string& key);

// The file in use, and a test seam to point the registry elsewhere ("" resets);
// the seam returns the choice it replaces.
std::string RegistryFilePath();
std::string SetRegistryFileForTesting(const std::string& path);
// The per-user folder for state ($KX_HOME or ~/.config/kxvideo), created on demand.
std::string KxHomeFolder();
