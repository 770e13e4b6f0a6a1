// Composition of a 1920 x 1080 window tree of 64 panes into one image,
// against the bare cairo work of painting the same 64 pane pictures at the
// same places: the price of the tree walk, the locks and the clipping. The
// baseline runs first; the composition reports ratio (its CPU time per image
// over the baseline's: the machine's load moves wall time more).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <vector>

#include "bench/BenchSupport.h"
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

double g_baseSeconds = 0;  // the baseline's time per image

// The baseline: each pane's pixels painted straight onto the image.
void BM_BareBlit(benchmark::State& state) {
  Tree& t = TheTree();
  std::vector<cairo_surface_t*> sources;
  for (int i = 0; i < 64; ++i) {
    WindowPixels px(t.panes[i]);
    sources.push_back(cairo_surface_reference(px.Surface()));
    px.KeepUnchanged();
  }
  const double start = kxbench::ThreadCpu();
  for (auto _ : state) {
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
  g_baseSeconds = (kxbench::ThreadCpu() - start) / static_cast<double>(state.iterations());
  for (auto* s : sources) cairo_surface_destroy(s);
}
BENCHMARK(BM_BareBlit)->Unit(benchmark::kMicrosecond);

void BM_ComposeTree(benchmark::State& state) {
  Tree& t = TheTree();
  const double start = kxbench::ThreadCpu();
  for (auto _ : state) {
    ComposeWindowInto(t.root, t.target);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(t.target));
  }
  const double perImage = (kxbench::ThreadCpu() - start) / static_cast<double>(state.iterations());
  if (g_baseSeconds > 0) state.counters["ratio"] = perImage / g_baseSeconds;
}
BENCHMARK(BM_ComposeTree)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
