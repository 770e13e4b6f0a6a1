/*
 * Keeps a process-wide map of simulated devices and passes logins and saved passwords on to the
 * device an address leads to. The map is filled from the built-in profile and the configured files
 * when Instance() is first used, and changes later through AddProfile, RemoveProfile and
 * ResetProfiles. m_mutex guards the map alone: devices leave it under the lock, but their links
 * are dropped and their logins run after its release, on shared pointers that keep them alive.
 */
#include "kxnet/SimWorld.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include "sdk/KxNet.h"

namespace kxnet {

DeviceModel& ActiveDeviceModel() { return SimWorld::Instance(); }

SimWorld& SimWorld::Instance() {
  static SimWorld* world = new SimWorld();  // lives to the end of the process
  return *world;
}

SimWorld::SimWorld() { LoadConfigured(); }

void SimWorld::Put(DeviceProfile profile) {
  // The key is copied before the profile is moved into the device.
  auto key = std::make_pair(profile.address, profile.port);
  auto device = std::make_shared<SimDevice>(std::move(profile));
  std::shared_ptr<SimDevice> old;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto& slot = m_devices[key];
    old = std::move(slot);
    slot = std::move(device);
  }
  // Dropped outside the lock, since m_mutex is not recursive and whatever the drop sets off may
  // call Find or Reach.
  if (old) old->DropAll(KXNET_STATUS_LINK_LOST);
}

// Later entries win: a configured profile with the built-in device's address and port replaces it
// through Put.
void SimWorld::LoadConfigured() {
  DeviceProfile profile;
  std::string error;
  if (ParseProfile(std::string(DefaultProfileText()), profile, error)) Put(std::move(profile));
  else std::fprintf(stderr, "KxNet: built-in device profile: %s\n", error.c_str());

  // KX_DEVICE_PROFILES: files separated by ':' or ';', each holding one
  // profile or an array of profiles. A bad file is reported and skipped.
  const char* list = std::getenv("KX_DEVICE_PROFILES");
  if (!list) return;
  std::string paths(list);
  size_t start = 0;
  // With "a;b", size 3, the pieces end at 1 and 3, then start becomes 4 and the loop ends. A
  // trailing separator yields one empty piece, which is skipped below.
  while (start <= paths.size()) {
    size_t end = paths.find_first_of(":;", start);
    if (end == std::string::npos) end = paths.size();
    std::string path = paths.substr(start, end - start);
    start = end + 1;
    if (path.empty()) continue;
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    Json::CharReaderBuilder builder;
    Json::Value root;
    std::string errs;
    std::istringstream in(text.str());
    if (!file || !Json::parseFromStream(builder, in, &root, &errs)) {
      std::fprintf(stderr, "KxNet: device profile file %s: not readable JSON\n", path.c_str());
      continue;
    }
    // A lone profile is wrapped in an array so that both forms take the same loop, where a
    // rejected item does not stop the rest.
    Json::Value items = root.isArray() ? root : Json::Value(Json::arrayValue);
    if (!root.isArray()) items.append(root);
    for (const Json::Value& item : items) {
      if (ParseProfile(item, profile, error)) Put(std::move(profile));
      else std::fprintf(stderr, "KxNet: device profile file %s: %s\n", path.c_str(), error.c_str());
    }
  }
}

bool SimWorld::AddProfile(const std::string& json, std::string& error) {
  DeviceProfile profile;
  if (!ParseProfile(json, profile, error)) return false;
  Put(std::move(profile));
  return true;
}

bool SimWorld::RemoveProfile(const std::string& address, uint32_t port) {
  std::shared_ptr<SimDevice> old;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_devices.find({address, port});
    if (it == m_devices.end()) return false;
    old = std::move(it->second);
    m_devices.erase(it);
  }
  old->DropAll(KXNET_STATUS_LINK_LOST);
  return true;
}

void SimWorld::ResetProfiles() {
  std::map<std::pair<std::string, uint32_t>, std::shared_ptr<SimDevice>> old;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    old.swap(m_devices);
  }
  for (auto& entry : old) entry.second->DropAll(KXNET_STATUS_LINK_LOST);
  // Reads the variable and its files again, so edits made since the last load take effect.
  LoadConfigured();
}

std::shared_ptr<SimDevice> SimWorld::Find(const std::string& address, uint32_t port) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_devices.find({address, port});
  return it == m_devices.end() ? nullptr : it->second;
}

std::shared_ptr<SimDevice> SimWorld::Reach(const std::string& address, uint32_t port) {
  if (auto device = Find(address, port)) return device;
  // Find has released m_mutex by now, so locking it again cannot deadlock. A P2P ID matches
  // whatever the port, and the first in address and port order wins.
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto& entry : m_devices)
    if (!entry.second->Profile().p2pId.empty() && entry.second->Profile().p2pId == address) return entry.second;
  return nullptr;
}

LoginResult SimWorld::Login(const LoginRequest& request, LinkListener* listener) {
  std::shared_ptr<SimDevice> device = Reach(request.address, request.port);
  if (!device) {
    LoginResult result;
    result.status = KXNET_STATUS_UNREACHABLE;
    return result;
  }
  return device->Login(request, listener);
}

int SimWorld::SavePassword(const std::string& address, uint32_t port, const Bytes& block) {
  std::shared_ptr<SimDevice> device = Reach(address, port);
  return device ? device->SavePassword(block) : KXNET_STATUS_UNREACHABLE;
}

}  // namespace kxnet
