// A temporary folder mapped as drive C: for the length of a test, so that
// Windows-form paths the code builds land somewhere disposable.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/Fs.h"

class TempDrive {
 public:
  explicit TempDrive(const std::string& tag = "kxtest") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data())) root = tmpl;
    std::filesystem::create_directories(root + "/C");
    DriveTable t;
    t.drives = {{'C', root + "/C", DriveKind::Fixed}};
    Fs::SetTable(t);
  }
  ~TempDrive() {
    Fs::ResetTable();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  // The host path of a path below C:\ given with forward slashes.
  std::string OnC(const std::string& relative = "") const { return root + "/C/" + relative; }
  bool Ok() const { return !root.empty(); }

  std::string root;
};
