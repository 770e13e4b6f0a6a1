// The DDNS names the page's DDNS settings form offers ("MainType" 128). The
// control only lists them; the device decides which it supports.
#pragma once
#include <array>

// Service names as shown to users ("index" 0).
extern const std::array<const char*, 60> kDdnsServiceNames;
// Service names spelt as service hosts ("index" 1); a list of its own, not
// aligned row by row with the one above.
extern const std::array<const char*, 50> kDdnsServiceHosts;
// Host domains under which some editions' devices register their names.
extern const std::array<const char*, 5> kDdnsHostDomains;
