// A recorded second's memory goes back to the system when it is let go, also
// at the process's mapping limit (vm.max_map_count), where the system
// refuses new mappings and the cut of one out of a merged mapping.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include "kxnet/MappedSecond.h"

namespace {

const uintptr_t kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));

// Ten frames of 64 KiB, every page of them written.
kxnet::EncodedLoop Loop() {
  kxnet::EncodedLoop loop;
  for (int i = 0; i < 10; ++i) {
    loop.frames.emplace_back(64 << 10, static_cast<uint8_t>(i + 1));
    loop.key.push_back(i == 0);
  }
  return loop;
}

// The whole pages of the second's frames that hold memory: an address the
// process no longer maps holds none.
size_t ResidentPages(uintptr_t begin, uintptr_t end) {
  size_t resident = 0;
  for (uintptr_t page = (begin + kPage - 1) / kPage * kPage; page + kPage <= end; page += kPage) {
    unsigned char in = 0;
    if (mincore(reinterpret_cast<void*>(page), kPage, &in) == 0 && (in & 1)) ++resident;
  }
  return resident;
}

struct Range {
  uintptr_t begin = 0, end = 0;
};
Range FramesOf(const kxnet::MappedSecond& second) {
  const auto begin = reinterpret_cast<uintptr_t>(second.Frame(0).data());
  return {begin, begin + second.Bytes()};
}

// What the system answers at the limit: no new mapping, and no cut.
void* Refuse(size_t) {
  errno = ENOMEM;
  return MAP_FAILED;
}
std::vector<std::pair<void*, size_t>> g_kept;  // mappings the refused cuts left
int RefuseCut(void* base, size_t length) {
  g_kept.emplace_back(base, length);
  errno = ENOMEM;
  return -1;
}

class MappedSeconds : public testing::Test {
 protected:
  void TearDown() override {
    kxnet::SetPageCalls(nullptr);
    for (auto [base, length] : g_kept) munmap(base, length);
    g_kept.clear();
  }
  // Lets `second` go and says how many pages of its frames hold memory after.
  static size_t LeftAfterRelease(std::shared_ptr<const kxnet::MappedSecond> second) {
    const Range frames = FramesOf(*second);
    EXPECT_GT(ResidentPages(frames.begin, frames.end), 100u) << "the copy wrote its pages";
    second.reset();
    return ResidentPages(frames.begin, frames.end);
  }
};

// The system refuses to unmap a second (cut out of a merged mapping): its
// pages are released all the same, and only the addresses stay.
TEST_F(MappedSeconds, GiveTheirPagesBackWhenTheUnmapIsRefused) {
  kxnet::PageCalls calls = kxnet::SystemPageCalls();
  calls.unmap = &RefuseCut;
  kxnet::SetPageCalls(&calls);
  auto second = kxnet::MappedSecond::Map(Loop());
  ASSERT_TRUE(second);
  EXPECT_EQ(0u, LeftAfterRelease(std::move(second)));
  EXPECT_EQ(1u, g_kept.size()) << "the unmap was tried";
}

// No mapping to be had: the second is copied into the heap, and when it
// goes, the heap keeps the block for reuse but its pages go back. The
// allocator is held, as at the limit, to its heap (its own mappings for
// large blocks fail there too) and from trimming the heap's top.
TEST_F(MappedSeconds, KeptInTheHeapGiveTheirPagesBackWhenFreed) {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  kxnet::PageCalls calls = kxnet::SystemPageCalls();
  calls.map = &Refuse;
  kxnet::SetPageCalls(&calls);
  const kxnet::EncodedLoop loop = Loop();
  auto second = kxnet::MappedSecond::Map(loop);
  ASSERT_TRUE(second);
  EXPECT_EQ(loop.frames[3], std::vector<uint8_t>(second->Frame(3).begin(), second->Frame(3).end()));
  EXPECT_EQ(0u, LeftAfterRelease(std::move(second)));
  mallopt(M_MMAP_MAX, 65536);
  mallopt(M_TRIM_THRESHOLD, 128 << 10);
}

}  // namespace
