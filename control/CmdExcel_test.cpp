/*
 * Checks the spreadsheet export at two levels. The layout test hands JSON rows straight to
 * GatherExcelTable and compares the resulting cells, with no workbook involved. The fixture tests
 * send command 109 through a page harness, compare the complete answer text, and then look at what
 * the export left on a test drive. They depend on an automation server library registered once for
 * the whole suite, so a test that unregisters it has to register it again. Both levels describe
 * expected content as a map from cell reference to text, in which a cell that was never filled has
 * no entry.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Json.h"
#include "control/ExcelTable.h"
#include "platform/Com.h"
#include "testing/PageHarness.h"
#include "testing/TestPlatform.h"
#include "testing/XlsxReader.h"

namespace {

using Cells = std::map<std::string, std::string>;

// A parse error is recorded with the offending text but does not stop the test; the caller still
// gets a value and its later comparisons run.
Json::Value Rows(const char* json) {
  Json::Value v;
  EXPECT_TRUE(JsonParse(json, v)) << json;
  return v;
}

// The filled cells of a gathered table, by reference.
Cells TableCells(const ExcelTable& t) {
  // A cell set to an empty text gets an entry, while an unset cell gets none, so comparing maps
  // tells the two apart. The reference uses a single letter, which holds for columns 1 to 26:
  // column 6 of row 2 becomes F2.
  Cells cells;
  for (int r = 1; r <= t.rows; ++r)
    for (int c = 1; c <= t.cols; ++c)
      if (t.At(r, c)) cells[std::string(1, char('A' + c - 1)) + std::to_string(r)] = *t.At(r, c);
  return cells;
}

TEST(ExcelTable, Layouts) {
  // The first record mixes a number, texts and a boolean, which must all come out as text. The
  // second lacks type, oper, rec and ip, which must give empty texts rather than unset cells, and
  // its unknown key must leave no trace.
  Json::Value records = Rows(R"([{"ch":1,"type":"alarm","time":"10:00","oper":"adm","rec":true,"ip":"10.0.0.9"},
                                 {"ch":"2","time":"11:00","extra":[1]}])");
  // The expected row count stands apart from the requested one because a table can come out
  // shorter: 500 requested rows with one record give 1. In the summary layout, n requested rows
  // use n - 1 records and the last of them lands in row n. With 4 rows, records 0 and 1 fill rows
  // 1 and 2, record 2 fills row 4, row 3 stays unset and the fourth record is ignored. Columns
  // shift the same way, leaving E unset and the summary in F.
  struct Case {
    const char* what;
    Json::Value data;
    int rows, cols, type;
    Cells cells;
    int tableRows;
  } cases[] = {
      {"records in six columns",
       records,
       2,
       6,
       2,
       {{"A1", "1"},
        {"B1", "alarm"},
        {"C1", "10:00"},
        {"D1", "adm"},
        {"E1", "true"},
        {"F1", "10.0.0.9"},
        {"A2", "2"},
        {"B2", ""},
        {"C2", "11:00"},
        {"D2", ""},
        {"E2", ""},
        {"F2", ""}},
       2},
      {"records repeat ip past column six",
       records,
       1,
       8,
       2,
       {{"A1", "1"},
        {"B1", "alarm"},
        {"C1", "10:00"},
        {"D1", "adm"},
        {"E1", "true"},
        {"F1", "10.0.0.9"},
        {"G1", "10.0.0.9"},
        {"H1", "10.0.0.9"}},
       1},
      {"log: info from column three on",
       Rows(R"([{"time":"t","oper":"o","info":"i"}])"),
       1,
       5,
       1,
       {{"A1", "t"}, {"B1", "o"}, {"C1", "i"}, {"D1", "i"}, {"E1", "i"}},
       1},
      {"plain, one column: num only", Rows(R"([{"time":"t","num":7.5}])"), 1, 1, 0, {{"A1", "7.5"}}, 1},
      {"plain, three columns", Rows(R"([{"time":"t","num":7}])"), 1, 3, 0, {{"A1", "t"}, {"B1", "t"}, {"C1", "7"}}, 1},
      {"unknown type is plain", Rows(R"([{"time":"t","num":false}])"), 1, 2, 9, {{"A1", "t"}, {"B1", "false"}}, 1},
      {"summary: last row and column move out by one",
       Rows(R"([{"starttime":"s0","endtime":"e0","0":"a0","1":"b0","summary":"S0"},
                {"starttime":"s1","endtime":"e1","0":"a1","1":"b1","summary":"S1"},
                {"starttime":"s2","endtime":"e2","0":"a2","1":"b2","summary":"S2"},
                {"starttime":"unused"}])"),
       4,
       6,
       3,
       {{"A1", "s0"},
        {"B1", "e0"},
        {"C1", "a0"},
        {"D1", "b0"},
        {"F1", "S0"},
        {"A2", "s1"},
        {"B2", "e1"},
        {"C2", "a1"},
        {"D2", "b1"},
        {"F2", "S1"},
        {"A4", "s2"},
        {"B4", "e2"},
        {"C4", "a2"},
        {"D4", "b2"},
        {"F4", "S2"}},
       4},
      {"summary with two columns holds only the summary",
       Rows(R"([{"starttime":"s","summary":"S"}])"),
       2,
       2,
       3,
       {{"B2", "S"}},
       2},
      {"summary with one row uses no row object", Rows(R"([{"summary":"S"}])"), 1, 4, 3, {}, 1},
      {"rows beyond the data stay empty", Rows(R"([{"time":"t","num":1}])"), 500, 2, 0, {{"A1", "t"}, {"B1", "1"}}, 1},
      {"row objects of another kind give empty texts", Rows(R"([5,null])"), 2, 1, 0, {{"A1", ""}, {"A2", ""}}, 2},
  };
  for (const auto& c : cases) {
    ExcelTable t = GatherExcelTable(c.data, c.rows, c.cols, c.type);
    EXPECT_EQ(TableCells(t), c.cells) << c.what;
    EXPECT_EQ(t.rows, c.tableRows) << c.what;
    // Unlike the row count, the column count must match the request even where columns stay unset.
    EXPECT_EQ(t.cols, c.cols) << c.what;
  }
  // The column count comes first, the reverse of the row and column order used by
  // GatherExcelTable.
  EXPECT_EQ(ExcelRangeText(6, 3), "A1:F3");
  EXPECT_EQ(ExcelRangeText(26, 1048576), "A1:Z1048576");
}

class ExcelExport : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The control library comes first because the
  // server's path is derived from its location.
  static void SetUpTestSuite() {
    EnsureControlLibrary();
    ASSERT_EQ(RegisterServerLibrary(ServerPath()), S_OK);
  }
  static std::string ServerPath() {
    return (std::filesystem::path(ControlLibraryPath()).parent_path() / "libKxExcel.so").string();
  }
  // A missing answer becomes a text that equals neither kDone nor kFailed, so it fails both kinds
  // of expectation.
  std::string Export(const Json::Value& data) {
    Json::Value cmd;
    cmd["MainType"] = 109;
    cmd["Data"] = data;
    return page.Send(JsonWrite(cmd)).value_or("<null>");
  }
  // Builds a complete request that tests can then spoil one key at a time. The path names the
  // folder that SetUp creates on the test drive.
  Json::Value Request(const std::string& name, const char* rows, int fileRow, int fileCol, int type) {
    Json::Value data;
    data["Path"] = "C:\\exports";
    data["FileName"] = name;
    data["FileData"] = Rows(rows);
    data["FileRow"] = fileRow;
    data["FileCol"] = fileCol;
    data["ExcelType"] = type;
    return data;
  }
  void SetUp() override { drive.MakeFolder("exports"); }

  // Declaration order matters: drive refers to a member of platform, and page is built after both
  // and destroyed before them.
  TestPlatform platform;
  FileDrive& drive = platform.drive;
  PageHarness page;
  // The closing newline is part of the answer, as these texts are compared whole.
  const std::string kDone = "{\"Code\":0,\"Data\":\"null\"}\n";
  const std::string kFailed = "{\"Code\":1,\"Data\":\"null\"}\n";
};

// Takes layout types 0 to 3 through the real save and reads the file back. The texts include
// markup characters, quotes and non-Latin letters, which must survive being stored in the
// workbook.
TEST_F(ExcelExport, EachLayoutReadsBackFromTheWorkbook) {
  struct Case {
    const char* name;
    const char* rows;
    int fileRow, fileCol, type;
    Cells cells;
  } cases[] = {
      {"log.xlsx",
       R"([{"time":"2024-01-02 03:04:05","oper":"login","info":"user <a> & \"b\""}])",
       1,
       4,
       1,
       {{"A1", "2024-01-02 03:04:05"}, {"B1", "login"}, {"C1", "user <a> & \"b\""}, {"D1", "user <a> & \"b\""}}},
      {"records.xlsx",
       R"([{"ch":"CH1","type":"motion","time":"t1","oper":"o","rec":"yes","ip":"10.1.1.1"},
                          {"ch":"CH2","type":"\u89c6\u9891","time":"t2","oper":"o2","rec":"no","ip":"10.1.1.2"}])",
       2,
       6,
       2,
       {{"A1", "CH1"},
        {"B1", "motion"},
        {"C1", "t1"},
        {"D1", "o"},
        {"E1", "yes"},
        {"F1", "10.1.1.1"},
        {"A2", "CH2"},
        {"B2", "\u89c6\u9891"},
        {"C2", "t2"},
        {"D2", "o2"},
        {"E2", "no"},
        {"F2", "10.1.1.2"}}},
      {"stats.xlsx",
       R"([{"time":"Mon","num":"12"},{"time":"Tue","num":3}])",
       2,
       3,
       0,
       {{"A1", "Mon"}, {"B1", "Mon"}, {"C1", "12"}, {"A2", "Tue"}, {"B2", "Tue"}, {"C2", "3"}}},
      {"summary.xlsx",
       R"([{"starttime":"s0","endtime":"e0","0":"a0","1":"b0","summary":"S0"},
                          {"starttime":"s1","endtime":"e1","0":"a1","1":"b1","summary":"S1"},
                          {"starttime":"s2","endtime":"e2","0":"a2","1":"b2","summary":"S2"}])",
       4,
       6,
       3,
       {{"A1", "s0"},
        {"B1", "e0"},
        {"C1", "a0"},
        {"D1", "b0"},
        {"F1", "S0"},
        {"A2", "s1"},
        {"B2", "e1"},
        {"C2", "a1"},
        {"D2", "b1"},
        {"F2", "S1"},
        {"A4", "s2"},
        {"B4", "e2"},
        {"C4", "a2"},
        {"D4", "b2"},
        {"F4", "S2"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Export(Request(c.name, c.rows, c.fileRow, c.fileCol, c.type)), kDone) << c.name;
    auto cells = ReadXlsxCells(drive.Host(std::string("exports/") + c.name));
    // Stops here if the file is no readable workbook, since the next line dereferences the result.
    ASSERT_TRUE(cells) << c.name;
    EXPECT_EQ(*cells, c.cells) << c.name;
  }
}

// The upper-case extension is deliberate: the last four characters are lowered before the
// comparison, so .CSV selects the text format just as .csv does.
TEST_F(ExcelExport, CsvNamesGetCommaSeparatedText) {
  EXPECT_EQ(Export(Request("list.CSV", R"([{"time":"a,b","num":"say \"hi\""},{"time":"x","num":1}])", 2, 2, 0)), kDone);
  // Fields holding a comma or a quote are quoted, with inner quotes doubled; plain fields stay
  // bare, and each row ends in CR LF, the last one included.
  std::string expected = "\"a,b\",\"say \"\"hi\"\"\"\r\nx,1\r\n";
  EXPECT_EQ(drive.Read("exports/list.CSV"), std::vector<std::uint8_t>(expected.begin(), expected.end()));
  EXPECT_FALSE(ReadXlsxCells(drive.Host("exports/list.CSV")));
}

TEST_F(ExcelExport, RefusedRequestsWriteNothing) {
  // The name is 255 characters long, and with the 11 of the folder and its separator the full path
  // reaches 266.
  std::string longName(250, 'x');
  longName.append(".xlsx");
  Json::Value good = Request("out.xlsx", R"([{"time":"t","num":1}])", 1, 2, 0);
  // Each case either removes one key or replaces one, so a failure can be traced to that single
  // change.
  struct Case {
    const char* what;
    const char* drop;  // a key removed, or null
    const char* key;   // a key replaced, or null
    Json::Value value;
  } cases[] = {
      {"no FileData", "FileData", nullptr, {}},
      {"no Path", "Path", nullptr, {}},
      {"no FileName", "FileName", nullptr, {}},
      {"null FileData", nullptr, "FileData", Json::Value()},
      {"FileData no array", nullptr, "FileData", Rows(R"({"time":"t"})")},
      {"no columns", nullptr, "FileCol", 0},
      {"past column Z", nullptr, "FileCol", 27},
      {"no rows", nullptr, "FileRow", 0},
      {"more rows than a sheet", nullptr, "FileRow", 1048577},
      {"missing folder", nullptr, "Path", "C:\\nowhere"},
      {"path too long", nullptr, "FileName", longName},
      {"folder as the name", nullptr, "FileName", ""},
  };
  for (const auto& c : cases) {
    // A fresh copy per case keeps one case's change from leaking into the next.
    Json::Value data = good;
    if (c.drop) data.removeMember(c.drop);
    if (c.key) data[c.key] = c.value;
    EXPECT_EQ(Export(data), kFailed) << c.what;
  }
  EXPECT_EQ(Export(Json::Value("not an object")), kFailed);
  // Must come before the final export, which does create a file. That export then shows the
  // unchanged request works, so the refusals above come from the changes made to it.
  EXPECT_EQ(drive.FilesAround(), std::vector<std::string>{});
  EXPECT_EQ(Export(good), kDone);
}

TEST_F(ExcelExport, FailedSaveKeepsTheOldWorkbook) {
  ASSERT_EQ(Export(Request("keep.xlsx", R"([{"time":"old","num":1}])", 1, 2, 0)), kDone);
  auto before = drive.Read("exports/keep.xlsx");
  // A cell holds at most 32767 characters: the whole export fails.
  std::string big = R"([{"time":")" + std::string(40000, 'x') + R"(","num":1}])";
  // The table itself is valid here, so the failure comes while the workbook is being filled or
  // saved, after the application has started.
  EXPECT_EQ(Export(Request("keep.xlsx", big.c_str(), 1, 2, 0)), kFailed);
  EXPECT_EQ(drive.Read("exports/keep.xlsx"), before);
  // Also catches a partial or temporary file left beside the old workbook.
  EXPECT_EQ(drive.FilesAround(), std::vector<std::string>{"C/exports/keep.xlsx"});
}

TEST_F(ExcelExport, WithoutTheSpreadsheetServer) {
  // Without the registration the class lookup or the object creation fails, so the command answers
  // failure before any workbook exists.
  ASSERT_EQ(UnregisterServerLibrary(ServerPath()), S_OK);
  EXPECT_EQ(Export(Request("none.xlsx", R"([{"time":"t","num":1}])", 1, 2, 0)), kFailed);
  // Registers again for the checks below and for later tests, as the suite setup will not run a
  // second time.
  ASSERT_EQ(RegisterServerLibrary(ServerPath()), S_OK);
  EXPECT_FALSE(drive.Exists("exports/none.xlsx"));
  // Uses the same page as the failed attempt, so an earlier failure must not stick.
  EXPECT_EQ(Export(Request("some.xlsx", R"([{"time":"t","num":1}])", 1, 2, 0)), kDone);
  EXPECT_EQ(ReadXlsxCells(drive.Host("exports/some.xlsx")), (Cells{{"A1", "t"}, {"B1", "1"}}));
}

}  // namespace
