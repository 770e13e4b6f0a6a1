// The members of the host steps: one table (StepMembers.cpp) says which
// members each step has, of what kind and, for integers, in what range. A
// script line is checked before it runs: each of its members must be one
// its step has (inside an object member too, when the table lists that
// object's members), and of its kind and range, else the line is a bad line
// and kxhost stops with status 1, as for a line that is not JSON. Members a
// step leaves out keep their defaults; a member given as null is of no
// kind, so it fails the line too;
// what a step needs beyond kinds (a path that names a picture, a known
// action) the step itself checks.
//
// Steps read their line through StepLine only, and StepLine reads only the
// members the table lists: a member a step reads that the table does not
// list is a fault of kxhost, reported at its first read as that line's
// error, never a member that the check above lets through unseen.
#pragma once
#include <json/json.h>

#include <stdexcept>
#include <string>
#include <vector>

// False with `error` saying which member its step does not have ("the
// sleep step has no member \"msx\"") or is of the wrong kind and what it
// should be ("the pixels step's \"rect\" is not 4 integers"). The line's own
// "host" and "on" must be texts; a line of no known step passes (its run
// reports the unknown name).
bool CheckStepMembers(const Json::Value& line, std::string* error);

// Every step name the table gives members to, each once.
std::vector<std::string> StepsWithMembers();

// A step read a member the table does not list for it.
class UnlistedMember : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A step's line, or one of its object members ("like"), as the step reads
// it. Reading a member the table does not list throws UnlistedMember.
class StepLine {
 public:
  explicit StepLine(const Json::Value& line);

  // The member `name` of this object; null when it is not there.
  StepLine operator[](const char* name) const;
  // Whether the member is there (null or not), as Json::Value::isMember.
  bool isMember(const char* name) const;
  // The value itself: what a step reads inside a member the table lists
  // (the elements of "rect", the pattern of "match").
  const Json::Value& Value() const { return *m_value; }
  const std::string& Step() const { return m_step; }

 private:
  StepLine(const Json::Value* value, std::string step, std::string path);

  const Json::Value* m_value;
  std::string m_step;
  std::string m_path;  // "" for the line, "like." for its member "like"
};

// The readers of common/JsonRead.h, for a member of a step's line.
int JsonInt(const StepLine& obj, const char* key, int fallback = 0);
unsigned JsonUInt(const StepLine& obj, const char* key, unsigned fallback = 0);
double JsonDouble(const StepLine& obj, const char* key, double fallback = 0.0);
bool JsonBool(const StepLine& obj, const char* key, bool fallback = false);
std::string JsonString(const StepLine& obj, const char* key, const std::string& fallback = {});
bool JsonHas(const StepLine& obj, const char* key);
