// At the page's start, the recording and download files that a process
// killed midway left unfinished are made playable under their own names.
#pragma once

// Once per process and folder: the user's recording and download folders
// as the settings name them now, when they are drive paths. A host folder
// from an older settings file is left alone: what lies there is not ours.
void RecoverUnfinishedRecordings();
