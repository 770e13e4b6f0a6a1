// A temporary drive C: with helpers for the files tests put there or expect
// the code to write.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/TempDrive.h"

class FileDrive : public TempDrive {
 public:
  FileDrive() : TempDrive("kxfiles") {}

  // Host path of a path below C:\ ("pics/a.jpg").
  std::string Host(const std::string& relative) const { return OnC(relative); }
  void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
  // The file's bytes; nullopt for a missing file or a folder.
  std::optional<std::vector<std::uint8_t>> Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  void MakeFolder(const std::string& relative) const;
  // Every file in the temporary folder ("C/pics/a.jpg"), sorted, to check
  // that nothing was written anywhere else.
  std::vector<std::string> FilesAround() const;
};
