// The device information record (1232 bytes, little-endian) as the JSON
// object the page receives as "LoginRsp": one row of a field table per key.
#pragma once
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Fills `out` from the record; bytes beyond `size` read as zero.
void DeviceInfoToJson(const std::uint8_t* record, std::size_t size, Json::Value& out);
// Empty when the table fits the record; else the first fault.
std::string CheckDeviceInfoTable();
