// Public dynamic DNS services, in the order the form shows them: the ones
// recorders most often support first, the rest alphabetically.
#include "control/DdnsTables.h"

// The header's extern declaration, included above, gives this const array external linkage;
// without it a namespace-scope const stays private to this source. The count 60 stands in both
// places and must change with the rows: one string too many does not compile, one too few leaves a
// null pointer at the end. The last two entries stand outside the alphabetical run, so a lookup by
// name has to scan.
const std::array<const char*, 60> kDdnsServiceNames = {
    "DynDNS",        "No-IP",         "ChangeIP",
    "DuckDNS",       "FreeDNS",       "Dynu",
    "DNSExit",       "DtDNS",         "ZoneEdit",
    "EasyDNS",       "3322",          "Oray",
    "88IP",          "DNSPod",        "dynv6",
    "All-Inkl",      "Aliyun DNS",    "Cloudflare",
    "CloudDNS",      "ddnss",         "deSEC",
    "DigitalOcean",  "DNS-O-Matic",   "Domain Offensive",
    "DreamHost",     "DuiaDNS",       "Dynamic DO!",
    "Feste-IP",      "FreeMyIP",      "Gandi",
    "GoDaddy",       "Hetzner DNS",   "Hurricane Electric",
    "Infomaniak",    "INWX",          "IONOS",
    "IPv64",         "Joker",         "Linode",
    "Loopia",        "Mythic Beasts", "Namecheap",
    "NameSilo",      "Netcup",        "Now-DNS",
    "nsupdate.info", "OVH",           "Porkbun",
    "Regfish",       "Route 53",      "Selfhost",
    "Securepoint",   "Strato",        "Tencent DNS",
    "TwoDNS",        "Variomedia",    "Yi.org",
    "Zoneomatic",    "DynDNS Free",   "Huawei DNS",
};

// Kept in lower case and in plain byte order, digits first. Positions differ from the list above:
// "3322" is at position 10 there and "3322.org" at 0 here, so a position found in one list must
// not be used in the other.
const std::array<const char*, 50> kDdnsServiceHosts = {
    "3322.org",      "88ip.cn",      "afraid.org",    "all-inkl.com",     "changeip.com", "cloudflare.com",
    "cloudns.net",   "ddnss.de",     "desec.io",      "digitalocean.com", "dnsexit.com",  "dnsomatic.com",
    "dnspod.cn",     "do.de",        "dreamhost.com", "dtdns.com",        "duckdns.org",  "duiadns.net",
    "dyn.com",       "dyndns.org",   "dynu.com",      "dynv6.com",        "easydns.com",  "feste-ip.net",
    "freemyip.com",  "gandi.net",    "godaddy.com",   "he.net",           "hetzner.com",  "infomaniak.com",
    "inwx.com",      "ionos.com",    "ipv64.net",     "joker.com",        "linode.com",   "loopia.com",
    "namecheap.com", "namesilo.com", "netcup.de",     "no-ip.com",        "now-dns.com",  "nsupdate.info",
    "oray.com",      "ovh.com",      "porkbun.com",   "regfish.de",       "selfhost.de",  "spdyn.de",
    "strato.de",     "zoneedit.com",
};

// Written without a leading dot, so whoever joins a host name to one adds it. These are not always
// the service's own host: "no-ip.org" here stands against "no-ip.com" above.
const std::array<const char*, 5> kDdnsHostDomains = {
    "ddns.net", "dyndns.org", "no-ip.org", "duckdns.org", "dynu.net",
};
