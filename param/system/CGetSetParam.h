// The parameter backup page: exports the device's parameters into a file
// the user chooses, and restores them from a file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "param/ParamBase.h"

class CGetSetParam : public CParamBase {
 public:
  CGetSetParam();

  using CParamBase::QueryJson;
  using CParamBase::Set;
  // Export: {"filePath": the folder proposed, "fileType": the dialog's
  // filter}; "suc" once the file holds the whole data part, else "err".
  PageAnswer QueryJson(const PageCall& call, const Json::Value& request) override;
  // Import: {"filePath": the file, "fileName": the name recorded in the
  // block}; without either, the block held is sent again. 1 taken, 0 not.
  int Set(const PageCall& call, const Json::Value& param) override;

  static void ExportDataCallback(const char* data, int length, void* user);

  // What the page holds: the block of the last export or import, and
  // whether it is a whole one that may be sent.
  const std::vector<uint8_t>& Block() const { return m_pBackup; }
  bool BlockValid() const { return m_bBlockValid; }

 private:
  // The file name to propose: the folder and the block's name, when that
  // is a plain file name; else the folder alone.
  std::u16string ProposedPath(const std::string& folder) const;
  uint32_t DataLength() const;
  int SendBlock(const PageCall& call);

  std::vector<uint8_t> m_pBackup;  // KXNET_BACKUP_BLOCK_SIZE bytes
  size_t m_delivered = 0;          // bytes the last export delivered
  bool m_bBlockValid = false;
};
