// The table of commands: for each "MainType" (and, where they differ, each
// "SubType") the handler, the arguments it reads from "Data" and what it
// answers when they are refused. Adding a command: control/README.md.
#pragma once
#include <climits>
#include <cstdint>
#include <span>

#include "control/CommandArgs.h"
#include "platform/Text.h"

struct CommandContext;

using CommandHandler = CString (*)(CommandContext& ctx, const CommandArgs& args);

// An answer the table gives without the handler: when a row's arguments are
// refused, and always for a row without handler.
struct FixedAnswer {
  enum Form : std::uint8_t {
    kText,        // the text as it stands
    kResultCode,  // {"Code":code,"Data":"null"}
    kCodeObject,  // {"Code":code}
    kByHandler,   // none: the handler is called and answers refused arguments itself
  };
  Form form = kText;
  int code = 0;
  const char16_t* text = u"-1";

  static constexpr FixedAnswer Text(const char16_t* text) { return {kText, 0, text}; }
  static constexpr FixedAnswer MinusOne() { return Text(u"-1"); }
  static constexpr FixedAnswer ResultCode(int code) { return {kResultCode, code}; }
  static constexpr FixedAnswer CodeObject(int code) { return {kCodeObject, code}; }
  static constexpr FixedAnswer ByHandler() { return {kByHandler}; }
  CString Answer() const;
};

// A row for every "SubType" that has no row of its own.
constexpr int kAnySubType = INT_MIN;

struct CommandEntry {
  int mainType;
  int subType;
  CommandHandler handler;  // null: the row always answers `fixed`
  ArgList args;
  FixedAnswer fixed = FixedAnswer::MinusOne();
};

// The row serving the command; null when the "MainType" has no handler.
const CommandEntry* FindCommand(int mainType, int subType);
// Every row, by "MainType" then "SubType": the sweep and the fuzzer build
// their commands from them.
std::span<const CommandEntry> AllCommands();

// The rows the views keep beside their handlers, joined into AllCommands.
std::span<const CommandEntry> PreviewCommands();          // 5, 44, 123, 133, 610
std::span<const CommandEntry> PlaybackManagerCommands();  // the manager's SubTypes of 75
std::span<const CommandEntry> TimelineCommands();         // 90
std::span<const CommandEntry> RegionEditorCommands();     // 85, 132
