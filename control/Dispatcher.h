// SendMsgToPlugin's work: parse one command, read its arguments by the
// command table and hand them to the handler of its "MainType".
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "control/CommandTable.h"
#include "platform/Text.h"

struct CommandContext;

// The answer text; nullopt when `utf8` is not JSON. Anything that is JSON
// but no command, or a command without handler, answers "-1".
std::optional<CString> DispatchCommand(CommandContext& ctx, const std::string& utf8);

// DispatchCommand's two roads, apart, so that the skim fuzz target
// (fuzz/SkimTarget.cpp) can hold them to one answer.
//
// The answer on the text alone, before any parse, for a text of `skimFrom`
// bytes or more (DispatchCommand skims from a megabyte on): the row's fixed
// answer when the text holds a list longer than the row takes (CommandSkim.h);
// nullopt leaves the text to the parse.
std::optional<CString> AnswerOnItsText(const std::string& utf8, std::size_t skimFrom);
// The parse's answer; `run` calls the row's handler with the arguments read.
using RunHandler = std::function<CString(CommandHandler handler, const CommandArgs& args)>;
std::optional<CString> AnswerByParse(const std::string& utf8, const RunHandler& run);
