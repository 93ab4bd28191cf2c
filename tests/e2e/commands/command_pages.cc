// Test pages for the command tests.
#include "tests/e2e/commands/command_pages.h"

namespace orvik::e2e {
namespace {

constexpr std::string_view kPrelude = R"JS(
const ipc = window.__ORVIK_IPC__;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
function report(o) {
  return fetch('/__stub/report', {method: 'POST', body: JSON.stringify(o)});
}
async function call(cmd, args) {
  try {
    return {ok: true, value: await ipc.invoke(cmd, args === undefined ? {} : args)};
  } catch (e) {
    return {ok: false, error: String(e)};
  }
}
async function waitGo(name) {
  for (;;) {
    try {
      const r = await fetch('/app/go/' + name, {cache: 'no-store'});
      if (r.ok) return;
    } catch (e) {}
    await sleep(50);
  }
}
)JS";

}  // namespace

std::string command_page(std::string_view body) {
  std::string html =
      "<!doctype html><html><head><meta charset=\"utf-8\"><title>t</title></head>"
      "<body><script>";
  html += kPrelude;
  html += "(async () => {\ntry {\n";
  html += body;
  html +=
      "\n} catch (e) { report({crashed: String(e && e.stack || e)}); "
      "}\n})();\n</script></body></html>";
  return html;
}

std::expected<void, std::string> go(StubClient& stub, std::string_view name) {
  return stub.add_page("/app/go/" + std::string(name), "go");
}

}  // namespace orvik::e2e
