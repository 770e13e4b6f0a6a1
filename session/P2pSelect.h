// How a login reaches a device that is named by a P2P device ID rather than
// an address: the P2P type, the server host and whether the port goes out as
// 0. The prefixes and host names are ours; see P2pSelect.cpp.
#pragma once
#include <string>

struct P2pChoice {
  unsigned type = 0;             // 0: direct
  const char* server = nullptr;  // P2P server host name, or null
  bool zeroPort = false;
};

// True when the text is a network address or host name (it contains "." or
// ":"), which never goes through P2P.
bool IsNetworkAddress(const std::string& address);
// The choice for a connection (login and P2P reconnect).
P2pChoice SelectP2pForConnection(const std::string& address, int clientIndex, int idType);
// The choice for the save-password operation (the ID's start alone).
P2pChoice SelectP2pForSavePassword(const std::string& address, int clientIndex);
