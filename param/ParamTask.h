// One queued parameter request of the page.
#pragma once
#include <string>

struct ParamTask {
  int Page = 0;
  int Type = 0;     // 0 get, else set
  int SubType = 0;  // selects the page operation
  std::string Param;  // the request's "Param" as JSON text ("null\n" when absent)
};
