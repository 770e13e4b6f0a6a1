// The page both fuzz targets drive: one control made as the tests make it
// (testing/PageHarness), set up and logged in to the demo recorder as
// examples/demo.kxs does. The control lives across inputs, as on a page; it
// is made again, and logged in again, when an input tore it down ("MainType"
// 4 ends its parameters and PTZ for good) or left too many sessions open,
// and logs in again when an input logged it out.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/PageHarness.h"

class FuzzPage {
 public:
  // The page of the process, made on first use.
  static FuzzPage& Get();
  // Ends the page and its control; the exit handler of both targets.
  static void Release();
  ~FuzzPage();

  // Sends one command and delivers the events waiting; the answer (nullopt
  // for a null one or a failed call).
  std::optional<std::string> Send(const std::string& command);
  // Ends one input: hands over the events it fired and renews the control
  // when the input left it unusable.
  std::vector<FiredEvent> Finish();
  // The DeviceID of the page's own login.
  int DeviceId() const { return m_deviceId; }

 private:
  FuzzPage();
  FuzzPage(const FuzzPage&) = delete;
  FuzzPage& operator=(const FuzzPage&) = delete;
  void Renew();
  void LogIn();

  std::unique_ptr<PageHarness> m_page;
  int m_deviceId = 0;
};
