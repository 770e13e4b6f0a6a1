// Fisheye requests: the page's directions as PTZ actions and the request
// records' fields.
#include "video/FishControl.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sdk/LeBytes.h"

namespace {

// Reads the bits back through an integer and memcpy, the reverse of how the request stores a
// float.
float FloatAt(const FishRequest& r, size_t offset) {
  const std::uint32_t bits = le::U32(r.data(), r.size(), offset);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

TEST(FishControl, DirectionsBecomePtzActions) {
  // Besides the directions with an action of their own, the table has gaps inside the range (9,
  // 10, 13, 20) and values outside it (0, 22, -5), which must all give 11.
  const int table[][2] = {{1, 2},   {2, 3},  {3, 0},  {4, 1},   {5, 4},   {6, 5},   {7, 6},  {8, 7},   {9, 11},
                          {10, 11}, {11, 8}, {12, 9}, {13, 11}, {20, 11}, {21, 10}, {0, 11}, {22, 11}, {-5, 11}};
  for (const auto& row : table) EXPECT_EQ(row[1], FishPtzAction(row[0])) << row[0];
}

TEST(FishControl, RequestsCarryClassActionAndValues) {
  const FishRequest wheel = FishMouseRequest(FISH_MOUSE_WHEEL, 0.25f, 0.75f, -120.0f);
  EXPECT_EQ(1, le::I32(wheel.data(), wheel.size(), 4));
  EXPECT_EQ(1, le::I32(wheel.data(), wheel.size(), 16));
  EXPECT_EQ(0.25f, FloatAt(wheel, 20));
  EXPECT_EQ(0.75f, FloatAt(wheel, 24));
  EXPECT_EQ(-120.0f, FloatAt(wheel, 28));
  // The move is given a wheel value of 9, which must not reach the record.
  EXPECT_EQ(0.0f, FloatAt(FishMouseRequest(FISH_MOUSE_MOVE, 0.5f, 0.5f, 9.0f), 28));

  struct Ptz {
    int direction;
    bool start;
    float zoom;
    std::uint8_t stop;
  } cases[] = {{11, true, 1.0f, 0}, {12, true, -1.0f, 0}, {1, false, 0.0f, 1}};
  // Directions 11 and 12 must differ in the sign at offset 24, and direction 1 must leave it 0.
  // The last case passes start as false, so its stop byte is 1.
  for (const Ptz& c : cases) {
    const FishRequest r = FishPtzRequest(c.direction, 5, c.start);
    EXPECT_EQ(0, le::I32(r.data(), r.size(), 4));
    EXPECT_EQ(FishPtzAction(c.direction), le::I32(r.data(), r.size(), 16));
    EXPECT_EQ(5.0f, FloatAt(r, 20));
    EXPECT_EQ(c.zoom, FloatAt(r, 24));
    EXPECT_EQ(c.stop, r[28]);
  }
  const FishRequest state = FishStateRequest();
  EXPECT_EQ(2, le::I32(state.data(), state.size(), 4));
  EXPECT_EQ(2, le::I32(state.data(), state.size(), 16));
}

}  // namespace
