// The permission check of one page command, as the bridge runs it on every call: an allowed
// call (the main window on the start address) and a refused one (a key not in the set). A
// counting operator new shows the check allocates nothing; "allocs/check" must read 0. Also
// the one-time build of the whole context, for scale.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "context/asset_store.h"
#include "context/generate_context.h"
#include "orvik/build_settings.h"
#include "platform/shell/bridge/permission_check.h"

namespace {
std::atomic<std::size_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using orvik::shell::acl::CallSite;

const orvik::shell::AppContext& context() {
  static const orvik::shell::AppContext c =
      orvik::context::generate_context(orvik::context::make_asset_store());
  return c;
}

void run_check(benchmark::State& state, std::string_view key, bool expect_allowed) {
  const auto& set = context().permissions.resolved;
  auto page = orvik::url::parse("https://" + std::string(orvik::build::kServiceHost) +
                                "/app/starlingkeep?standalone=1&sv=1.0.0.17");
  if (!page) {
    state.SkipWithError("start address does not parse");
    return;
  }
  CallSite call{
      .key = key, .window_label = "main", .webview_label = "main", .local = false, .url = &*page};
  if (orvik::shell::bridge::check_call(set, call).has_value() != expect_allowed) {
    state.SkipWithError("unexpected decision");
    return;
  }
  std::size_t before = g_allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    auto grant = orvik::shell::bridge::check_call(set, call);
    benchmark::DoNotOptimize(grant);
  }
  std::size_t allocations = g_allocations.load(std::memory_order_relaxed) - before;
  state.counters["allocs/check"] = benchmark::Counter(static_cast<double>(allocations) /
                                                      static_cast<double>(state.iterations()));
}

void BM_CheckAllowed(benchmark::State& state) { run_check(state, "orvik_window_ctl", true); }
void BM_CheckRefused(benchmark::State& state) { run_check(state, "plugin:window|close", false); }

// The one-time cost at start-up: the whole record, with the resolution of 112 keys.
void BM_GenerateContext(benchmark::State& state) {
  for (auto _ : state) {
    auto c = orvik::context::generate_context(orvik::context::make_asset_store());
    benchmark::DoNotOptimize(c);
  }
}

BENCHMARK(BM_CheckAllowed);
BENCHMARK(BM_CheckRefused);
BENCHMARK(BM_GenerateContext)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
