/*
 * Keeps a tree of keys with named text values in a JSON file. A Reg call takes g_registryMu, loads
 * the whole tree into a local root and walks it to a node; the calls that change something then
 * write the whole tree back. Node pointers point into that root, so they end with the call.
 * Members are filed under lower-case names, with the spelling to show stored beside them.
 */
#include "platform/Registry.h"

#include <json/json.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

std::mutex g_registryMu;
std::mutex g_overrideMu;  // apart from g_registryMu: calls holding g_registryMu ask for the path
std::string g_override;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Empty parts are dropped, so doubled, leading and trailing separators do not matter: "A//B\"
// gives {A, B}. RegDeleteTree relies on this when it rebuilds a parent path that ends in a
// backslash.
std::vector<std::string> Split(const std::string& key) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : key) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Tree layout: {"keys": {lower name: {"name": shown, "values": {...}, "keys": {...}}}}
Json::Value Load() {
  Json::Value root(Json::objectValue);
  std::ifstream in(RegistryFilePath());
  if (!in) return root;
  Json::CharReaderBuilder b;
  std::string errs;
  // Text that does not parse, or whose top level is not an object, counts as an empty tree, like
  // an absent file.
  if (!Json::parseFromStream(b, in, &root, &errs) || !root.isObject()) root = Json::Value(Json::objectValue);
  return root;
}

bool Save(const Json::Value& root) {
  std::string path = RegistryFilePath();
  std::filesystem::path p(path);
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  // The temporary file sits beside the target, so the rename stays within one file system and
  // replaces the file in one step. The process id keeps two processes from writing the same
  // temporary file.
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return false;
    Json::StreamWriterBuilder w;
    w["indentation"] = " ";
    out << Json::writeString(w, root);
    // Flushing here brings out a write error, such as a full disk, before the rename replaces the
    // old file. The scope then closes the stream ahead of the rename.
    if (!out.flush()) return false;
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

// An empty key answers the root itself. Without create, the first absent part ends the walk with
// null.
Json::Value* Walk(Json::Value& root, const std::string& key, bool create) {
  Json::Value* node = &root;
  for (const auto& part : Split(key)) {
    Json::Value& kids = (*node)["keys"];
    std::string low = Lower(part);
    if (!kids.isMember(low)) {
      if (!create) return nullptr;
      // The spelling is stored only on creation, so later calls that write the key in another case
      // leave the shown name alone.
      kids[low]["name"] = part;
    }
    node = &kids[low];
  }
  return node;
}

}  // namespace

std::string KxHomeFolder() {
  std::string home;
  // A variable that is set but empty counts as unset.
  if (const char* h = std::getenv("KX_HOME"); h && *h) home = h;
  else if (const char* u = std::getenv("HOME"); u && *u) home = std::string(u) + "/.config/kxvideo";
  else home = "/tmp/kxvideo";
  std::error_code ec;
  std::filesystem::create_directories(home, ec);
  return home;
}

std::string RegistryFilePath() {
  {
    std::lock_guard lock(g_overrideMu);
    if (!g_override.empty()) return g_override;
  }
  if (const char* f = std::getenv("KX_REGISTRY_FILE"); f && *f) return f;
  return KxHomeFolder() + "/registry.json";
}

std::string SetRegistryFileForTesting(const std::string& path) {
  std::lock_guard lock(g_overrideMu);
  std::string previous = g_override;
  g_override = path;
  return previous;
}

bool RegSetValue(const std::string& key, const std::string& name, const std::string& value) {
  // One lock spans load, change and save; otherwise two threads could start from the same tree and
  // the later save would drop the other's value.
  std::lock_guard lock(g_registryMu);
  Json::Value root = Load();
  Json::Value* node = Walk(root, key, true);
  (*node)["values"][Lower(name)]["name"] = name;
  (*node)["values"][Lower(name)]["data"] = value;
  return Save(root);
}

std::optional<std::string> RegGetValue(const std::string& key, const std::string& name) {
  std::lock_guard lock(g_registryMu);
  Json::Value root = Load();
  Json::Value* node = Walk(root, key, false);
  if (!node) return std::nullopt;
  // Indexing may add a null member for an absent name, but only to the local copy, which is not
  // saved.
  const Json::Value& v = (*node)["values"][Lower(name)];
  if (!v.isObject() || !v["data"].isString()) return std::nullopt;
  return v["data"].asString();
}

bool RegKeyExists(const std::string& key) {
  std::lock_guard lock(g_registryMu);
  Json::Value root = Load();
  return Walk(root, key, false) != nullptr;
}

bool RegDeleteTree(const std::string& key) {
  std::lock_guard lock(g_registryMu);
  Json::Value root = Load();
  auto parts = Split(key);
  // The root has no parent to be removed from, so an empty key is refused.
  if (parts.empty()) return false;
  std::string leaf = Lower(parts.back());
  parts.pop_back();
  std::string parentKey;
  for (auto& p : parts) parentKey += p + "\\";
  Json::Value* parent = Walk(root, parentKey, false);
  if (!parent || !(*parent)["keys"].isMember(leaf)) return false;
  (*parent)["keys"].removeMember(leaf);
  return Save(root);
}

std::vector<std::string> RegSubKeys(const std::string& key) {
  std::lock_guard lock(g_registryMu);
  Json::Value root = Load();
  std::vector<std::string> out;
  Json::Value* node = Walk(root, key, false);
  if (!node || !(*node)["keys"].isObject()) return out;
  // Members are listed by lower-case name, and the stored spelling is what goes out.
  for (const auto& name : (*node)["keys"].getMemberNames()) out.push_back((*node)["keys"][name]["name"].asString());
  return out;
}
