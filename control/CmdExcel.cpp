// Export of a table the page holds into a spreadsheet workbook, through the
// spreadsheet application's automation interface.
#include "common/TextConv.h"
#include "control/Automation.h"
#include "control/Commands.h"
#include "control/ExcelTable.h"
#include "common/LocalFiles.h"
#include "control/Results.h"
#include "platform/Fs.h"
#include "platform/SafeArray.h"

namespace {
constexpr int kFormatWorkbook = 51;
constexpr int kFormatCsv = 6;

// One reference to an automation object, released when it goes.
class DispatchRef {
 public:
  DispatchRef() = default;
  DispatchRef(const DispatchRef&) = delete;
  DispatchRef& operator=(const DispatchRef&) = delete;
  ~DispatchRef() {
    if (m_p) m_p->Release();
  }
  IDispatch* get() const { return m_p; }
  void** out() { return reinterpret_cast<void**>(&m_p); }
  // Takes the object a call answered; false when it answered none.
  bool Take(VARIANT& v) {
    if (v.vt == VT_DISPATCH && v.pdispVal) {
      m_p = v.pdispVal;
      VariantInit(&v);
      return true;
    }
    VariantClear(&v);
    return false;
  }

 private:
  IDispatch* m_p = nullptr;
};

// A property get or method call that must answer an object.
bool GetObject(WORD flags, IDispatch* from, const char16_t* name, DispatchRef& into,
               const std::vector<VARIANT>& args = {}) {
  VARIANT result;
  return SUCCEEDED(InvokeAutomation(flags, &result, from, name, args)) && into.Take(result);
}

int FileFormatFor(const std::string& fileName) {
  std::string name(UpToNul(std::string_view(fileName)));
  if (name.size() < 4) return kFormatWorkbook;
  std::string ext = name.substr(name.size() - 4);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".csv" ? kFormatCsv : kFormatWorkbook;
}

// The whole table as one array of texts, rows by columns, both from 1.
VARIANT TableArray(const ExcelTable& table) {
  SAFEARRAYBOUND bounds[2];
  bounds[0].cElements = static_cast<ULONG>(table.rows);
  bounds[0].lLbound = 1;
  bounds[1].cElements = static_cast<ULONG>(table.cols);
  bounds[1].lLbound = 1;
  VARIANT array;
  array.vt = VT_ARRAY | VT_VARIANT;
  array.parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
  if (!array.parray) {
    VariantInit(&array);
    return array;
  }
  for (int r = 1; r <= table.rows; ++r)
    for (int c = 1; c <= table.cols; ++c)
      if (const auto& text = table.At(r, c)) {
        VARIANT cell = VariantFromText(Utf8ToWide(*text));
        LONG at[2] = {r, c};
        SafeArrayPutElement(array.parray, at, &cell);
        VariantClear(&cell);
      }
  return array;
}

// Starts the application, fills the first sheet of a new workbook and saves
// it. Every step must succeed; the application is told to quit whenever it
// was started.
bool WriteWorkbook(const ExcelTable& table, const std::u16string& path, int format) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(u"Excel.Application", &clsid))) return false;
  DispatchRef app;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, app.out())) || !app.get())
    return false;
  DispatchRef books, book, sheet, range;
  VARIANT values = TableArray(table);
  VARIANT rangeText = VariantFromText(Utf8ToWide(ExcelRangeText(table.cols, table.rows)));
  VARIANT pathText = VariantFromText(path);
  bool ok =
      values.vt != VT_EMPTY &&
      SUCCEEDED(InvokeAutomation(DISPATCH_PROPERTYPUT, nullptr, app.get(), u"Visible", {VariantFromInt(0)})) &&
      GetObject(DISPATCH_PROPERTYGET, app.get(), u"Workbooks", books) &&
      GetObject(DISPATCH_PROPERTYGET, books.get(), u"Add", book) &&
      GetObject(DISPATCH_PROPERTYGET, app.get(), u"ActiveSheet", sheet) &&
      GetObject(DISPATCH_PROPERTYGET, sheet.get(), u"Range", range, {rangeText}) &&
      SUCCEEDED(InvokeAutomation(DISPATCH_PROPERTYPUT, nullptr, range.get(), u"Value", {values})) &&
      SUCCEEDED(InvokeAutomation(DISPATCH_METHOD, nullptr, sheet.get(), u"SaveAs", {pathText, VariantFromInt(format)}));
  InvokeAutomation(DISPATCH_METHOD, nullptr, app.get(), u"Quit");
  VariantClear(&pathText);
  VariantClear(&rangeText);
  VariantClear(&values);
  return ok;
}
}  // namespace

CString OnCmdExportExcel(CommandContext&, const CommandArgs& args) {
  const std::string& fileName = args.Text("FileName");
  int rows = args.Int("FileRow");
  int cols = args.Int("FileCol");
  if (rows < 1 || rows > kMaxExcelRows || cols < 1 || cols > kMaxExcelColumns) return ResultCode(1);
  auto path = BuildFilePath(args.Text("Path"), fileName);
  if (!path || !Fs::IsDrivePath(*path)) return ResultCode(1);  // workbooks stay on the drives
  ExcelTable table = GatherExcelTable(args.Value("FileData"), rows, cols, args.Int("ExcelType"));
  return ResultCode(WriteWorkbook(table, Utf8ToWide(*path), FileFormatFor(fileName)) ? 0 : 1);
}
