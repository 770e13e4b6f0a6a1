// The P2P selection tables. An ID's start decides its P2P service; rows are
// tried in order. Our prefixes and hosts:
//
//   prefix  compare      type  server          port  only below 20 chars  save-password
//   "kp"    lower-cased  1     p2p.kxnet.net   0     no                   yes
//   "kr"    lower-cased  3     -               0     no                   yes
//   "KXA"   upper-cased  5     -               kept  yes                  yes
//   "KXB"   upper-cased  7     -               kept  yes                  yes
//   "KXC"   upper-cased  13    -               kept  no                   no
//   "KXD"   upper-cased  18    -               kept  yes                  yes
//   "KXE"   upper-cased  15    -               kept  no                   no
//   none: type 4 for edition index 0, else 2.
//
// A page of edition index 0 or 165 may name the type itself ("nIdType"):
// 1 (first server, port 0), 3 (port 0), 10 (second server, p2p2.kxnet.net)
// and 2, 4, 5, 7, 13, 15, 18 as they are; anything else connects directly.
#include "session/P2pSelect.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kFirstServer = "p2p.kxnet.net";
constexpr const char* kSecondServer = "p2p2.kxnet.net";

struct PrefixRow {
  const char* prefix;
  bool upper;  // compare upper-cased (else lower-cased)
  unsigned type;
  const char* server;
  bool zeroPort;
  bool shortOnly;     // only for IDs shorter than 20 characters
  bool savePassword;  // also tested for the save-password operation
};

const PrefixRow kPrefixes[] = {
    {"kp", false, 1, kFirstServer, true, false, true}, {"kr", false, 3, nullptr, true, false, true},
    {"KXA", true, 5, nullptr, false, true, true},      {"KXB", true, 7, nullptr, false, true, true},
    {"KXC", true, 13, nullptr, false, false, false},   {"KXD", true, 18, nullptr, false, true, true},
    {"KXE", true, 15, nullptr, false, false, false},
};

struct IdTypeRow {
  int idType;
  unsigned type;
  const char* server;
  bool zeroPort;
};

const IdTypeRow kIdTypes[] = {
    {1, 1, kFirstServer, true}, {3, 3, nullptr, true},    {10, 10, kSecondServer, false}, {2, 2, nullptr, false},
    {4, 4, nullptr, false},     {5, 5, nullptr, false},   {7, 7, nullptr, false},         {13, 13, nullptr, false},
    {15, 15, nullptr, false},   {18, 18, nullptr, false},
};

bool StartsWith(const std::string& id, const char* prefix, bool upper) {
  std::string head = id.substr(0, std::char_traits<char>::length(prefix));
  std::transform(head.begin(), head.end(), head.begin(),
                 [upper](unsigned char c) { return static_cast<char>(upper ? std::toupper(c) : std::tolower(c)); });
  return head == prefix;
}

P2pChoice ByPrefix(const std::string& id, int clientIndex, bool savePassword) {
  for (const PrefixRow& row : kPrefixes) {
    if (savePassword && !row.savePassword) continue;
    if (row.shortOnly && id.size() >= 20) continue;
    if (StartsWith(id, row.prefix, row.upper)) return {row.type, row.server, row.zeroPort};
  }
  return {clientIndex == 0 ? 4u : 2u, nullptr, false};
}

}  // namespace

bool IsNetworkAddress(const std::string& address) { return address.find_first_of(".:") != std::string::npos; }

P2pChoice SelectP2pForConnection(const std::string& address, int clientIndex, int idType) {
  if (IsNetworkAddress(address)) return {};
  if ((clientIndex == 0 || clientIndex == 165) && idType != -1) {
    for (const IdTypeRow& row : kIdTypes)
      if (row.idType == idType) return {row.type, row.server, row.zeroPort};
    return {};
  }
  return ByPrefix(address, clientIndex, false);
}

P2pChoice SelectP2pForSavePassword(const std::string& address, int clientIndex) {
  if (IsNetworkAddress(address)) return {};
  return ByPrefix(address, clientIndex, true);
}
