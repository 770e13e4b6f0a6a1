// Host steps beyond the basic ones of HostSteps.cpp, one group per file:
// controls (StepsControls.cpp), simulated devices through the network
// library's test API (StepsDevice.cpp), file dialogs (StepsDialog.cpp) and
// named values (StepsLet.cpp). Each is a row of the step table.
#pragma once
#include <json/json.h>

#include <string>

struct Host;

bool ControlStep(Host& host, const Json::Value& step);

bool DropStep(Host& host, const Json::Value& step);
bool RestoreStep(Host& host, const Json::Value& step);
bool OfflineStep(Host& host, const Json::Value& step);
bool OnlineStep(Host& host, const Json::Value& step);
bool PushStep(Host& host, const Json::Value& step);
bool HoldStep(Host& host, const Json::Value& step);
bool UnholdStep(Host& host, const Json::Value& step);
bool InjectStep(Host& host, const Json::Value& step);
bool WrittenStep(Host& host, const Json::Value& step);
bool TalkStep(Host& host, const Json::Value& step);

bool DialogStep(Host& host, const Json::Value& step);
// kxhost --show: dialogs without a prepared answer open GTK's file chooser
// (GTK started for them alone); false with the reason when it cannot.
bool UsePersonDialogs(Host& host, std::string* error);
void StopPersonDialogs();

bool LetStep(Host& host, const Json::Value& step);
// Replaces every string "$name" inside `line` by the value "let" gave that
// name; false (with `missing` set) when a name has no value.
bool SubstituteValues(const Host& host, Json::Value& line, std::string& missing);
