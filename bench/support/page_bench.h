// A page benchmark in the real shell: one window on the shell's local asset scheme showing a
// page of the benchmark's own, the application's handler of the benchmark, and beside the
// shell's bridge a bare WebKit message handler "bare" on the same web view, so that the page
// can time the shell against the bare platform in one run. The page hands its figures to the
// handler under "bench_result", which prints them and ends the program.
// Needs a display (run it inside tests/support/harness.sh or under xvfb-run).
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/shell/api/app.h"
#include "platform/shell/api/invoke.h"

namespace orvik::bench {

struct PageBench {
  // The body of the page's timing script, run once the page has loaded with the bare handler
  // in place, with `ipc` (the shell's command interface), `bare` (the bare handler),
  // batch(fn, calls) (microseconds per call of `calls` sequential calls) and median(xs) at hand;
  // it ends by invoking "bench_result". Whatever it throws is reported
  // as the result's "error". The page is orvik-asset://localhost/bench.html.
  std::string_view script;
  std::vector<std::string> keys;           // command keys the page may call (besides bench_result)
  shell::CommandHandler handler;           // the benchmark's commands
  std::function<void(shell::App&)> setup;  // extra set-up before the window opens
  // Answers one message of window.webkit.messageHandlers.bare.
  gboolean (*bare)(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer);
  // Prints the page's figures (never called for an "error").
  std::function<void(const shell::Json&)> print;
};

// Runs the page until it reports; the process's exit status.
int run_page_bench(PageBench bench);

// A bare handler that answers every message with null.
gboolean answer_null(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                     gpointer);

}  // namespace orvik::bench
