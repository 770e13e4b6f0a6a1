// Which documents are the program's own: the local pages that lie beside
// it. Only they reach the video control; Corvane decides it from the
// document's address, whatever the document says of itself.
#pragma once
#include <string>

// True when `url` is a file:// address (no host, or "localhost") whose
// path, decoded and with "." and ".." taken out, lies inside one of the page
// sets "www", "www4" and "www5" of the program folder `folder` (a host path
// ending in '/'). A query or fragment does not count; an address that cannot
// be read (a bad or NUL escape) is not one.
bool InPageSet(const std::string& folder, const std::string& url);

// The page's name as a person reads it: the address's last part, decoded,
// with its query ("records.html?day=2024-03-01"); the address itself when
// it has no such part. A bad or NUL escape leaves the part as written.
std::string PageName(const std::string& url);
