// The two pictures of the PIR status item, served as the library's bitmap
// resources: a motion sensor with its waves, green while the sensor is
// armed and red while it reports.
#pragma once
#include <cstdint>
#include <vector>

constexpr int IDB_PIR_ARMED = 222;
constexpr int IDB_PIR_ALARM = 223;
constexpr int kPirPictureWidth = 50;
constexpr int kPirPictureHeight = 22;

// The BMP bytes of a PIR picture; null for another id.
const std::vector<std::uint8_t>* PirPictureResource(int id);
