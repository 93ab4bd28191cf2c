// Process start to the main window's first load finished (the page's load event, reported to
// the stub service), for the shell and for a bare WebKitGTK window on the same page, in the
// same run. The ratio of the two means is printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <expected>
#include <memory>
#include <string>

#include "tests/support/harness_env.h"
#include "tests/support/process.h"
#include "tests/support/sandbox.h"
#include "tests/support/stub_client.h"

namespace {

using namespace orvik::e2e;
using namespace std::chrono_literals;

constexpr std::string_view kPanel = "/app/starlingkeep";
constexpr std::string_view kPage =
    "<!doctype html><title>bench</title><p>bench</p><script>"
    "addEventListener('load', function () { fetch('/__stub/report', {method: 'POST', body: "
    "'loaded'}); });"
    "</script>";

struct Shared {
  StubClient stub;
  std::unique_ptr<Sandbox> sandbox;
  std::size_t reports = 0;
  double shell_seconds = 0, bare_seconds = 0;
  int shell_runs = 0, bare_runs = 0;
};

Shared& shared() {
  static Shared s;
  return s;
}

std::string start_address() {
  return service_url(std::string(kPanel) + "?standalone=1&sv=1.0.0.17");
}

// Starts the program on the page and gives the seconds until the page reported its load.
std::expected<double, std::string> launch_once(const std::string& program) {
  Shared& s = shared();
  const auto started = std::chrono::steady_clock::now();
  auto process = Process::start(*s.sandbox, program,
                                {.args = {start_address()}, .env = {{"LANG", "en_US.UTF-8"}}});
  if (!process) return std::unexpected(process.error());
  auto report = s.stub.wait_for_report(60s, s.reports);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!report) return std::unexpected(report.error());
  ++s.reports;
  process->kill();
  return seconds;
}

void measure(benchmark::State& state, const std::string& program, double& total, int& runs) {
  if (!shared().sandbox) {
    state.SkipWithError("runs inside tests/support/harness.sh");
    return;
  }
  for (auto _ : state) {
    const auto seconds = launch_once(program);
    if (!seconds) {
      state.SkipWithError(seconds.error().c_str());
      return;
    }
    state.SetIterationTime(*seconds);
    total += *seconds;
    ++runs;
  }
}

void BM_BareWebKitWindowToFirstLoad(benchmark::State& state) {
  measure(state, BARE_WINDOW, shared().bare_seconds, shared().bare_runs);
}
void BM_ShellToFirstLoad(benchmark::State& state) {
  measure(state, PROGRAM, shared().shell_seconds, shared().shell_runs);
}
BENCHMARK(BM_BareWebKitWindowToFirstLoad)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
BENCHMARK(BM_ShellToFirstLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Shared& s = shared();
  if (in_harness()) {
    if (auto reset = s.stub.reset(); !reset)
      std::fprintf(stderr, "stub: %s\n", reset.error().c_str());
    if (auto page = s.stub.add_page(kPanel, kPage); !page)
      std::fprintf(stderr, "stub: %s\n", page.error().c_str());
    if (auto sandbox = Sandbox::create("startup-bench", {.secret_service = SecretService::Harness}))
      s.sandbox = std::move(*sandbox);
    else
      std::fprintf(stderr, "sandbox: %s\n", sandbox.error().c_str());
  }
  // One untimed start of each first, so that neither pays alone for cold caches (fonts, the
  // web process's libraries, the data folders).
  if (s.sandbox) {
    for (const char* program : {BARE_WINDOW, PROGRAM})
      if (auto warm = launch_once(program); !warm)
        std::fprintf(stderr, "warm-up: %s\n", warm.error().c_str());
  }
  benchmark::RunSpecifiedBenchmarks();
  if (s.shell_runs > 0 && s.bare_runs > 0) {
    const double shell = s.shell_seconds / s.shell_runs * 1000,
                 bare = s.bare_seconds / s.bare_runs * 1000;
    std::printf("start to first load: shell %.0f ms, bare WebKitGTK %.0f ms, ratio %.2f\n", shell,
                bare, shell / bare);
  }
  benchmark::Shutdown();
  return 0;
}
