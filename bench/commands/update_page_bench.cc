// End-to-end throughput of an update download: a page on the stub sends a 64 MiB installer in
// 64 chunks of 1 MiB (base64 text of about 1.33 MiB each) to orvik_update_chunk, timed from the
// begin to the last chunk's answer. In the same run and page the same chunks go to
// tts_available, which ignores its arguments: that is what the bridge alone costs to carry them,
// so the difference is the shell's decode, file write and progress event. Three rounds each;
// the medians are printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/harness_env.h"
#include "tests/support/process.h"
#include "tests/support/sandbox.h"
#include "tests/support/stub_client.h"

namespace {

using namespace orvik::e2e;
using namespace std::chrono_literals;

constexpr std::string_view kPage = R"HTML(<!doctype html><title>bench</title><script>
(async () => {
  const ipc = window.__ORVIK_IPC__, MiB = 1 << 20, CHUNKS = 64, ROUNDS = 3;
  const report = (o) => fetch('/__stub/report', {method: 'POST', body: JSON.stringify(o)});
  try {
    const block = new Uint8Array(MiB);
    for (let i = 0; i < MiB; ++i) block[i] = (i * 31 + 7) & 255;
    let s = '';
    for (let i = 0; i < MiB; i += 0x8000) s += String.fromCharCode.apply(null, block.subarray(i, i + 0x8000));
    const chunk = btoa(s);
    let events = 0;
    await ipc.listen('orvik://update-progress', () => { ++events; });
    await ipc.invoke('tts_available', {});
    const update = [], carry = [];
    for (let round = 0; round < ROUNDS; ++round) {
      let t = performance.now();
      await ipc.invoke('orvik_update_begin', {filename: 'bench-installer.deb', total: CHUNKS * MiB});
      for (let i = 0; i < CHUNKS; ++i) await ipc.invoke('orvik_update_chunk', {data: chunk});
      update.push(performance.now() - t);
      t = performance.now();
      for (let i = 0; i < CHUNKS; ++i) await ipc.invoke('tts_available', {data: chunk});
      carry.push(performance.now() - t);
    }
    await new Promise((r) => setTimeout(r, 200));
    report({update, carry, events, mib: CHUNKS});
  } catch (e) {
    report({error: String(e)});
  }
})();
</script>)HTML";

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  if (!in_harness()) {
    std::puts("update_page_bench: runs inside tests/support/harness.sh BUILD_DIR -- ...; skipped");
    return 0;
  }
  auto sandbox = Sandbox::create("update_page_bench");
  if (!sandbox) {
    std::fprintf(stderr, "sandbox: %s\n", sandbox.error().c_str());
    return 1;
  }
  StubClient stub;
  if (auto r = stub.reset(); !r) return std::fprintf(stderr, "stub: %s\n", r.error().c_str()), 1;
  if (auto r = stub.add_page("/app/starlingkeep/bench", kPage); !r)
    return std::fprintf(stderr, "stub: %s\n", r.error().c_str()), 1;
  auto app = Process::start(**sandbox, PROGRAM,
                            {.args = {service_url("/app/starlingkeep/bench")},
                             .env = {{"ORVIK_SHARED_SIGNIN", "0"}, {"LANG", "C.UTF-8"}}});
  if (!app) return std::fprintf(stderr, "program: %s\n", app.error().c_str()), 1;
  auto report = stub.wait_for_report(300s);
  app->kill();
  if (!report) return std::fprintf(stderr, "no report: %s\n", report.error().c_str()), 1;
  const nlohmann::json& r = report->json;
  if (r.contains("error")) return std::fprintf(stderr, "page: %s\n", r["error"].dump().c_str()), 1;

  const double mib = r["mib"].get<double>();
  const double update_ms = median(r["update"].get<std::vector<double>>());
  const double carry_ms = median(r["carry"].get<std::vector<double>>());
  std::printf("installer of %.0f MiB in 1 MiB chunks, median of %zu rounds\n", mib,
              r["update"].size());
  std::printf("  update download (begin + chunks):  %8.1f ms  %7.1f MiB/s\n", update_ms,
              mib / (update_ms / 1000));
  std::printf("  bridge alone (same chunks carried): %8.1f ms  %7.1f MiB/s\n", carry_ms,
              mib / (carry_ms / 1000));
  std::printf("  update / bridge time: %.2f; progress events seen: %d\n", update_ms / carry_ms,
              r["events"].get<int>());
  return 0;
}
