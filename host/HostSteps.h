// Host steps: script lines with "host" drive the page around the control
// (waiting for events, keys, sizes, time). One row per step name; a new step
// is a handler and a row in HostSteps.cpp.
#pragma once
#include <json/json.h>

#include <string_view>

#include "host/StepMembers.h"

struct Host;

// False when the step failed (kxhost then stops with a non-zero status).
using HostStepFn = bool (*)(Host& host, const StepLine& step);

struct HostStep {
  const char* name;
  HostStepFn run;
};

// Runs the step named by "host"; an unknown name is reported and fails.
bool RunHostStep(Host& host, const Json::Value& step);
// Whether a row of the step table has that name.
bool IsHostStep(std::string_view name);
