// The simulated devices the library reaches, keyed by address and port: the
// built-in demo recorder, the profiles named by KX_DEVICE_PROFILES, and those
// tests add.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include "kxnet/DeviceModel.h"
#include "kxnet/SimDevice.h"

namespace kxnet {

class SimWorld : public DeviceModel {
 public:
  static SimWorld& Instance();

  LoginResult Login(const LoginRequest& request, LinkListener* listener) override;
  int SavePassword(const std::string& address, uint32_t port, const Bytes& block) override;

  // Adds a device or replaces the one at the same address and port (whose
  // links drop). False with a reason when the text is not a usable profile.
  bool AddProfile(const std::string& json, std::string& error);
  bool RemoveProfile(const std::string& address, uint32_t port);
  // Back to the built-in device and the configured profile files, with
  // fresh parameter stores.
  void ResetProfiles();
  std::shared_ptr<SimDevice> Find(const std::string& address, uint32_t port);
  // As a login reaches it: by address and port, else by P2P device ID.
  std::shared_ptr<SimDevice> Reach(const std::string& address, uint32_t port);

 private:
  SimWorld();
  void LoadConfigured();
  void Put(DeviceProfile profile);

  std::mutex m_mutex;
  std::map<std::pair<std::string, uint32_t>, std::shared_ptr<SimDevice>> m_devices;
};

}  // namespace kxnet
