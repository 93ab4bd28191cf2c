// Round trips of a trivial page command through the shell (invoke -> permission check ->
// command handler -> settled promise) against a bare WebKit script message round trip on the
// same page, in the same run: an object message answered at once with null, as the platform
// offers it. The shell's command runs once on the main thread (as the synchronous commands do)
// and once as a task on the run time's workers, answered from there (as the asynchronous ones
// are). The page times interleaved batches of sequential calls (its clock is coarse); the
// program prints the medians and the ratios.
#include <cstdio>
#include <memory>

#include "bench/support/page_bench.h"
#include "platform/runtime/runtime.h"

namespace {

using namespace orvik;

constexpr std::string_view kScript = R"JS(
  const viaShell = () => ipc.invoke('bench_ping', {n: 1});
  const viaTask = () => ipc.invoke('bench_ping_task', {n: 1});
  const viaBare = () => bare.postMessage({cmd: 'bench_ping', payload: {n: 1}});
  for (const fn of [viaShell, viaTask, viaBare]) await batch(fn, 300);  // warm up
  const shell = [], task = [], raw = [];
  for (let round = 0; round < 25; round++) {  // interleaved, so drift hits all alike
    shell.push(await batch(viaShell, 1000));
    task.push(await batch(viaTask, 1000));
    raw.push(await batch(viaBare, 1000));
  }
  await ipc.invoke('bench_result', {shell_us: median(shell), task_us: median(task), bare_us: median(raw)});
)JS";

}  // namespace

int main() {
  bench::PageBench page;
  page.script = kScript;
  page.keys = {"bench_ping", "bench_ping_task"};
  page.handler = [](shell::Invoke& call) {
    if (call.command == "bench_ping") {
      call.responder.resolve(shell::Json(nullptr));
      return true;
    }
    if (call.command == "bench_ping_task") {
      auto owned = std::make_shared<shell::Invoke>(std::move(call));
      owned->app->runtime().spawn([owned] { owned->responder.resolve(shell::Json(nullptr)); });
      return true;
    }
    return false;
  };
  page.bare = bench::answer_null;
  page.print = [](const shell::Json& r) {
    const double via_shell = r.value("shell_us", 0.0), task = r.value("task_us", 0.0),
                 bare = r.value("bare_us", 0.0);
    std::printf(
        "page round trip, median of 25 batches of 1000 sequential calls (the page clock counts "
        "milliseconds)\n");
    std::printf("  through the shell, answered on the main thread:     %8.1f us\n", via_shell);
    std::printf("  through the shell, answered by a run-time task:     %8.1f us\n", task);
    std::printf("  bare WebKit object message with a null reply:       %8.1f us\n", bare);
    std::printf("  ratio shell / bare:                                 %8.2f\n",
                bare > 0 ? via_shell / bare : 0.0);
    std::printf("  ratio task / shell:                                 %8.2f\n",
                via_shell > 0 ? task / via_shell : 0.0);
  };
  return bench::run_page_bench(std::move(page));
}
