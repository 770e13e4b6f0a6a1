/*
 * Creates a path's folders from left to right, so each parent exists before its child: "C:\A\B\f"
 * makes "C:\A\", then "C:\A\B\".
 */
#include "common/Files.h"

#include "platform/Fs.h"

void CreateDirectoryPath(const std::string& path) {
  if (!Fs::IsDrivePath(path)) return;
  auto sep = path.find_first_of("\\/");
  if (sep == std::string::npos) return;
  for (sep = path.find_first_of("\\/", sep + 1); sep != std::string::npos; sep = path.find_first_of("\\/", sep + 1))
    CreateDirectoryA(path.substr(0, sep + 1).c_str(), nullptr);  // an existing folder is fine
}
