// Round trip of a trivial page command through the shell (invoke -> permission check ->
// command handler -> settled promise) against a bare WebKit script-message round trip
// (postMessage with reply, answered at once) on the same page, in the same run. The page times
// batches of sequential calls (its clock is coarse) and the program prints the medians and
// their ratio.
// Needs a display (run it inside tests/support/harness.sh or under xvfb-run).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/shell/api/bridge.h"
#include "platform/shell/gtk/builder.h"

namespace {

using namespace orvik;

constexpr const char* kPage = R"HTML(<!doctype html><html><body><script>
const bare = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.bare;
async function batch(fn, calls) {
  const start = performance.now();
  for (let i = 0; i < calls; i++) await fn();
  return (performance.now() - start) * 1000 / calls;  // microseconds per call
}
function median(xs) { xs.sort((a, b) => a - b); return xs[xs.length >> 1]; }
window.addEventListener('load', async () => {
  if (!bare) return;  // the first load, before the bare handler was added
  const ipc = window.__ORVIK_IPC__;
  const viaShell = () => ipc.invoke('bench_ping', {n: 1});
  const viaBare = () => bare.postMessage({cmd: 'bench_ping', payload: {n: 1}});
  await batch(viaShell, 200); await batch(viaBare, 200);  // warm up
  const shell = [], raw = [];
  for (let round = 0; round < 25; round++) {  // interleaved, so drift hits both alike
    shell.push(await batch(viaShell, 1000));
    raw.push(await batch(viaBare, 1000));
  }
  await ipc.invoke('bench_result', {shell_us: median(shell), bare_us: median(raw)});
});
</script></body></html>)HTML";

class BenchAssets : public shell::AssetStore {
 public:
  void setup() override {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    if (key != "/bench.html") return std::nullopt;
    std::string_view page(kPage);
    return std::vector<std::uint8_t>(page.begin(), page.end());
  }
  std::vector<std::pair<std::string, std::span<const std::uint8_t>>> entries() const override {
    return {};
  }
  std::vector<std::string> csp_hashes(std::string_view) const override { return {}; }
};

shell::acl::ResolvedSet bench_permissions() {
  shell::acl::ResolvedSet set;
  for (const char* key : {"bench_ping", "bench_result"}) {
    shell::acl::ResolvedEntry entry;
    entry.local = true;
    entry.windows.emplace_back("main");
    set.allowed[key].push_back(std::move(entry));
  }
  return set;
}

gboolean answer_bare(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                     gpointer) {
  JSCValue* answer = jsc_value_new_null(jsc_value_get_context(value));
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

// Adds the bare handler to the shell's web view (found through GTK) and reloads the page so
// that the page sees it.
void add_bare_handler() {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(l->data));
    if (!child || !WEBKIT_IS_WEB_VIEW(child)) continue;
    WebKitWebView* view = WEBKIT_WEB_VIEW(child);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(answer_bare),
                     nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", nullptr);
    webkit_web_view_reload(view);
  }
  g_list_free(toplevels);
}

}  // namespace

int main() {
  shell::AppContext context;
  context.config.identifier = "io.orvik.bench.shell";
  context.config.product_name = "bench";
  context.assets = std::make_unique<BenchAssets>();
  context.permissions.resolved = bench_permissions();
  context.scripts_to_inject = {shell::InjectedScript::global_command_interface};

  shell::Builder builder(std::move(context));
  builder.command_handler([](shell::Invoke& call) {
    if (call.command == "bench_ping") {
      call.responder.resolve(shell::Json(nullptr));
      return true;
    }
    if (call.command == "bench_result") {
      const auto& r = std::get<shell::Json>(call.payload);
      double via_shell = r.value("shell_us", 0.0), bare = r.value("bare_us", 0.0);
      std::printf("page round trip, median of 25 batches of 1000 sequential calls (the page clock counts milliseconds)\n");
      std::printf("  through the shell (invoke, permission check, handler): %8.1f us\n", via_shell);
      std::printf("  bare WebKit script message with reply:                 %8.1f us\n", bare);
      std::printf("  ratio shell / bare:                                    %8.2f\n",
                  bare > 0 ? via_shell / bare : 0.0);
      std::fflush(stdout);
      call.responder.resolve(shell::Json(nullptr));
      call.app->exit(0);
      return true;
    }
    return false;
  });
  builder.setup([](shell::App& app) -> std::expected<void, std::string> {
    shell::WindowSettings settings;
    settings.label = "main";
    settings.title = "bench";
    settings.url = "bench.html";
    settings.local = true;
    auto window = app.create_window(settings);
    if (!window) return std::unexpected(window.error());
    app.post(add_bare_handler);
    return {};
  });
  auto status = builder.run();
  if (!status) {
    std::fprintf(stderr, "cannot run the benchmark: %s\n", status.error().c_str());
    return 1;
  }
  return *status;
}
