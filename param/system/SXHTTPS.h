// HTTPS with a user certificate: the switches and, on a write, a certificate
// file and its private-key file read into one 10296-byte block. Files are
// read exactly as long as they were when their lengths were taken, and the
// key leaves no copy in the page once it has been sent.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "param/ParamBase.h"
#include "param/TablePage.h"

class SXHTTPS : public CParamBase {
 public:
  SXHTTPS();
  ~SXHTTPS() override;

  using CParamBase::Set;
  PageAnswer Query(const PageCall& call, int bDefault) override;
  int Set(const PageCall& call, const Json::Value& param) override;

  static void OnWholeData(const void* data, void* user);
  // The record as the last read or write left it.
  const std::vector<uint8_t>& Record() const { return m_Record; }

 private:
  // Puts both files into `record`: 0 when done, else the answer.
  int ReadFiles(const std::string& cerPath, const std::string& keyPath, std::vector<uint8_t>& record) const;

  std::vector<uint8_t> m_Record;
  bool m_bDelivered = false;
  bool m_bHeld = false;
  PageSource m_from;  // where the held record was read
};
