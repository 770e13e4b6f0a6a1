// Where a drive path lands as the file system resolves it. A drive's folder
// holds what the page may reach; a symbolic link inside it may point
// anywhere. The path is walked one name at a time: a link is followed only
// when its target, resolved whole, lies inside the drive's real folder, and a
// name that is not there as written finds an entry differing only in case,
// as on the system the pages are written for.
//
// The answer is a host path without links up to its last existing name, so
// the open, create, rename or delete that follows goes where the check looked.
// A link made between the check and the use is not seen: the drives belong
// to the user who runs the program, not to someone racing it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The real path of `parts` (plain names, no "." or "..") below the host
// folder `driveFolder`. nullopt when the folder does not exist, or a link on
// the way points outside it, nowhere, or round in a loop. Names that do not
// exist are kept as given (a file or folder to be made).
std::optional<std::string> ResolveBeneath(const std::string& driveFolder, const std::vector<std::string_view>& parts);

// Whether two names are one on the drives: equal, or equal but for the case
// of their letters (platform/CaseFold.h, as settings keys compare).
bool SameNameAnyCase(std::string_view a, std::string_view b);
