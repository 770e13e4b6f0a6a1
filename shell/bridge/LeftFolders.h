// Socket folders that a Corvane killed outright left behind. A running
// Corvane holds a lock on its folder for as long as it lives; a folder whose
// lock can be taken, with a socket nobody listens on, belongs to no one and
// is removed at the next start.
#pragma once
#include <string>

// Names of the socket folders: this, then six letters (mkdtemp).
inline constexpr char kSocketFolderPattern[] = "corvane-XXXXXX";
inline constexpr char kSocketName[] = "controls";

// Locks the new `folder` for this process's life (the descriptor is kept
// open, and not handed to the programs it starts); -1 when it cannot.
int LockSocketFolder(const std::string& folder);

// Removes from `parent` this user's socket folders that no process holds
// and whose socket refuses a connection; others' folders, links, folders
// without a socket yet and live ones stay. Answers how many went.
int RemoveLeftSocketFolders(const std::string& parent);
