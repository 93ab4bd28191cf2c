// "plugin:webview|": the web views' read-only queries and the developer-tools toggle.
#include "platform/shell/api/app.h"
#include "platform/shell/api/args.h"
#include "platform/shell/api/core_command_util.h"

namespace orvik::shell {

namespace {

constexpr std::string_view kSet = core::kWebviewSet;

std::expected<std::shared_ptr<WebView>, std::string> target(const Invoke& call,
                                                            std::string_view command) {
  auto label = args::optional_text(call.payload, command, "label");
  if (!label) return std::unexpected(label.error());
  if (!*label) {
    if (call.window && call.window->webview()) return call.window->webview();
    return std::unexpected(std::string(kWebviewNotFoundText));
  }
  for (const auto& window : call.app->windows()) {
    auto view = window->webview();
    if (view && view->label() == **label) return view;
  }
  return std::unexpected(std::string(kWebviewNotFoundText));
}

}  // namespace

void register_webview_commands(CommandSets& sets, std::shared_ptr<CoreServices>) {
  sets.add_set(std::string(kSet));
  core::add(sets, kSet, "get_all_webviews", [](Invoke& call) -> CommandResult {
    Json all = Json::array();
    for (const auto& window : call.app->windows()) {
      if (auto view = window->webview()) {
        all.push_back({{"label", view->label()}, {"windowLabel", window->label()}});
      }
    }
    return all;
  });
  core::add(sets, kSet, "webview_position", [](Invoke& call) -> CommandResult {
    auto view = target(call, "webview_position");
    if (!view) return std::unexpected(view.error());
    auto p = (*view)->position();
    if (!p) return std::unexpected(p.error());
    return core::to_json(*p);
  });
  core::add(sets, kSet, "webview_size", [](Invoke& call) -> CommandResult {
    auto view = target(call, "webview_size");
    if (!view) return std::unexpected(view.error());
    auto s = (*view)->size();
    if (!s) return std::unexpected(s.error());
    return core::to_json(*s);
  });
  core::add(sets, kSet, "internal_toggle_devtools", [](Invoke& call) -> CommandResult {
    auto view = target(call, "internal_toggle_devtools");
    if (!view) return std::unexpected(view.error());
    auto done = (*view)->toggle_devtools();
    if (!done) return std::unexpected(done.error());
    return Json(nullptr);
  });
}

}  // namespace orvik::shell
