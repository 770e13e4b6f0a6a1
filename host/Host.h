// The page kxhost plays: one page window with one or more controls embedded
// in it, each with the events it fired that no wait has taken yet. Every
// line kxhost prints goes through PrintLine, written by the one JSON writer.
//
// Controls have names: the first is "a", more come from the "control" step.
// Each script line acts on one control, its current control: the one its
// "on" names, else "a". Steps reach it as host.control (its IDispatch) and
// host.Current() (its events, last answer and last matched event).
#pragma once
#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/EventLine.h"
#include "platform/Com.h"
#include "site/ControlSite.h"

class Show;

struct HostControl {
  std::string name;
  IDispatch* control = nullptr;
  std::vector<HostEvent> events;  // events not yet matched by a wait
  HostEvent lastAnswer{""};       // the last answer, parsed when a let needs it
  Json::Value lastEvent;          // the event the last wait matched
  // Every window seen in the control's tree (Host::NoteWindows): a view it
  // takes to full screen leaves the tree for a top-level window of its own,
  // and a handle is never reused.
  std::set<HWND> windows;

  std::unique_ptr<ControlSite> site;
};

struct Host {
  IDispatch* control = nullptr;  // the current control's
  HWND page = nullptr;
  int width = 0, height = 0;
  // Where the page lies on the screen (kxhost --origin).
  int originX = 0, originY = 0;
  std::map<std::string, Json::Value> values;  // set by "let", used as "$name"
  // The script line running now, for what a step reports later.
  int line = 0;
  // The "menu" step's choice for the next popup menu (null: none), and the
  // line that made it: a choice no menu takes, or that names no item of the
  // menu that opens, is that line's error.
  Json::Value menuChoice;
  int menuLine = 0;
  // A step found the script failed outside its own line (the menu that
  // opened had no such item): kxhost stops with status 1.
  bool failed = false;
  // The device calls held by "hold" steps and not let go: kxhost lets them
  // go when the script stops, so that nothing waits at a hold for good.
  std::set<std::string> held;
  // Runs the next line of the script: false at its end or when it failed.
  // A menu opened by a script line stays open while the lines after it run.
  std::function<bool()> runNextLine;
  Show* show = nullptr;  // the window of --show, null when headless

  // The current control's own window, the root of what screenshots and
  // --show draw.
  HWND ControlWindow() const;

  // Opens the page window and embeds control "a", created by `progId`,
  // activated in place and advised of its events.
  HRESULT Open(const char16_t* progId, int width, int height);
  // Closes every control, stops their events and closes the page.
  void Close();

  // Embeds one more control under `name` in the page; false when the name
  // is taken or the control cannot be created.
  bool AddControl(const std::string& name);
  // Closes the control `name` (not "a"); false when there is none.
  bool CloseControl(const std::string& name);
  // Whether the page holds a control named `name`.
  bool Has(const std::string& name) const;
  // Notes the windows in each control's tree now, for its `windows`; run
  // after each line, before a line can take a view out to full screen.
  void NoteWindows();
  // Makes `name` the current control; false when there is none.
  bool Select(const std::string& name);
  HostControl& Current() { return *m_current; }

  // Prints {"event":name,"text":raw,"data":parsed} ("data" only when the
  // text is JSON), with "on" naming the control once the host has several;
  // without --json, a readable line.
  void OnEvent(HostControl& from, DISPID id, const std::u16string& text);
  // Sends one command line to the current control's SendMsgToPlugin and
  // prints {"answer":...} (without --json, a readable line).
  bool Command(const std::string& text);
  // Adds "on" to a printed line once the host holds several controls.
  void Mark(Json::Value& line, const HostControl& c) const;

 private:
  std::unique_ptr<HostControl> Create(const std::string& name);
  void Destroy(HostControl& c);

  const char16_t* m_progId = nullptr;
  std::vector<std::unique_ptr<HostControl>> m_controls;
  HostControl* m_current = nullptr;
  bool m_several = false;
};

// Prints one line of a step's result: as it stands with --json, else in its
// readable form (host/Readable.h).
void PrintLine(const Json::Value& line);
// --json: every line kxhost prints is one JSON line, as scripts read them.
void SetJsonOutput(bool on);
