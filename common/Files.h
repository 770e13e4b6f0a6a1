// Folder creation for paths that name a file or a folder.
#pragma once
#include <string>

// Creates every folder above the last separator (`\` or `/`), from the one
// after the first separator down; existing folders are fine. A folder path
// must end in a separator for its last folder to be created. The path is
// 8-bit text in the ANSI code page (UTF-8 here). Only a whole path on a drive
// (Fs::IsDrivePath) makes folders, so a name built from the page's folder
// never makes any outside the drives.
void CreateDirectoryPath(const std::string& path);
