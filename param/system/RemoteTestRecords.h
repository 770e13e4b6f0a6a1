// The records of the remote tests: what each test id sends (from the page's
// "RemoteTestData") and how its answer reads as JSON.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <vector>

struct RemoteTestRequest {
  enum Call { kPlain, kLong, kStopLong };
  Call call = kPlain;
  uint16_t testType = 0;  // 0 with no record: a test id the device does not know
  uint32_t timeoutMs = 0;
  std::vector<uint8_t> record;  // empty: none
  bool withCallback = true;
};

// Fills `out` for the test id. False when a value of "RemoteTestData" is of a
// kind its field cannot take (nothing is sent then). The record may hold
// passwords: the caller wipes it.
bool BuildRemoteTestRequest(int testId, const Json::Value& data, RemoteTestRequest& out);

// The answer of a test as the page gets it; false when it gives no event
// (a null answer, or an empty one of a test that is not read from zeros).
bool DecodeRemoteTestResult(int testId, const void* data, int size, Json::Value& out);
