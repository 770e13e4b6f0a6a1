// The kinds of the host steps' members. A script line is checked before it
// runs: a member that is present must be of its step's kind for it, else
// the line is a bad line and kxhost stops with status 1, as for a line that
// is not JSON. Members a step leaves out keep their defaults; what a step
// needs beyond kinds (a path that names a picture, a known action) the step
// itself checks.
#pragma once
#include <json/json.h>

#include <string>

// False with `error` saying which member is of the wrong kind and what it
// should be ("the pixels step's \"rect\" is not 4 integers"). The line's own
// "host" and "on" must be texts; a line of no known step passes (its run
// reports the unknown name).
bool CheckStepMembers(const Json::Value& line, std::string* error);
