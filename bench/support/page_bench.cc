// The page benchmark's window, handlers and bare message handler.
#include "bench/support/page_bench.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <span>

#include "platform/shell/gtk/builder.h"

namespace orvik::bench {
namespace {

constexpr std::string_view kPageHelpers = R"JS(
async function batch(fn, calls) {
  const start = performance.now();
  for (let i = 0; i < calls; i++) await fn();
  return (performance.now() - start) * 1000 / calls;
}
function median(xs) { xs = xs.slice().sort((a, b) => a - b); return xs[xs.length >> 1]; }
)JS";

class BenchAssets : public shell::AssetStore {
 public:
  explicit BenchAssets(std::string html) : html_(std::move(html)) {}
  void setup() override {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    if (key != "/bench.html") return std::nullopt;
    return std::vector<std::uint8_t>(html_.begin(), html_.end());
  }
  std::vector<std::pair<std::string, std::span<const std::uint8_t>>> entries() const override {
    return {};
  }
  std::vector<std::string> csp_hashes(std::string_view) const override { return {}; }

 private:
  std::string html_;
};

// The first load comes before the bare handler is added; the page reloads once it is there.
std::string page_html(std::string_view body) {
  return "<!doctype html><html><body><script>" + std::string(kPageHelpers) +
         "window.addEventListener('load', async () => {\n"
         "  const bare = window.webkit.messageHandlers.bare;\n"
         "  if (!bare) return;\n"
         "  const ipc = window.__ORVIK_IPC__;\n"
         "  try {\n" +
         std::string(body) +
         "\n  } catch (e) {\n"
         "    await ipc.invoke('bench_result', {error: String(e)});\n  }\n});\n"
         "</script></body></html>";
}

shell::acl::ResolvedSet permissions(std::vector<std::string> keys) {
  keys.emplace_back("bench_result");
  shell::acl::ResolvedSet set;
  for (const std::string& key : keys) {
    shell::acl::ResolvedEntry entry;
    entry.local = true;
    entry.windows.emplace_back("main");
    set.allowed[key].push_back(std::move(entry));
  }
  return set;
}

// Adds the bare handler to the shell's web view (found through GTK) and reloads the page, which
// starts timing once it sees the handler.
void add_bare_handler(decltype(PageBench::bare) bare) {
  g_autoptr(GList) toplevels = gtk_window_list_toplevels();  // the windows in it are lent
  for (GList* l = toplevels; l; l = l->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(l->data));
    if (!child || !WEBKIT_IS_WEB_VIEW(child)) continue;
    WebKitWebView* view = WEBKIT_WEB_VIEW(child);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(bare),
                     nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare",
                                                                           nullptr);
    webkit_web_view_reload(view);
  }
}

}  // namespace

gboolean answer_null(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                     gpointer) {
  g_autoptr(JSCValue) answer = jsc_value_new_null(jsc_value_get_context(value));
  webkit_script_message_reply_return_value(reply, answer);
  return TRUE;
}

int run_page_bench(PageBench bench) {
  shell::AppContext context;
  context.config.identifier = "io.orvik.bench.page";
  context.config.product_name = "bench";
  context.assets = std::make_unique<BenchAssets>(page_html(bench.script));
  context.permissions.resolved = permissions(bench.keys);
  context.scripts_to_inject = {shell::InjectedScript::global_command_interface};

  shell::Builder builder(std::move(context));
  auto handler = std::move(bench.handler);
  auto print = std::move(bench.print);
  builder.command_handler([handler, print](shell::Invoke& call) {
    if (call.command != "bench_result") return handler(call);
    if (const auto* figures = std::get_if<shell::Json>(&call.payload)) {
      if (figures->contains("error")) {
        std::printf("the page failed: %s\n", (*figures)["error"].dump().c_str());
      } else {
        print(*figures);
      }
    }
    std::fflush(stdout);
    call.responder.resolve(shell::Json(nullptr));
    call.app->exit(0);
    return true;
  });
  auto setup = std::move(bench.setup);
  auto bare = bench.bare;
  builder.setup([setup, bare](shell::App& app) -> std::expected<void, std::string> {
    if (setup) setup(app);
    shell::WindowSettings settings;
    settings.label = "main";
    settings.title = "bench";
    settings.url = "bench.html";
    settings.local = true;
    auto window = app.create_window(settings);
    if (!window) return std::unexpected(window.error());
    app.post([bare] { add_bare_handler(bare); });
    return {};
  });
  auto status = builder.run();
  if (!status) {
    std::fprintf(stderr, "cannot run the benchmark: %s\n", status.error().c_str());
    return 1;
  }
  return *status;
}

}  // namespace orvik::bench
