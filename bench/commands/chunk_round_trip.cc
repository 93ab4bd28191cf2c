// One 1 MiB update chunk from a page, end to end: the page sends the base64 text of a MiB
// (about 1.4 MB) to orvik_update_chunk, which the shell's dispatcher decodes and appends to the
// download file, and the page has the answer. In the same run and page, the bare platform
// carries the same text to native code, which reads it (jsc_value_to_string) and answers null.
// The page times interleaved rounds; the program prints the medians, the throughputs and their
// ratio. Needs a display (run it inside tests/support/harness.sh or under xvfb-run).
#include <cstdio>
#include <memory>

#include "bench/support/page_bench.h"
#include "src/main/command_handler.h"
#include "src/main/start_address.h"

namespace {

using namespace orvik;

constexpr std::string_view kScript = R"JS(
  const MiB = 1 << 20, CALLS = 8;
  const block = new Uint8Array(MiB);
  for (let i = 0; i < MiB; ++i) block[i] = (i * 31 + 7) & 255;
  let s = '';
  for (let i = 0; i < MiB; i += 0x8000) s += String.fromCharCode.apply(null, block.subarray(i, i + 0x8000));
  const chunk = btoa(s);
  const viaShell = () => ipc.invoke('orvik_update_chunk', {data: chunk});
  const viaBare = () => bare.postMessage(chunk);
  const begin = () => ipc.invoke('orvik_update_begin', {filename: 'bench-chunks.deb'});
  await begin();
  await batch(viaShell, 4); await batch(viaBare, 4);  // warm up
  const shell = [], raw = [];
  for (let round = 0; round < 15; round++) {
    await begin();  // the file starts empty again
    shell.push(await batch(viaShell, CALLS));
    raw.push(await batch(viaBare, CALLS));
  }
  const check = await ipc.invoke('orvik_update_chunk', {data: chunk});
  await ipc.invoke('bench_result', {shell_us: median(shell), bare_us: median(raw),
                                    text_bytes: chunk.length, received: check});
)JS";

}  // namespace

int main() {
  bench::PageBench page;
  page.script = kScript;
  page.keys = {"orvik_update_begin", "orvik_update_chunk"};
  static main::DesktopState desktop(main::builtin_start_address());
  page.handler = [](shell::Invoke& call) { return main::command_handler(desktop, call); };
  page.bare = [](WebKitUserContentManager* content, JSCValue* value,
                 WebKitScriptMessageReply* reply, gpointer data) -> gboolean {
    g_autofree gchar* text = jsc_value_to_string(value);
    return bench::answer_null(content, value, reply, data);
  };
  page.print = [](const shell::Json& r) {
    const double via_shell = r.value("shell_us", 0.0), bare = r.value("bare_us", 0.0);
    const double mib = 1.0, text_mb = r.value("text_bytes", 0.0) / 1e6;
    std::printf(
        "1 MiB update chunk (%.2f MB of base64 text) from a page, median of 15 rounds of 8 calls\n",
        text_mb);
    std::printf("  orvik_update_chunk, decoded and written:   %8.0f us  %6.1f MiB/s\n", via_shell,
                via_shell > 0 ? mib * 1e6 / via_shell : 0.0);
    std::printf("  bare WebKit, the text read in native code: %8.0f us  %6.1f MiB/s\n", bare,
                bare > 0 ? mib * 1e6 / bare : 0.0);
    std::printf("  ratio of throughputs shell / bare:         %8.2f\n",
                via_shell > 0 ? bare / via_shell : 0.0);
    std::printf("  (the last chunk's answer: %s)\n",
                r.value("received", shell::Json()).dump().c_str());
  };
  return bench::run_page_bench(std::move(page));
}
