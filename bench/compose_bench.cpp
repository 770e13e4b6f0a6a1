// Composition of a 1920 x 1080 window tree of 64 panes into one image,
// against the bare cairo work of painting the same 64 pane pictures at the
// same places: the price of the tree walk, the locks and the clipping. The
// two run in alternating slices (bench/Slices.h); the composition reports
// ratio (its thread's CPU time per image over the baseline's: the machine's
// load moves wall time more).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <vector>

#include "bench/Slices.h"
#include "platform/Drawing.h"
#include "platform/Window.h"
#include "video/PaneLayout.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct Tree {
  HWND root = nullptr;
  std::vector<HWND> panes;
  std::vector<RECT> rects;
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);

  Tree() {
    WindowParams p;
    p.rect = {0, 0, kWidth, kHeight};
    root = CreatePlatformWindow(p, nullptr);
    rects.resize(64);
    CalcSplitLayout(rects.data(), 0, RECT{2, 2, kWidth - 2, kHeight - 2}, 64, 2, 0);
    for (int i = 0; i < 64; ++i) {
      WindowParams c;
      c.parent = root;
      c.rect = rects[i];
      panes.push_back(CreatePlatformWindow(c, nullptr));
    }
    PumpMessages();
    Fill(root, 0x202020);
    for (int i = 0; i < 64; ++i) Fill(panes[i], 0x010101u * static_cast<std::uint32_t>(i * 3));
  }
  ~Tree() {
    DestroyWindow(root);
    cairo_surface_destroy(target);
  }
  static void Fill(HWND hwnd, std::uint32_t value) {
    WindowPixels px(hwnd);
    for (int y = 0; y < px.Height(); ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(px.Data() + y * px.Stride());
      std::fill(row, row + px.Width(), value);
    }
  }
};

Tree& TheTree() {
  static Tree tree;
  return tree;
}

// The baseline: each pane's pixels painted straight onto the image.
struct BareBlit {
  explicit BareBlit(Tree& tree) : t(tree) {
    for (int i = 0; i < 64; ++i) {
      WindowPixels px(t.panes[i]);
      sources.push_back(cairo_surface_reference(px.Surface()));
      px.KeepUnchanged();
    }
  }
  BareBlit(const BareBlit&) = delete;
  BareBlit& operator=(const BareBlit&) = delete;
  ~BareBlit() {
    for (auto* s : sources) cairo_surface_destroy(s);
  }
  void operator()() {
    cairo_t* cr = cairo_create(t.target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (int i = 0; i < 64; ++i) {
      const RECT& r = t.rects[i];
      cairo_set_source_surface(cr, sources[i], r.left, r.top);
      cairo_rectangle(cr, r.left, r.top, RectWidth(r), RectHeight(r));
      cairo_fill(cr);
    }
    cairo_destroy(cr);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(t.target));
  }
  Tree& t;
  std::vector<cairo_surface_t*> sources;
};

void BM_ComposeTree(benchmark::State& state) {
  Tree& t = TheTree();
  BareBlit bare(t);
  for (auto _ : state) {
    const std::vector<kxbench::Tally> sums = kxbench::Alternate({
        [&] {
          return kxbench::Repeat(
              [&] {
                ComposeWindowInto(t.root, t.target);
                benchmark::DoNotOptimize(cairo_image_surface_get_data(t.target));
              },
              kxbench::SliceSeconds());
        },
        [&] { return kxbench::Repeat([&] { bare(); }, kxbench::SliceSeconds()); },
    });
    state.SetIterationTime(sums[0].cpu);
    state.counters["images"] = sums[0].done;
    state.counters["us_per_image"] = 1e6 * sums[0].CpuPer();
    state.counters["base_us_per_image"] = 1e6 * sums[1].CpuPer();
    state.counters["ratio"] = kxbench::CpuRatio(sums[0], sums[1]);
  }
}
BENCHMARK(BM_ComposeTree)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
