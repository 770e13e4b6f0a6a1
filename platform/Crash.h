// Crash dumps: on a fatal signal, write what Linux can tell about the crash
// into "<folder>KxWebOcx_<year>_<mm>_<dd>_<hh>_<mi>_<ss>.dmp", say in one
// line on the standard error where it went (or why it went nowhere), and end
// the process with exit code 1, whether or not the file could be written.
#pragma once
#include <cstdint>
#include <string>

struct CrashTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on an
// alternate stack of the calling thread. The dump goes into `folder`; where
// the file cannot be made there (a folder the user may not write, such as
// an install's library folder), into `fallback`, which the handler makes
// when it is missing (its parent must exist). Both are the Windows or host
// form of a folder ending in a separator, mapped once, here; an empty
// fallback means none. The local time zone offset is taken now, since the
// handler cannot read the zone data. Returns false when a handler could not
// be installed. Never call this in a unit-test process: the handlers replace
// those of the test tools.
bool InstallCrashDumpHandler(const std::string& folder, const std::string& fallback = {});
// Gives the calling thread its own alternate stack, so a stack overflow on
// that thread still reaches the handler.
bool CrashAltStackForThisThread();

// Dump file name from a folder and date fields, as the handler forms it.
std::string CrashDumpFileName(const std::string& folder, const CrashTime& time);
// Breaks seconds since 1970 (already shifted to local time) into fields;
// async-signal-safe.
CrashTime CrashBreakDown(std::int64_t seconds);
