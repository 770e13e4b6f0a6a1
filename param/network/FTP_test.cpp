// The FTP page: the block and its one item record, the upload folder's
// written width, the optional fields and the refusals of the current read.
#include <gtest/gtest.h>

#include "param/network/NetTestSupport.h"

using namespace nettest;

namespace {

// Sized leaves 8800 in the first word, which a later test expects back unchanged. The optional
// fields and the 32 switches start non-zero, so that a kept value and a cleared one can be told
// apart.
Bytes FtpBlock() {
  Bytes r = Sized(8800);
  PutText(r, 4, 16, "10.0.0.2");
  std::fill(r.begin() + 160, r.begin() + 288, 'o');  // a folder of 128 bytes
  r[8775] = 2;                                       // file mode
  PutText(r, 8776, 16, "name");
  r[8792] = 3;  // photo size
  for (int k = 0; k < 32; ++k) r[8742 + k] = 1;
  return r;
}

// Bytes from 4 on hold seed plus offset, so byte 9 is 0x19 for seed 0x10 and 0x49 for 0x40, which
// tells the two items apart.
Bytes FtpItem(uint8_t seed) {
  Bytes r = Sized(12);
  for (size_t k = 4; k < 12; ++k) r[k] = static_cast<uint8_t>(seed + k);
  return r;
}

// The device delivers two items and the page copies each over the one before, so the 0x40 item is
// the one held.
struct FtpDevice : NetDevice {
  FtpDevice() : NetDevice(549, Params({Block(549, FtpBlock(), {FtpItem(0x10), FtpItem(0x40)})})) {}
  Json::Value Read() {
    PageAnswer answer = page->Query(sim->Call(), 0);
    EXPECT_TRUE(answer.Ok());
    return answer.Value();
  }
  // Reads first, because Set refuses when no block is held. Gives back the last write, or an empty
  // one if nothing was sent.
  KxNetTestWrite Write(const std::string& set) {
    Read();
    EXPECT_EQ(page->Set(sim->Call(), J(set)), ParamResultDone) << set;
    std::vector<KxNetTestWrite> writes = KxNetTestWrites();
    return writes.empty() ? KxNetTestWrite() : writes.back();
  }
};

TEST(FTP, TheFolderIsWrittenOverNinetySixBytesAndReadsBackAsWritten) {
  FtpDevice d;
  EXPECT_EQ(d.Read()["FilePath"].asString(), std::string(128, 'o'));
  const std::string path(100, 'p');
  KxNetTestWrite w = d.Write(R"({"FilePath":")" + path + "\"}");
  EXPECT_EQ(TextAt(w.whole, 160, 128), path.substr(0, 96));
  // The field starts at 160 and 96 bytes are written, so 256 to 287 is its tail. It held 'o'
  // before and must now be zero.
  EXPECT_EQ(Bytes(w.whole.begin() + 256, w.whole.begin() + 288), Bytes(32, 0));
  EXPECT_EQ(d.Read()["FilePath"].asString(), path.substr(0, 96));
}

TEST(FTP, OptionalFieldsKeepAndTheItemGoesBackAsLastDelivered) {
  FtpDevice d;
  EXPECT_EQ(d.Read()["ReqTypeMask"].asInt(), 0x40 + 9);
  KxNetTestWrite w = d.Write(R"({"ReqTypeMask":5,"UseFtp":1})");
  const Bytes block = FtpBlock();
  EXPECT_EQ(w.whole[8775], 2);
  EXPECT_EQ(TextAt(w.whole, 8776, 16), "name");
  EXPECT_EQ(w.whole[8792], 3);
  EXPECT_EQ(Bytes(w.whole.begin() + 8742, w.whole.begin() + 8774), Bytes(32, 0));  // no "NormalVideoSwitch"
  EXPECT_EQ(TextAt(w.whole, 4, 16), "");                                           // every text is written
  EXPECT_EQ(le::U32(w.whole.data(), w.whole.size(), 0), 8800u);                    // the first word as delivered
  ASSERT_EQ(w.items.size(), 1u);
  Bytes item = FtpItem(0x40);
  item[9] = 5;
  EXPECT_EQ(w.items[0], item);
  // An empty "FileName" still counts as given and clears the text, whereas leaving the key out
  // kept "name" above.
  w = d.Write(R"({"FileMode":7,"FileName":"","PhotoSize":1})");
  EXPECT_EQ(w.whole[8775], 7);
  EXPECT_EQ(TextAt(w.whole, 8776, 16), "");
  EXPECT_EQ(w.whole[8792], 1);
}

TEST(FTP, OnlyTheCurrentReadAnswersNoRight) {
  FtpDevice d;
  KxNetTestInjectPartial("KxNetQueryParam", 1, 2);
  EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), "no_right");
  KxNetTestInjectPartial("KxNetQueryDefaultParam", 1, 2);
  EXPECT_EQ(d.page->Query(d.Call(), 1).Value()["FtpIpAddr"].asString(), "10.0.0.2");
  KxNetTestInjectResult("KxNetQueryParam", 0);
  EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), "err");
  // The defaults read before had left a block held; Query drops it before asking the device, so
  // the failed read leaves nothing to write.
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"UseFtp":1})")), ParamResultFailed);  // nothing held after a failed read
  d.Read();
  // Each password field is 64 bytes: 65 characters are refused, while 64 fill it exactly and pass.
  // The refused write changes only a copy, so the next one needs no new read.
  for (const char* bad : {R"({"FtpLoginPwd":")", R"({"PrivateKeyPwd":")", R"({"CertPwd":")"}) {
    EXPECT_EQ(d.page->Set(d.Call(), J(bad + std::string(65, 'k') + "\"}")), ParamResultFailed);
    EXPECT_EQ(d.page->Set(d.Call(), J(bad + std::string(64, 'k') + "\"}")), ParamResultDone);
  }
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"PrivateKey":")" + std::string(4097, 'k') + "\"}")), ParamResultFailed);
  // Both -1 and 4294967295 are stored as the same 32 bits, 0xFFFFFFFF.
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"FtpPort":-1,"SendFileSize":4294967295})")), ParamResultDone);
  const Bytes block = WrittenBlock(549);
  EXPECT_EQ(le::U32(block.data(), block.size(), 148), 0xFFFFFFFFu);
  EXPECT_EQ(le::U32(block.data(), block.size(), 156), 0xFFFFFFFFu);
}

}  // namespace
