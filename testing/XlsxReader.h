// Reads the cells of a saved workbook back for tests: the first sheet's
// cells by reference ("A1"), texts resolved through the shared strings.
// Uses the unzip program to open the package.
#pragma once
#include <map>
#include <optional>
#include <string>

// A member of a zip package, or nullopt when unzip fails or lacks it.
std::optional<std::string> ReadZipMember(const std::string& zipPath, const std::string& member);
// Cell reference to its text (numbers as written in the sheet); nullopt when
// the file is no workbook.
std::optional<std::map<std::string, std::string>> ReadXlsxCells(const std::string& path);
