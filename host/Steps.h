// Host steps beyond the basic ones of HostSteps.cpp, one group per file:
// controls (StepsControls.cpp), simulated devices through the network
// library's test API (StepsDevice.cpp), file dialogs (StepsDialog.cpp) and
// named values (StepsLet.cpp). Each is a row of the step table.
#pragma once
#include <json/json.h>

#include <string>

#include "host/StepMembers.h"

struct Host;

bool ControlStep(Host& host, const StepLine& step);

bool DropStep(Host& host, const StepLine& step);
bool RestoreStep(Host& host, const StepLine& step);
bool OfflineStep(Host& host, const StepLine& step);
bool OnlineStep(Host& host, const StepLine& step);
bool PushStep(Host& host, const StepLine& step);
bool HoldStep(Host& host, const StepLine& step);
bool UnholdStep(Host& host, const StepLine& step);
bool InjectStep(Host& host, const StepLine& step);
bool WrittenStep(Host& host, const StepLine& step);
bool TalkStep(Host& host, const StepLine& step);
// Lets go every call a "hold" step held and no "unhold" let go: the script
// has stopped, and a call waiting at a hold would keep the control's
// teardown waiting for good.
void LetHoldsGo(Host& host);

bool DialogStep(Host& host, const StepLine& step);
// kxhost --show: dialogs without a prepared answer open GTK's file chooser
// (GTK started for them alone); false with the reason when it cannot.
bool UsePersonDialogs(Host& host, std::string* error);
void StopPersonDialogs();

bool LetStep(Host& host, const StepLine& step);
// Replaces every string "$name" inside `line` by the value "let" gave that
// name; false (with `missing` set) when a name has no value.
bool SubstituteValues(const Host& host, Json::Value& line, std::string& missing);
