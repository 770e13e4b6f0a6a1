/*
 * Drives the spreadsheet server as an automation client would, by member names through IDispatch,
 * and checks the files it saves. Call turns a name and its arguments into an Invoke, Get builds on
 * it for members that return objects, and the fixture's helpers build on these. Each fixture test
 * starts with an application, one workbook and its sheet, and ends by checking that no dispatch
 * object is left alive. Address parsing is tested apart, without a server.
 */
#include <gtest/gtest.h>

#include "excel/CellRange.h"
#include "excel/DispatchObject.h"
#include "excel/ExcelApplication.h"
#include "platform/SafeArray.h"
#include "testing/FileDrive.h"
#include "testing/XlsxReader.h"

namespace {

using Cells = std::map<std::string, std::string>;

// Takes the arguments: they are cleared after the call.
HRESULT Call(IDispatch* object, WORD flags, const char16_t* name, std::vector<VARIANT> args = {},
             VARIANT* result = nullptr, EXCEPINFO* excep = nullptr) {
  // Clears the arguments on every return, including the early one for an unknown name. Only args
  // is cleared; reversed just lends the same values to Invoke.
  struct Clear {
    std::vector<VARIANT>& args;
    ~Clear() {
      for (auto& a : args) VariantClear(&a);
    }
  } clear{args};
  DISPID id = DISPID_UNKNOWN;
  const char16_t* names[] = {name};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) return hr;
  // Invoke expects the last argument first: SaveAs(path, format) is sent as format, path.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params;
  params.rgvarg = reversed.data();
  params.cArgs = static_cast<UINT>(reversed.size());
  // A put marks its value with the named argument DISPID_PROPERTYPUT.
  if (flags == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &put;
    params.cNamedArgs = 1;
  }
  EXCEPINFO ignored;
  return object->Invoke(id, IID_NULL, 0, flags, &params, result, excep ? excep : &ignored, nullptr);
}

// The caller must release the object returned. A failed call and a result that is not an object
// both give nullptr.
IDispatch* Get(IDispatch* object, const char16_t* name, std::vector<VARIANT> args = {}) {
  VARIANT v;
  if (FAILED(Call(object, DISPATCH_PROPERTYGET, name, std::move(args), &v)) || v.vt != VT_DISPATCH) {
    VariantClear(&v);
    return nullptr;
  }
  return v.pdispVal;
}

// A variant array of the given texts, rows by columns, bounds from 1.
VARIANT TextArray(const std::vector<std::vector<std::u16string>>& rows) {
  // The first dimension counts rows, the second columns. The width comes from the first row, so no
  // later row may be longer.
  SAFEARRAYBOUND b[2];
  b[0].cElements = static_cast<ULONG>(rows.size());
  b[0].lLbound = 1;
  b[1].cElements = static_cast<ULONG>(rows.empty() ? 0 : rows[0].size());
  b[1].lLbound = 1;
  VARIANT v;
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = SafeArrayCreate(VT_VARIANT, 2, b);
  for (LONG r = 0; r < static_cast<LONG>(rows.size()); ++r)
    for (LONG c = 0; c < static_cast<LONG>(rows[r].size()); ++c) {
      VARIANT cell = VariantFromText(rows[r][c]);
      // With lower bounds of 1, rows[0][0] goes to element {1, 1}.
      LONG at[2] = {r + 1, c + 1};
      SafeArrayPutElement(v.parray, at, &cell);
      // The array holds its own copy of the element, so the local text is freed here.
      VariantClear(&cell);
    }
  return v;
}

