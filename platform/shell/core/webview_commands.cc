// "plugin:webview|": the web views' read-only queries and the developer-tools toggle.
#include "platform/shell/api/app.h"
#include "platform/shell/api/args.h"
#include "platform/shell/core/command_util.h"

namespace orvik::shell::core {

namespace {

// Answers queries about web views by finding the view a call means and passing its result on as
// JSON. target makes that choice for the commands that act on one view; "get_all_webviews" walks
// the application's windows itself.
constexpr std::string_view kSet = core::kWebviewSet;

std::expected<std::shared_ptr<WebView>, std::string> target(const Invoke& call,
                                                            std::string_view command) {
  auto label = args::optional_text(call.payload, command, "label");
  if (!label) return std::unexpected(label.error());
  if (!*label) {
    // Without a label the call means the web view of its own window, which may be missing.
    if (call.window && call.window->webview()) return call.window->webview();
    return std::unexpected(std::string(kWebviewNotFoundText));
  }
  // Compares the labels of the views, not of their windows, and passes over windows that have no
  // view. An unknown label is an error and does not fall back to the caller.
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
      // Windows without a web view are left out of the list, so it can be shorter than the list of
      // windows.
      if (auto view = window->webview()) {
        all.push_back({{"label", view->label()}, {"windowLabel", window->label()}});
      }
    }
    return all;
  });
  // Holding `sets` by reference is enough here, as the helper is used only while this function
  // runs.
  const auto add_on_webview = [&sets](std::string_view name, auto act) {
    core::add_on_target(sets, kSet, name, target, act);
  };
  add_on_webview("webview_position", [](Invoke&, WebView& view) {
    return core::result_of(view.position(), core::as_json);
  });
  add_on_webview("webview_size", [](Invoke&, WebView& view) {
    return core::result_of(view.size(), core::as_json);
  });
  add_on_webview("internal_toggle_devtools",
                 [](Invoke&, WebView& view) { return core::result_of(view.toggle_devtools()); });
}

}  // namespace orvik::shell::core
