// Which frames a player lets through as its caller numbers starts and seeks
// and its stream answers them, each stream turning in its own time.
#include "kxplay/SeekGate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Verdict = kxplay::SeekGate::Verdict;

// A step: the caller numbers a move ('a'), or a frame comes: 'm' a new
// start answering `seek`, 'f' a frame after it; with what the gate says.
struct Step {
  char what;
  uint32_t seek = 0;
  Verdict verdict = Verdict::kTake;
};
struct Course {
  const char* name;
  std::vector<Step> steps;
};

TEST(SeekGate, LetsThroughOnlyTheNewestMove) {
  const Course courses[] = {
      {"a start, then a seek",
       {{'a'}, {'m', 1, Verdict::kMove}, {'f', 0, Verdict::kTake}, {'a'}, {'m', 2, Verdict::kMove}}},
      // The old place's frames still come after the seek was numbered.
      {"frames of the place left", {{'a'}, {'m', 1, Verdict::kMove}, {'a'}, {'f', 0, Verdict::kDrop}}},
      // The second seek is numbered before the stream turned to the first.
      {"two seeks, the first answered late",
       {{'a'},
        {'m', 1, Verdict::kMove},
        {'a'},
        {'a'},
        {'m', 2, Verdict::kDrop},
        {'f', 0, Verdict::kDrop},
        {'m', 3, Verdict::kMove},
        {'f', 0, Verdict::kTake}}},
      // A play restarted answers the newest number at once: what comes after
      // is taken, nothing of before.
      {"the first seek never answered", {{'a'}, {'a'}, {'m', 2, Verdict::kMove}, {'f', 0, Verdict::kTake}}},
      // A caller that numbers nothing: every new start is a move.
      {"nothing numbered",
       {{'f', 0, Verdict::kTake}, {'m', 0, Verdict::kMove}, {'f', 0, Verdict::kTake}, {'m', 0, Verdict::kMove}}},
  };
  for (const Course& course : courses) {
    SCOPED_TRACE(course.name);
    kxplay::SeekGate gate;
    uint32_t asked = 0;
    for (size_t i = 0; i < course.steps.size(); ++i) {
      const Step& step = course.steps[i];
      if (step.what == 'a') {
        EXPECT_EQ(++asked, gate.Ask()) << "step " << i;
        continue;
      }
      kxframe::Header h;
      h.kind = kxframe::kVideo;
      h.newStart = step.what == 'm';
      h.seek = step.seek;
      EXPECT_EQ(step.verdict, gate.Take(h)) << "step " << i;
    }
  }
}

}  // namespace
