/*
 * Drives two groups of commands as the page sends them: MainType 18, which reads (SubType 19),
 * browses for (20) and writes (21) the recording settings, and MainType 149, which keeps named
 * lists of texts. A command goes in through page.Send, and a test then looks at up to three
 * places: the answer's exact text, the values in Settings(), and the bytes or single values of the
 * file Cfg() names. Tests of refusals first put known content in that file, so that a partial
 * write would show. The dialog provider, the replace hook and the ANSI code page outlast a single
 * command, so a test that changes one sets it back before it ends.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "testing/UserConfigFixture.h"

namespace {

using UserSettings = UserConfigFixture;

// Gives a missing answer a text of its own, so that a comparison fails with a readable message
// instead of reading an empty optional.
std::string Text(const std::optional<std::string>& answer) { return answer ? *answer : std::string("<null>"); }
// "Data" is the text "null" in quotes, not a JSON null, and the line break at the end is part of
// the answer.
const std::string kDone = "{\"Code\":0,\"Data\":\"null\"}\n";
const std::string kRejected = "{\"Code\":3,\"Data\":\"null\"}\n";
const std::string kNotStored = "{\"Code\":4,\"Data\":\"null\"}\n";
// The raw literals keep both backslashes, so the JSON parser, not the compiler, turns D:\\R into
// D:\R.
const char* kWrite =
    R"({"MainType":18,"SubType":21,"Data":{"RecPath":"D:\\R","CapPath":"D:\\C","PlayBackDownloadPath":"D:\\D",)"
    R"("RecFileType":2,"SwitchTime":30,"CapFileType":1}})";

TEST_F(UserSettings, GetAfterTheEditionIsSet) {
  // Must succeed before the read below means anything, hence ASSERT. The folder "Cam" and the
  // three names under it come back joined, as in C:\Cam\R, and the numbers 1, 5 and 2 come back
  // unchanged.
  ASSERT_EQ(Text(page.Send(R"({"MainType":1,"Data":{"ClientName":"YUX","Path":{"Floder":"Cam","Record":"R",)"
                           R"("Capture":"Cäp","Download":"D","RecFileType":1,"SwitchTime":5,"CapFileType":2}}})")),
            kDone);
  EXPECT_EQ(Text(page.Send(R"({"MainType":18,"SubType":19})")),
            "{\"Code\":0,\"Data\":{\"CapFileType\":2,\"CapPath\":\"C:\\\\Cam\\\\Cäp\",\"PlayBackDownloadPath\":"
            "\"C:\\\\Cam\\\\D\",\"RecFileType\":1,\"RecPath\":\"C:\\\\Cam\\\\R\",\"SwitchTime\":5}}\n");
  // An unknown SubType and an absent one are both answered with Code 3; neither falls back to the
  // read.
  EXPECT_EQ(Text(page.Send(R"({"MainType":18,"SubType":22})")), kRejected);
  EXPECT_EQ(Text(page.Send(R"({"MainType":18})")), kRejected);
}

TEST_F(UserSettings, BrowseGoesThroughTheDialogProvider) {
  EXPECT_EQ(Text(page.Send(R"({"MainType":18,"SubType":20})")), kRejected);  // headless: cancelled

  auto dialogs = std::make_shared<ScriptedDialogs>();
  SetDialogProvider(dialogs);
  // Answers are used up in the order they are queued: the first browse gets the folder, the second
  // a cancel, the third an empty path. The last two must look the same to the page, Code 3.
  dialogs->Answer(u"/home/u/Vidéos");
  dialogs->Answer(std::nullopt);
  dialogs->Answer(u"");  // an item without a file-system path
  EXPECT_EQ(Text(page.Send(R"({"MainType":18,"SubType":20})")),
            "{\"Code\":0,\"Data\":{\"Path\":\"/home/u/Vidéos\"}}\n");
  EXPECT_EQ(Text(page.Send(R"({"MainType":18,"SubType":20})")), kRejected);
  EXPECT_EQ(Text(page.Send(R"({"MainType":18,"SubType":20})")), kRejected);
  // Takes the scripted dialogs out of use. The local pointer still owns the object, so its
  // requests can be read afterwards.
  SetDialogProvider(nullptr);

  auto requests = dialogs->Requests();
  // Four browse commands were sent, but the first ran before this provider was set, which leaves
  // three. ASSERT guards the indexing of requests[0] below.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].kind, DialogRequest::Kind::BrowseFolder);
  EXPECT_EQ(requests[0].owner, nullptr);
  EXPECT_EQ(requests[0].title, u"");
}

TEST_F(UserSettings, WriteNeedsEveryKey) {
  // The first five objects leave out one required key each: RecPath, CapPath,
  // PlayBackDownloadPath, RecFileType, SwitchTime. The others hold a null, a wrong type or a
  // number out of range, and the last is no object at all. "CapFileType" may be absent, but when
  // it is present its kind is checked like the rest.
  const char* incomplete[] = {
      R"({"CapPath":"a","PlayBackDownloadPath":"a","RecFileType":1,"SwitchTime":1})",
      R"({"RecPath":"a","PlayBackDownloadPath":"a","RecFileType":1,"SwitchTime":1})",
      R"({"RecPath":"a","CapPath":"a","RecFileType":1,"SwitchTime":1})",
      R"({"RecPath":"a","CapPath":"a","PlayBackDownloadPath":"a","SwitchTime":1})",
      R"({"RecPath":"a","CapPath":"a","PlayBackDownloadPath":"a","RecFileType":1})",
      R"({"RecPath":"a","CapPath":"a","PlayBackDownloadPath":"a","RecFileType":1,"SwitchTime":null})",
      R"({"RecPath":5,"CapPath":"a","PlayBackDownloadPath":"a","RecFileType":1,"SwitchTime":1})",
      R"({"RecPath":"a","CapPath":"a","PlayBackDownloadPath":"a","RecFileType":"1","SwitchTime":1})",
      R"({"RecPath":"a","CapPath":"a","PlayBackDownloadPath":"a","RecFileType":1,"SwitchTime":1,"CapFileType":[]})",
      // Numbers the settings cannot hold, and booleans, are of the wrong kind.
      R"({"RecPath":"a","CapPath":"a","PlayBackDownloadPath":"a","RecFileType":1,"SwitchTime":1e12})",
      R"({"RecPath":"a","CapPath":"a","PlayBackDownloadPath":"a","RecFileType":3000000000,"SwitchTime":1})",
      R"({"RecPath":"a","CapPath":"a","PlayBackDownloadPath":"a","RecFileType":1,"SwitchTime":1,"CapFileType":-1e15})",
      R"({"RecPath":"a","CapPath":"a","PlayBackDownloadPath":"a","RecFileType":1,"SwitchTime":true})",
      R"([])",
  };
  Put(Cfg(), "[SWITCHTIME]\nSwitchTime=7\n");
  // The old values differ from what the refused commands carry ("a" and 1), so a command applied
  // up to its bad key would be noticed.
  Settings().strRecPath = u"X:\\old";
  Settings().nSwitchTime = 7;
  for (const char* data : incomplete) {
    SCOPED_TRACE(data);
    EXPECT_EQ(Text(page.Send(std::string(R"({"MainType":18,"SubType":21,"Data":)") + data + "}")), kRejected);
    EXPECT_EQ(Settings().strRecPath.Utf8(), "X:\\old");
    EXPECT_EQ(Settings().nSwitchTime, 7);
  }
  // One check after the loop is enough: a write by any of the commands would have changed these
  // bytes.
  EXPECT_EQ(Bytes(Cfg()), "[SWITCHTIME]\nSwitchTime=7\n");
}

TEST_F(UserSettings, WriteStoresWhenTheFileIsThere) {
  // No file yet: the settings hold for the process, nothing is created.
  EXPECT_EQ(Text(page.Send(kWrite)), kDone);
  EXPECT_EQ(Settings().strRecPath.Utf8(), "D:\\R");
  EXPECT_EQ(Settings().strDownPath.Utf8(), "D:\\D");
  EXPECT_EQ(Settings().nSwitchTime, 30);
  EXPECT_EQ(Settings().nCapFileType, 1);
  EXPECT_FALSE(Exists(Cfg()));

  Put(Cfg(), "[SWITCHTIME]\nSwitchTime=7\n");
  EXPECT_EQ(Text(page.Send(kWrite)), kDone);
  // Maps each stored value to its place in the file. The names differ from the command's in one
  // case: "PlayBackDownloadPath" is kept as DownPath.
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char* value;
  } stored[] = {{u"REC_FILETYPE", u"RecFileType", "2"}, {u"SWITCHTIME", u"SwitchTime", "30"},
                {u"Path", u"RecPath", "D:\\R"},         {u"Path", u"CapPath", "D:\\C"},
                {u"Path", u"DownPath", "D:\\D"},        {u"CAP_FILETYPE", u"CapFileType", "1"}};
  for (const auto& s : stored) EXPECT_EQ(Value(s.section, s.key), s.value);

  // Without "CapFileType" the one in effect is stored.
  Settings().nCapFileType = 2;
  // The file still holds CapFileType 1 from the write before, while the setting in memory is now
  // 2. Finding 2 in the file shows that the value was taken from memory, not merely left alone.
  EXPECT_EQ(Text(page.Send(R"({"MainType":18,"SubType":21,"Data":{"RecPath":"E:\\R","CapPath":"E:\\C",)"
                           R"("PlayBackDownloadPath":"E:\\D","RecFileType":0,"SwitchTime":5}})")),
            kDone);
  EXPECT_EQ(Value(u"CAP_FILETYPE", u"CapFileType"), "2");

  // A read-only file: in effect, not stored, as with no file.
  const std::string before = Bytes(Cfg());
  // The file holds the E: folders at this point, so the D: folders of the next command can be seen
  // in memory and missed in the file.
  ReadOnly(Cfg());
  EXPECT_EQ(Text(page.Send(kWrite)), kDone);
  EXPECT_EQ(Settings().strRecPath.Utf8(), "D:\\R");
  EXPECT_EQ(Bytes(Cfg()), before);
}

// Files are made only on the drives: a folder that is not a whole path on a
// drive, or that holds control characters, is refused before anything
// changes. ".." stops at the drive's folder, and a drive that is absent
// today is kept (its uses fail until it is there).
TEST_F(UserSettings, WriteTakesOnlyFoldersOnADrive) {
  // Sends a valid write in which one folder is replaced, so a refusal can only come from that
  // folder. Building the command as a Json::Value lets the writer escape control characters, which
  // could not be pasted into the text raw.
  auto write = [&](const std::string& folder, const char* key) {
    Json::Value data = Parse(std::string(R"({"RecPath":"D:\\R","CapPath":"D:\\C","PlayBackDownloadPath":"D:\\D",)"
                                         R"("RecFileType":2,"SwitchTime":30})"));
    data[key] = folder;
    Json::Value cmd;
    cmd["MainType"] = 18;
    cmd["SubType"] = 21;
    cmd["Data"] = data;
    return Text(page.Send(JsonWrite(cmd)));
  };
  const std::string before = "[Path]\nRecPath=E:\\R\nCapPath=E:\\C\nDownPath=E:\\D\n";
  Put(Cfg(), before);
  Settings().strRecPath = u"E:\\R";
  Settings().strCapPath = u"E:\\C";
  Settings().strDownPath = u"E:\\D";
  // The folder with a NUL gives its length, 6, because a plain literal would end at the NUL. The
  // one with \x7f is split in two, since the b would otherwise be read as another hex digit.
  const std::string refused[] = {
      "/srv/x",
      "/tmp",
      "..\\..\\x",
      "x",
      "\\x",
      "\\\\srv\\share\\x",
      "C:x",
      "D:\\a\r\n[X]",
      "D:\\a\tb",
      std::string("D:\\a\0b", 6),
      "D:\\a\x7f"
      "b",
      // One byte past what leaves the files' names room, in bytes of UTF-8.
      "D:\\" + std::string(kMaxSettingsFolderBytes - 2, 'f'),
      "D:\\" + std::string(kMaxSettingsFolderBytes / 2, 'f') +
          [] {
            std::string t;
            // Each é is two bytes, so this folder is past the bound in bytes but only about three
            // quarters of it in characters. A check that counted characters would let it through.
            for (std::size_t i = 0; i < kMaxSettingsFolderBytes / 4; ++i) t += "\xc3\xa9";
            return t;
          }(),
      "D:\\" + std::string(10 << 20, 'f'),
  };
  for (const char* key : {"RecPath", "CapPath", "PlayBackDownloadPath"})
    for (const std::string& folder : refused) {
      SCOPED_TRACE(std::string(key) + " " + folder);
      EXPECT_EQ(write(folder, key), kRejected);
      EXPECT_EQ(Settings().strRecPath.Utf8(), "E:\\R");
      EXPECT_EQ(Settings().strCapPath.Utf8(), "E:\\C");
      EXPECT_EQ(Settings().strDownPath.Utf8(), "E:\\D");
      // The commands carry SwitchTime 30, so a 0 here shows that the good keys of a refused
      // command are not applied either.
      EXPECT_EQ(Settings().nSwitchTime, 0);
      EXPECT_EQ(Bytes(Cfg()), before);
    }

  const std::string atBound = "D:\\" + std::string(kMaxSettingsFolderBytes - 3, 'f');
  for (const std::string& folder :
       {std::string("C:\\..\\.."), std::string("Q:\\x"), std::string("d:/R/"), std::string(), atBound}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(write(folder, "CapPath"), kDone);
    // An accepted folder is kept as it was sent: "d:/R/" keeps its small letter and its slashes,
    // and the ".." parts are not resolved in the stored text.
    EXPECT_EQ(Settings().strCapPath.Utf8(), folder);
    EXPECT_EQ(Value(u"Path", u"CapPath"), folder);
  }
}

// "MainType" 149: the page's own store.
TEST_F(UserSettings, StoreWriteThenRead) {
  // Without a readable list file the answer is a bare "[]"; a file that merely has no such entries
  // gives "[]" with a line break, as further down.
  EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"read","field":"Views"}})")), "[]");  // no file

  // Unlike a settings write, a store write creates the file when there is none.
  EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"write","field":"Views","arrWrite":[)"
                           R"({"key":"0","value":"grid"},{"key":"1","value":"single"}]}})")),
            "suc");
  // The count of entries is stored beside them under "num". Section and key names match in any
  // letter case, so "Views", "views" and "VIEWS" are one list.
  EXPECT_EQ(Value(u"views", u"NUM"), "2");
  EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"read","field":"VIEWS"}})")), "[\"grid\",\"single\"]\n");

  // Only "0" to num - 1 count, in order, and empty values are left out.
  Put(Cfg(), "[S]\nnum=3\n2=z\n1=\n0=x\n3=beyond\n01=lead\nkey=word\n[T]\n0=other\n");
  // With num=3 the keys 0, 1 and 2 count: x, an empty value that is dropped, and z. The order is
  // by number, not by place in the file, and "01" does not stand in for 1.
  EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"read","field":"S"}})")), "[\"x\",\"z\"]\n");
  EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"read","field":"None"}})")), "[]\n");

  ReadOnly(Cfg());
  // A read-only file is treated like an absent one even for reading, and a write to it fails with
  // "err" although the list is empty.
  EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"read","field":"S"}})")), "[]");
  EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"write","field":"S","arrWrite":[]}})")), "err");
}

TEST_F(UserSettings, StoreReadOfAHugeCountIsQuick) {
  // The largest index that 5000000 admits is 4999999, which the file holds. "-1" must answer like
  // 4294967295, not like an empty list.
  for (const char* num : {"5000000", "-1", "4294967295"}) {
    SCOPED_TRACE(num);
    Put(Cfg(), std::string("[S]\nnum=") + num + "\n0=a\n1=b\n4999999=c\n");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"read","field":"S"}})")), "[\"a\",\"b\",\"c\"]\n");
    // Looking up every number below 4294967295 could not end within this limit, so the work has to
    // follow the entries present, not the count the file claims.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST_F(UserSettings, StoreRefusesWhatItCannotKeep) {
  Put(Cfg(), "[S]\nnum=1\n0=kept\n");
  // The answer tells how far a command got: "-1" when no known type can be read from it, "[]" for
  // a read without a field, "err" for a write that is refused.
  const struct {
    const char* data;
    const char* answer;
  } cases[] = {
      {R"({"type":"other","field":"S"})", "-1"},
      {R"({"field":"S"})", "-1"},
      {R"("read")", "-1"},
      {R"({"type":"read"})", "[]"},
      {R"({"type":"write","field":"S","arrWrite":{"key":"0","value":"x"}})", "err"},
      {R"({"type":"write","arrWrite":[]})", "err"},
      // One entry that cannot be stored refuses the list.
      {R"({"type":"write","field":"S","arrWrite":[{"key":"1","value":"b"},{"key":"2"}]})", "err"},
      {R"({"type":"write","field":"S","arrWrite":[{"key":"1","value":"b"},5]})", "err"},
      {R"({"type":"write","field":"S","arrWrite":[{"key":"","value":"b"}]})", "err"},
      {R"({"type":"write","field":"S","arrWrite":[{"key":"1","value":7}]})", "err"},
      {R"({"type":"write","field":"S","arrWrite":[{"key":"a=b","value":"c"}]})", "err"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(Text(page.Send(std::string(R"({"MainType":149,"Data":)") + c.data + "}")), c.answer);
  }
  EXPECT_EQ(Bytes(Cfg()), "[S]\nnum=1\n0=kept\n");

  // A line break would add lines or sections to the file: the whole list is
  // refused, and nothing of it is written.
  EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"write","field":"S","arrWrite":[)"
                           R"({"key":"1","value":"b"},{"key":"0","value":"a\n[T]\nk=v"}]}})")),
            "err");
  EXPECT_EQ(Bytes(Cfg()), "[S]\nnum=1\n0=kept\n");

  // Absent entries store a count of zero.
  EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"write","field":"S"}})")), "suc");
  EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"read","field":"S"}})")), "[]\n");
}

// A list refused for any one of its entries, or for its field, writes
// nothing of it: not its good entries, not its count. The file does not hold
// the field before, so a write of those alone would show.
TEST_F(UserSettings, StoreRefusalWritesNothing) {
  const std::string fixture = "[T]\nnum=1\n0=other\n";
  const std::string good = R"({"key":"0","value":"a"},{"key":"1","value":"b"})";
  const struct {
    const char* name;
    std::string field;
    std::string bad;  // the entry after the good ones
  } cases[] = {
      {"a value past 259 characters", "S", R"({"key":"2","value":")" + std::string(260, 'v') + "\"}"},
      {"a key past 259 characters", "S", R"({"key":")" + std::string(260, 'k') + R"(","value":"c"})"},
      {"a value that is no text", "S", R"({"key":"2","value":2})"},
      {"a key holding =", "S", R"({"key":"a=b","value":"c"})"},
      {"a line break", "S", R"({"key":"2","value":"c\n[T]\nnum=9"})"},
      {"a blank before", "S", R"({"key":"2","value":" c"})"},
      {"a blank after", "S", R"({"key":"2","value":"c\t"})"},
      {"a value in quotes", "S", R"({"key":"2","value":"\"c\""})"},
      {"a value in single quotes", "S", R"({"key":"2","value":"'c'"})"},
      {"a NUL in a value", "S", R"({"key":"2","value":"c\u0000d"})"},
      {"a NUL in a key", "S", R"({"key":"2\u0000x","value":"c"})"},
      {"a NUL in the field", R"(S\u0000x)", R"({"key":"2","value":"c"})"},
      {"a field holding ]", "M]x", R"({"key":"2","value":"c"})"},
      {"a field holding ] only", "]", R"({"key":"2","value":"c"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(Cfg(), fixture);
    EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"write","field":")" + c.field + R"(","arrWrite":[)" +
                             good + "," + c.bad + "]}}")),
              "err");
    EXPECT_EQ(Bytes(Cfg()), fixture);
    // The file exists but has no such section, hence the line break after "[]". For a refused
    // field name this also shows that the read does not land in another section, such as [T].
    EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"read","field":")" + c.field + "\"}}")), "[]\n");
  }
  // Without a file, none is made.
  std::filesystem::remove(Cfg());
  // The entries are all good here, so the "]" in the field is the one reason to refuse.
  EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"write","field":"M]x","arrWrite":[)" + good + "]}}")),
            "err");
  EXPECT_FALSE(Exists(Cfg()));
}

// The bounds of a store: entries per list, characters per section name, key
// and value. At the bound the list is stored; past it "err" and the file is
// as it was.
TEST_F(UserSettings, StoreBounds) {
  // Builds the "arrWrite" array. Without a key the entries are numbered from 0, as a read expects
  // them; a given key is used for every entry, so it suits lists of one.
  auto list = [](std::size_t entries, const std::string& value, const std::string& key = "") {
    std::string text = "[";
    for (std::size_t i = 0; i < entries; ++i)
      text += (i ? "," : "") + std::string(R"({"key":")") + (key.empty() ? std::to_string(i) : key) + R"(","value":")" +
              value + "\"}";
    return text + "]";
  };
  const std::string v259(259, 'v'), v260(260, 'v');
  const struct {
    const char* name;
    std::string field;
    std::string entries;
    const char* answer;
    // A refused write leaves "kept" to be read, which makes 1, except for the section of 260,
    // which never came to exist and gives 0. After the key of 259 the 1 is also "kept": the new
    // key is no number, and the write does not remove the old entry 0.
    std::size_t readBack;  // elements a read then gives
    bool whole = false;    // the first reads back as it was sent
  } cases[] = {
      {"1024 entries", "S", list(1024, "x"), "suc", 1024},
      {"1025 entries", "S", list(1025, "x"), "err", 1},
      {"value of 259", "S", list(1, v259), "suc", 1, true},
      {"value of 260", "S", list(1, v260), "err", 1},
      {"10 MB value", "S", list(1, std::string(10 << 20, 'v')), "err", 1},
      {"two-byte characters count once", "S",
       list(1,
            [] {
              // 259 of these are 518 bytes in UTF-8, yet the list is stored: this bound counts
              // characters, whereas the one for settings folders counts bytes.
              std::string s;
              for (int i = 0; i < 259; ++i) s += "\u00e9";
              return s;
            }()),
       "suc", 1, true},
      {"key of 259", "S", list(1, "x", std::string(259, 'k')), "suc", 1},
      {"key of 260", "S", list(1, "x", std::string(260, 'k')), "err", 1},
      {"section of 259", std::string(259, 's'), list(1, "x"), "suc", 1},
      {"section of 260", std::string(260, 's'), list(1, "x"), "err", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(Cfg(), "[S]\nnum=1\n0=kept\n");
    const std::string before = Bytes(Cfg());
    EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"write","field":")" + c.field + R"(","arrWrite":)" +
                             c.entries + "}}")),
              c.answer);
    if (std::string(c.answer) == "err") { EXPECT_EQ(Bytes(Cfg()), before); }
    Json::Value read = Parse(page.Send(R"({"MainType":149,"Data":{"type":"read","field":")" + c.field + "\"}}"));
    EXPECT_EQ(read.size(), c.readBack);
    if (c.whole) { EXPECT_EQ(read[0].asString().size(), Parse(c.entries)[0]["value"].asString().size()); }
  }
}

// A store write is one rewrite of the file, however many entries it holds,
// and so is a settings write of several keys.
TEST_F(UserSettings, OneCommandWritesTheFileOnce) {
  int writes = 0;
  // The hook holds a reference to the local counter, so it has to be removed before the test
  // returns.
  ProfileSetBeforeReplaceHook([&](const std::string&) { ++writes; });
  std::string entries = "[";
  for (int i = 0; i < 1000; ++i)
    entries += (i ? "," : "") + std::string(R"({"key":")") + std::to_string(i) + R"(","value":"v"})";
  EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"write","field":"S","arrWrite":)" + entries + "]}}")),
            "suc");
  // A thousand entries and their count make one rewrite, and the read that follows adds none.
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(Parse(page.Send(R"({"MainType":149,"Data":{"type":"read","field":"S"}})")).size(), 1000u);
  EXPECT_EQ(writes, 1);

  EXPECT_EQ(Text(page.Send(kWrite)), kDone);  // six keys in four sections
  EXPECT_EQ(writes, 2);
  // With the file gone, the next command counts as a first start and stores the defaults along
  // with the given CapFileType.
  std::filesystem::remove(Cfg());
  EXPECT_EQ(Text(page.Send(R"({"MainType":1,"Data":{"ClientName":"YUX","Path":{"CapFileType":1}}})")), kDone);
  EXPECT_EQ(writes, 3);  // a first start stores seven keys
  // Reached even when a check above fails, because a failed EXPECT does not leave the test.
  ProfileSetBeforeReplaceHook(nullptr);
}

TEST_F(UserSettings, StoreTakesTextsInTheAnsiCodePage) {
  // é is the bytes C3 A9 in UTF-8, and in Windows-1252 these are the two characters Ã and ©. The
  // read turns them back into the same two bytes, so the page sees é again.
  ASSERT_TRUE(SetAnsiCodePage("WINDOWS-1252"));
  EXPECT_EQ(Text(page.Send(R"({"MainType":149,"Data":{"type":"write","field":"S","arrWrite":[)"
                           R"({"key":"0","value":"café"}]}})")),
            "suc");
  std::string stored = Value(u"S", u"0");
  std::string answer = Text(page.Send(R"({"MainType":149,"Data":{"type":"read","field":"S"}})"));
  // Both results are taken while Windows-1252 is in effect, and the code page is set back before
  // they are compared.
  SetAnsiCodePage("UTF-8");
  EXPECT_EQ(stored, "cafÃ©");  // the page's UTF-8 bytes, each read as one character
  EXPECT_EQ(answer, "[\"café\"]\n");
}

}  // namespace
