// The library's version resource, made from the build's version, and the
// text form the page reads.
#pragma once
#include <string>
#include <string_view>

#include "platform/Resource.h"

// "1.2.3" or "1.2.3.4" (missing numbers are 0) as file and product version.
VS_FIXEDFILEINFO MakeVersionInfo(std::string_view dotted);
// The file version as "%d.%d.%d.%d": major, minor, build, revision.
std::string FormatFileVersion(const VS_FIXEDFILEINFO& info);
