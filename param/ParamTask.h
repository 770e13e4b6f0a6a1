// One queued parameter request of the page.
#pragma once
#include <json/json.h>

struct ParamTask {
  int Page = 0;
  int Type = 0;       // 0 get, else set
  int SubType = 0;    // selects the page operation
  Json::Value Param;  // the request's "Param" (null when absent)
};
