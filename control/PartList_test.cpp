#include "control/PartList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A part that writes what happens to it.
struct Toy {
  Toy(Log& log, std::string name) : log(log), name(std::move(name)) { log.push_back("build " + this->name); }
  ~Toy() {
    log.push_back("delete " + name);
    if (onDelete) onDelete();
  }
  Log& log;
  std::string name;
  std::function<void()> onDelete;
  RECT client{};
  int escapes = 0;
  HWND owner = nullptr;
};

constexpr PartSteps<Toy> kEveryStep{
    .stop = [](Toy& toy) { toy.log.push_back("stop " + toy.name); },
    .resize = [](Toy& toy, const RECT& client) { toy.client = client; },
    .escape =
        [](Toy& toy) {
          toy.log.push_back("escape " + toy.name);
          ++toy.escapes;
        },
    .window = [](Toy& toy, HWND owner) { toy.owner = owner; },
};

struct Owner {
  explicit Owner(Log& log) : query(log, "query") {
    parts.Add(query, {.stop = kEveryStep.stop});
    parts.Add(worker, std::make_unique<Toy>(log, "worker"), {.stop = kEveryStep.stop, .escape = kEveryStep.escape});
    parts.Add(plain, std::make_unique<Toy>(log, "plain"));
    parts.Add(view, std::make_unique<Toy>(log, "view"), kEveryStep);
  }
  Toy query;  // in place
  std::unique_ptr<Toy> worker, plain, view;
  PartList parts;  // last: it goes first
};

TEST(PartList, TearDownStopsEveryPartThenDeletesInReverseOfConstruction) {
  Log log;
  Owner owner(log);
  owner.parts.TearDown();
  EXPECT_EQ(log, (Log{"build query", "build worker", "build plain", "build view",  //
                      "stop view", "stop worker", "stop query",                    //
                      "delete view", "delete plain", "delete worker"}));
  EXPECT_EQ(owner.worker, nullptr);
  EXPECT_EQ(owner.plain, nullptr);
  EXPECT_EQ(owner.view, nullptr);
  // A second teardown stops what lives in place again and deletes nothing.
  log.clear();
  owner.parts.TearDown();
  EXPECT_EQ(log, Log{"stop query"});
}

TEST(PartList, TheOwnerGoingTearsItsPartsDown) {
  Log log;
  { Owner owner(log); }
  EXPECT_EQ(log, (Log{"build query", "build worker", "build plain", "build view", "stop view", "stop worker",
                      "stop query", "delete view", "delete plain", "delete worker", "delete query"}));
}

TEST(PartList, ResizeEscapeAndWindowReachThePartsThatTakeThem) {
  Log log;
  Owner owner(log);
  owner.parts.Resize(RECT{0, 0, 640, 360});
  owner.parts.Escape();
  const HWND window = reinterpret_cast<HWND>(0x1234);
  owner.parts.WindowCreated(window);
  EXPECT_EQ(owner.view->client, (RECT{0, 0, 640, 360}));
  EXPECT_EQ(owner.view->owner, window);
  EXPECT_EQ(owner.worker->client, RECT{});
  EXPECT_EQ(owner.worker->owner, nullptr);
  for (const Toy* toy : {&owner.query, owner.worker.get(), owner.plain.get(), owner.view.get()})
    EXPECT_EQ(toy->escapes, toy == owner.plain.get() || toy == &owner.query ? 0 : 1) << toy->name;
  // After the teardown only the part in place is left, and it takes neither.
  owner.parts.TearDown();
  log.clear();
  owner.parts.Resize(RECT{0, 0, 1, 1});
  owner.parts.Escape();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(owner.query.client, RECT{});
}

// A part that calls back into the list while it goes (a window telling its
// owner, say) reaches only the parts that are still there.
TEST(PartList, APartGoingReachesNoPartThatWentBefore) {
  Log log;
  Owner owner(log);
  owner.plain->onDelete = [&] { owner.parts.Escape(); };
  owner.parts.TearDown();
  const Log tail(log.end() - 4, log.end());
  EXPECT_EQ(tail, (Log{"delete view", "delete plain", "escape worker", "delete worker"}));
}

}  // namespace
