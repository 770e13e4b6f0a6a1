// Every command that reads a file or names one, given a host path, a relative
// path that climbs to the same host file, a drive path that tries to climb out
// of its drive, and a good drive path: only the last reaches a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/Base64.h"
#include "common/Json.h"
#include "platform/Shell.h"
#include "testing/FileTree.h"
#include "testing/PageHarness.h"
#include "testing/TestPlatform.h"

namespace {

namespace fs = std::filesystem;

class PagePaths : public ::testing::Test {
 public:
  void SetUp() override {
    fs::create_directories(Host(""));
    std::ofstream(Host("secret.bin"), std::ios::binary) << std::string(6000, 's');
    std::ofstream(Host("cred.txt"), std::ios::binary) << "AWSAccessKeyId=host\nAWSSecretKey=host\n";
    drive.MakeFolder("in");
    drive.MakeFolder("out");
    std::ofstream(drive.Host("in/secret.bin"), std::ios::binary) << std::string(6000, 'd');
    std::ofstream(drive.Host("in/cred.txt"), std::ios::binary) << "AWSAccessKeyId=drive\nAWSSecretKey=drive";
    ClearShellRequests();
  }
  void TearDown() override { ClearShellRequests(); }

  // A file outside the drives, as the host names it.
  std::string Host(const std::string& name) const { return drive.root + "/host/" + name; }
  // The same file as a path relative to the working folder, climbing to the
  // root first, with `sep` between the parts.
  std::string Climbing(const std::string& name, char sep) const {
    std::string path;
    for (int i = 0; i < 40; ++i) path += std::string("..") + sep;
    for (char c : Host(name).substr(1)) path += c == '/' ? sep : c;
    return path;
  }
  // The forms a page could give for the file `name` outside the drives:
  // host, relative with both separators, relative without climbing.
  std::vector<std::string> Refused(const std::string& name) const {
    return {Host(name), Climbing(name, '\\'), Climbing(name, '/'), "host/" + name};
  }
  // A drive path whose ".." stops at the drive's root: it names C:\host\name,
  // which is not there.
  static std::string StaysOnTheDrive(const std::string& name) { return "C:\\..\\..\\..\\host\\" + name; }
  std::string Send(int mainType, int subType, const Json::Value& data) {
    Json::Value cmd;
    cmd["MainType"] = mainType;
    cmd["SubType"] = subType;
    cmd["Data"] = data;
    return page.Send(JsonWrite(cmd)).value_or("<null>");
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  TestPlatform platform;
  FileDrive& drive = platform.drive;
  PageHarness page;
};

// Readers: a path that is not on a drive answers as a file that cannot be
// opened, and a good drive path reads as before.
TEST_F(PagePaths, ReadersOpenOnlyDrivePaths) {
  struct Case {
    const char* what;
    const char* file;
    std::function<std::string(PagePaths&, const std::string&)> send;
    std::string refused;
    std::function<bool(const std::string&)> good;
  } cases[] = {
      {"139/141 parameter file", "secret.bin",
       [](PagePaths& t, const std::string& p) {
         Json::Value d;
         d["data"]["filePath"] = p;
         d["data"]["fileName"] = "x";
         return t.Send(139, 141, d);
       },
       "err", [](const std::string& a) { return a.rfind("[100,100,", 0) == 0; }},
      {"147/148 file in pieces", "secret.bin",
       [](PagePaths& t, const std::string& p) {
         Json::Value d;
         d["data"]["filePath"] = p;
         return t.Send(147, 148, d);
       },
       "err", [](const std::string& a) { return a.rfind("[[100,100,", 0) == 0; }},
      {"36/121 cloud credentials", "cred.txt",
       [](PagePaths& t, const std::string& p) {
         Json::Value d;
         d["FilePath"] = p;
         d["Data"] = Json::Value(Json::objectValue);
         return t.Send(36, 121, d);
       },
       "{\"Code\":3}\n",
       [](const std::string& a) {
         return a == "{\"Code\":0,\"Data\":{\"AWSAccessKeyId\":\"drive\",\"AWSSecretKey\":\"drive\"}}\n";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& path : Refused(c.file)) EXPECT_EQ(c.send(*this, path), c.refused) << path;
    EXPECT_EQ(c.send(*this, StaysOnTheDrive(c.file)), c.refused);
    const std::string good = c.send(*this, std::string("C:\\in\\") + c.file);
    EXPECT_TRUE(c.good(good)) << good.substr(0, 80);
    EXPECT_TRUE(c.good(c.send(*this, std::string("c:/in/") + c.file)));
  }
}

// Command 25 shows a picture or a folder only from the drives; anything else
// answers as a picture that is not there, and nothing is opened.
TEST_F(PagePaths, ShowingAPictureOrFolderTakesOnlyDrivePaths) {
  for (const auto& [sub, key] : {std::pair{26, "PicPath"}, std::pair{27, "DirPath"}}) {
    SCOPED_TRACE(key);
    for (const std::string& path : Refused("secret.bin")) {
      Json::Value d;
      d[key] = path;
      EXPECT_EQ(Send(25, sub, d), "") << path;
    }
    EXPECT_TRUE(ShellRequests().empty());
    Json::Value d;
    d[key] = "C:\\in\\secret.bin";
    EXPECT_EQ(Send(25, sub, d), "");
    EXPECT_EQ(ShellRequests().size(), 1u);
    ClearShellRequests();
  }
}

// Writers: the folder must be a drive path and the name one name in it.
TEST_F(PagePaths, WritersKeepToTheirFolderOnTheDrives) {
  const std::string picture = Base64Encode(reinterpret_cast<const std::uint8_t*>("pic"), 3);
  struct Case {
    const char* what;
    std::function<std::string(PagePaths&, const std::string& folder, const std::string& name)> send;
    std::string refused, written;
    const char* file;
  } cases[] = {
      {"145 picture",
       [&](PagePaths& t, const std::string& f, const std::string& n) {
         Json::Value d;
         d["imgPath"] = f;
         d["imgName"] = n;
         d["type"] = "jpg";
         d["imgData"] = picture;
         return t.Send(145, 0, d);
       },
       "-1", "-1", "out/x.jpg"},
      {"139/764 text file",
       [](PagePaths& t, const std::string& f, const std::string& n) {
         Json::Value d;
         d["data"]["filePath"] = f;
         d["data"]["fileName"] = n;
         d["data"]["info"].append("pic");
         return t.Send(139, 764, d);
       },
       "{\"Code\":0}\n", "{\"Code\":1}\n", "out/x"},
      {"139/140 parameter files",
       [](PagePaths& t, const std::string& f, const std::string& n) {
         Json::Value d, entry;
         entry["fileName"] = n;
         entry["Channel"] = 1;
         for (char c : std::string("pic")) entry["Info"].append(c);
         d["data"]["filePath"] = f;
         d["data"]["Param"].append(entry);
         return t.Send(139, 140, d);
       },
       "{\"Failed\":[1],\"Success\":[]}\n", "{\"Failed\":[],\"Success\":[1]}\n", "out/x"},
  };
  const std::string hostFolder = Host("");
  struct Where {
    std::string folder, name;
  } refused[] = {
      {hostFolder, "x"},   {"host", "x"},         {"..\\..\\..\\host", "x"}, {"C:\\out", "..\\..\\x"},
      {"C:\\out", "../x"}, {"C:\\out", "sub\\x"}, {"C:\\out", ".."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Where& w : refused) EXPECT_EQ(c.send(*this, w.folder, w.name), c.refused) << w.folder << " " << w.name;
    EXPECT_EQ(drive.FilesAround(),
              (std::vector<std::string>{"C/in/cred.txt", "C/in/secret.bin", "host/cred.txt", "host/secret.bin"}));
    EXPECT_EQ(c.send(*this, "C:\\out", "x"), c.written);
    EXPECT_EQ(Bytes(drive.Host(c.file)), "pic");
    fs::remove(drive.Host(c.file));
  }
  // A picture whose extension would make ".." of its name climbs nowhere.
  Json::Value d;
  d["imgPath"] = "C:\\out\\in";
  d["imgName"] = ".";
  d["type"] = "";
  d["imgData"] = picture;
  EXPECT_EQ(Send(145, 0, d), "-1");
  d["imgName"] = "x";
  d["type"] = "\\..\\..\\y";
  EXPECT_EQ(Send(145, 0, d), "-1");
  EXPECT_EQ(drive.FilesAround().size(), 4u);
}

// Links on the drive: a folder and a file linked out answer as paths that
// are not there, for reading as for writing, and nothing outside changes; a
// link that stays inside and a name in another case reach the drive's file.
TEST_F(PagePaths, LinksOutOfTheDriveLeadNowhere) {
  fs::create_directory_symlink(Host(""), drive.Host("lnk"));
  fs::create_symlink(Host("secret.bin"), drive.Host("in/flink.bin"));
  fs::create_directory_symlink(drive.Host("in"), drive.Host("inlink"));
  const struct {
    const char* what;
    std::function<std::string(PagePaths&, const std::string&)> send;
    std::string refused;
  } readers[] = {
      {"139/141",
       [](PagePaths& t, const std::string& p) {
         Json::Value d;
         d["data"]["filePath"] = p;
         d["data"]["fileName"] = "x";
         return t.Send(139, 141, d);
       },
       "err"},
      {"147/148",
       [](PagePaths& t, const std::string& p) {
         Json::Value d;
         d["data"]["filePath"] = p;
         return t.Send(147, 148, d);
       },
       "err"},
      {"36/121",
       [](PagePaths& t, const std::string& p) {
         Json::Value d;
         d["FilePath"] = p;
         d["Data"] = Json::Value(Json::objectValue);
         return t.Send(36, 121, d);
       },
       "{\"Code\":3}\n"},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.what);
    for (const char* path : {"C:\\lnk\\secret.bin", "C:\\in\\flink.bin", "C:\\LNK\\cred.txt"})
      EXPECT_EQ(r.send(*this, path), r.refused) << path;
    for (const char* path : {"C:\\inlink\\secret.bin", "c:\\IN\\Cred.TXT"})
      EXPECT_NE(r.send(*this, path), r.refused) << path;
  }
  const std::string picture = Base64Encode(reinterpret_cast<const std::uint8_t*>("pic"), 3);
  const struct {
    const char* what;
    std::function<std::string(PagePaths&, const std::string& folder)> send;
    std::string refused, written;
  } writers[] = {
      {"145",
       [&](PagePaths& t, const std::string& f) {
         Json::Value d;
         d["imgPath"] = f;
         d["imgName"] = "x";
         d["type"] = "jpg";
         d["imgData"] = picture;
         return t.Send(145, 0, d);
       },
       "-1", "-1"},
      {"139/764",
       [](PagePaths& t, const std::string& f) {
         Json::Value d;
         d["data"]["filePath"] = f;
         d["data"]["fileName"] = "x.jpg";
         d["data"]["info"].append("pic");
         return t.Send(139, 764, d);
       },
       "{\"Code\":0}\n", "{\"Code\":1}\n"},
      {"139/140",
       [](PagePaths& t, const std::string& f) {
         Json::Value d, entry;
         entry["fileName"] = "x.jpg";
         entry["Channel"] = 1;
         for (char c : std::string("pic")) entry["Info"].append(c);
         d["data"]["filePath"] = f;
         d["data"]["Param"].append(entry);
         return t.Send(139, 140, d);
       },
       "{\"Failed\":[1],\"Success\":[]}\n", "{\"Failed\":[],\"Success\":[1]}\n"},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.what);
    for (const char* folder : {"C:\\lnk", "C:\\Lnk\\sub"}) EXPECT_EQ(w.send(*this, folder), w.refused) << folder;
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(Host("")), {}).size(), 2u) << "nothing outside";
    for (const auto& [folder, file] : {std::pair{"C:\\inlink", "in/x.jpg"}, std::pair{"C:\\OUT", "out/x.jpg"}}) {
      EXPECT_EQ(w.send(*this, folder), w.written) << folder;
      EXPECT_EQ(Bytes(drive.Host(file)), "pic") << folder;
      fs::remove(drive.Host(file));
    }
  }
  EXPECT_EQ(Bytes(Host("secret.bin")), std::string(6000, 's'));
}

// A pane list longer than the panes a view can hold is answered at once,
// as a command without the list.
TEST_F(PagePaths, OverlongPaneListsAreRefusedAtOnce) {
  Json::Value d;
  for (int i = 0; i < 257; ++i) d["chArr"].append(0);
  d["Record"] = false;
  EXPECT_EQ(Send(5, 9, d), "{\"Code\":1,\"Data\":\"null\"}\n");
  EXPECT_EQ(Send(5, 10, d), "{\"Code\":1,\"Data\":\"null\"}\n");
  d["chnArr"] = d["chArr"];
  EXPECT_EQ(Send(75, 77, d), "-1");
  EXPECT_EQ(Send(75, 9, d), "-1");
}

}  // namespace