// The expected numbers are top row, left column, bottom row, right column, so Z9:AA10 is {9, 26,
// 10, 27}. Corners given in reverse come out sorted. XFD is 24 * 676 + 6 * 26 + 4 = 16384, the
// last column, so XFE1 lies just outside, as A1048577 does below the last row.
TEST(CellRange, Addresses) {
  struct Case {
    const char16_t* text;
    std::optional<CellRange> range;
  } cases[] = {
      {u"A1", CellRange{1, 1, 1, 1}},
      {u"a1:f3", CellRange{1, 1, 3, 6}},
      {u"$B$2:$A$1", CellRange{1, 1, 2, 2}},
      {u"Z9:AA10", CellRange{9, 26, 10, 27}},
      {u"XFD1048576", CellRange{1048576, 16384, 1048576, 16384}},
      {u"", std::nullopt},
      {u"A", std::nullopt},
      {u"1", std::nullopt},
      {u"A0", std::nullopt},
      {u"XFE1", std::nullopt},
      {u"A1048577", std::nullopt},
      {u"A1:", std::nullopt},
      {u"A1:B2:C3", std::nullopt},
      {u"A 1", std::nullopt},
      {u"AAAAAAAAAAAAAAAAAAAA1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCellRange(c.text), c.range) << Utf8FromUtf16(c.text);
  EXPECT_EQ(ColumnName(1), "A");
  EXPECT_EQ(ColumnName(26), "Z");
  EXPECT_EQ(ColumnName(27), "AA");
  EXPECT_EQ(ColumnName(16384), "XFD");
}

class ExcelServer : public ::testing::Test {
 protected:
  void SetUp() override {
    drive.MakeFolder("out");
    app = static_cast<IDispatch*>(CExcelApplication::CreateObject());
    books = Get(app, u"Workbooks");
    ASSERT_TRUE(books);
    book = Get(books, u"Add");
    // Add made its workbook the active one, so this is the sheet of book.
    sheet = Get(app, u"ActiveSheet");
    ASSERT_TRUE(book && sheet);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when some of these are still null.
    for (IDispatch* d : {sheet, book, books, app})
      if (d) d->Release();
    // A reference leaked by the test or by the server shows up here as a count above zero.
    EXPECT_EQ(CDispatchObject::LiveObjects(), 0);
  }
  // Takes over value: Call clears it after the put, and the early return clears it when there is
  // no range.
  HRESULT PutValue(const char16_t* range, VARIANT value) {
    IDispatch* r = Get(sheet, u"Range", {VariantFromText(range)});
    if (!r) {
      VariantClear(&value);
      return E_FAIL;
    }
    HRESULT hr = Call(r, DISPATCH_PROPERTYPUT, u"Value", {value});
    r->Release();
    return hr;
  }
  HRESULT SaveAs(const std::u16string& path, LONG format) {
    return Call(sheet, DISPATCH_METHOD, u"SaveAs", {VariantFromText(path), VariantFromInt(format)});
  }

  FileDrive drive;
  IDispatch* app = nullptr;
  IDispatch* books = nullptr;
  IDispatch* book = nullptr;
  IDispatch* sheet = nullptr;
};

TEST_F(ExcelServer, MembersByNameAndKindOfCall) {
  DISPID id = 0;
  // Member names are matched without regard to case.
  const char16_t* upper[] = {u"VISIBLE"};
  EXPECT_EQ(app->GetIDsOfNames(IID_NULL, upper, 1, 0, &id), S_OK);
  const char16_t* unknown[] = {u"Calculate"};
  EXPECT_EQ(app->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);

  // The integer 0 is accepted for a boolean property and reads back as VT_BOOL.
  EXPECT_EQ(Call(app, DISPATCH_PROPERTYPUT, u"Visible", {VariantFromInt(0)}), S_OK);
  VARIANT visible;
  EXPECT_EQ(Call(app, DISPATCH_PROPERTYGET, u"Visible", {}, &visible), S_OK);
  EXPECT_EQ(visible.vt, VT_BOOL);
  EXPECT_EQ(visible.boolVal, VARIANT_FALSE);
  // Workbooks can only be read, so calling or putting it is answered as if there were no such
  // member. A wrong number of arguments in a permitted kind of call has its own code.
  EXPECT_EQ(Call(app, DISPATCH_METHOD, u"Workbooks"), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(app, DISPATCH_PROPERTYPUT, u"Workbooks", {VariantFromInt(1)}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(app, DISPATCH_PROPERTYGET, u"Visible", {VariantFromInt(1)}), DISP_E_BADPARAMCOUNT);

  // A put must name its value.
  VARIANT value = VariantFromInt(1);  // nothing to free
  DISPPARAMS unnamed{&value, nullptr, 1, 0};
  EXCEPINFO excep;
  EXPECT_EQ(
      app->Invoke(CExcelApplication::kVisible, IID_NULL, 0, DISPATCH_PROPERTYPUT, &unnamed, nullptr, &excep, nullptr),
      DISP_E_PARAMNOTFOUND);

  // Column ZZZZ lies beyond XFD, and 3 is not a text, so neither call yields a range.
  EXPECT_EQ(Get(sheet, u"Range", {VariantFromText(u"A1:ZZZZ9")}), nullptr);
  EXPECT_EQ(Get(sheet, u"Range", {VariantFromInt(3)}), nullptr);
}

TEST_F(ExcelServer, ActiveSheetNeedsAWorkbook) {
  IDispatch* fresh = static_cast<IDispatch*>(CExcelApplication::CreateObject());
  EXCEPINFO excep;
  VARIANT v;
  EXPECT_EQ(Call(fresh, DISPATCH_PROPERTYGET, u"ActiveSheet", {}, &v, &excep), DISP_E_EXCEPTION);
  EXPECT_FALSE(excep.description.empty());
  // This application is not one of the fixture's, so TearDown would not release it.
  fresh->Release();
}

TEST_F(ExcelServer, ArrayFillsTheRangeAndSavesAsWorkbook) {
  // The array is 3 rows by 4 columns and the range 2 by 3, so the fourth column and the third row
  // are left out.
  ASSERT_EQ(PutValue(u"B2:D3",
                     TextArray({{u"a", u"b", u"c", u"dropped"}, {u"d", u"", u"f", u"x"}, {u"n", u"n", u"n", u"n"}})),
            S_OK);
  ASSERT_EQ(PutValue(u"A5", VariantFromInt(42)), S_OK);
  // A single value fills each cell of the range: both A6 and B6 become true.
  ASSERT_EQ(PutValue(u"A6:B6", VariantFromBool(true)), S_OK);
  ASSERT_EQ(SaveAs(u"C:\\out\\t.xlsx", 51), S_OK);
  EXPECT_EQ(
      ReadXlsxCells(drive.Host("out/t.xlsx")),
      (Cells{{"B2", "a"}, {"C2", "b"}, {"D2", "c"}, {"B3", "d"}, {"D3", "f"}, {"A5", "42"}, {"A6", "1"}, {"B6", "1"}}));
  ASSERT_EQ(SaveAs(u"C:\\out\\t.csv", 6), S_OK);
  // Output starts at A1 although nothing lies in row 1, and D is the last used column, so each
  // line has three commas. The empty text in C3 gives an empty field, and true is written as TRUE
  // here but reads as 1 from the workbook.
  std::string csv = ",,,\r\n,a,b,c\r\n,d,,f\r\n,,,\r\n42,,,\r\nTRUE,TRUE,,\r\n";
  EXPECT_EQ(drive.Read("out/t.csv"), std::vector<std::uint8_t>(csv.begin(), csv.end()));
}

TEST_F(ExcelServer, RefusedValuesAndSavesChangeNothing) {
  ASSERT_EQ(PutValue(u"A1", VariantFromText(u"kept")), S_OK);
  // The second text is one unit too long. A1 must keep its old text although the first would fit,
  // so a put is all or nothing.
  EXPECT_EQ(PutValue(u"A1:B1", TextArray({{u"new", std::u16string(32768, u'x')}})), DISP_E_EXCEPTION);
  // Three elements in a single dimension: refused, since an array value needs rows and columns.
  SAFEARRAYBOUND one{3, 0};
  VARIANT flat;
  flat.vt = VT_ARRAY | VT_VARIANT;
  flat.parray = SafeArrayCreate(VT_VARIANT, 1, &one);
  EXPECT_EQ(PutValue(u"A1:C1", flat), DISP_E_EXCEPTION);
  ASSERT_EQ(SaveAs(u"C:\\out\\k.xlsx", 51), S_OK);
  auto before = drive.Read("out/k.xlsx");
  EXPECT_EQ(ReadXlsxCells(drive.Host("out/k.xlsx")), (Cells{{"A1", "kept"}}));

  struct Case {
    std::u16string path;
    LONG format;
  } refused[] = {
      {u"C:\\out\\k.xlsx", 99},      // format not supported
      {u"C:\\missing\\k.xlsx", 51},  // no such folder
      {u"C:\\out", 51},              // a folder
      {u"C:\\out\\", 6},
      {u"Q:\\k.xlsx", 51},  // no such drive
      {u"", 51},
  };
  for (const auto& c : refused) EXPECT_EQ(SaveAs(c.path, c.format), DISP_E_EXCEPTION) << Utf8FromUtf16(c.path);
  // The earlier file must be unchanged byte for byte, and the next check finds any temporary file
  // left behind.
  EXPECT_EQ(drive.Read("out/k.xlsx"), before);
  EXPECT_EQ(drive.FilesAround(), std::vector<std::string>{"C/out/k.xlsx"});
}

TEST_F(ExcelServer, QuitEndsTheApplicationButNotHeldObjects) {
  EXPECT_EQ(Call(app, DISPATCH_METHOD, u"Quit"), S_OK);
  EXPECT_EQ(Call(app, DISPATCH_PROPERTYGET, u"Workbooks"), DISP_E_EXCEPTION);
  // The fixture still holds the sheet, so it goes on taking values and saving after Quit.
  EXPECT_EQ(PutValue(u"A1", VariantFromText(u"late")), S_OK);
  EXPECT_EQ(SaveAs(u"C:\\out\\late.xlsx", 51), S_OK);
}

}  // namespace
