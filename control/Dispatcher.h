// SendMsgToPlugin's work: parse one command, read its arguments by the
// command table and hand them to the handler of its "MainType".
#pragma once
#include <optional>
#include <string>

#include "platform/Text.h"

struct CommandContext;

// The answer text; nullopt when `utf8` is not JSON. Anything that is JSON
// but no command, or a command without handler, answers "-1".
std::optional<CString> DispatchCommand(CommandContext& ctx, const std::string& utf8);
