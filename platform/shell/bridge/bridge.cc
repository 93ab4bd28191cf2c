// Routing of one page call: permission check first, with the key exactly as sent, so that a
// refused call never reaches a handler; then core sets for "plugin:" keys and the application's
// handler for everything else.
#include "platform/shell/bridge/bridge.h"

#include "platform/shell/bridge/permission_check.h"

#include <utility>

namespace orvik::shell::bridge {

namespace {
constexpr std::string_view kPluginPrefix = "plugin:";
constexpr std::string_view kNotFoundLead = "Command ";
constexpr std::string_view kNotFoundTail = " not found";
}  // namespace

std::string not_found_text(std::string_view key) {
  std::string text(kNotFoundLead);
  text.append(key).append(kNotFoundTail);
  return text;
}

CommandBridge::CommandBridge(App& app, CommandHandler handler, CommandSets sets)
    : app_(app), handler_(std::move(handler)), sets_(std::move(sets)) {}

namespace {

// Runs one handler; an exception it throws rejects the call instead of ending the process. The
// responder may already be settled (or moved into a task) when the exception comes; it then
// keeps its first answer.
template <class F>
void guarded(Responder& responder, F&& run) {
  try {
    run();
  } catch (const std::exception& e) {
    responder.reject(std::string(kCommandFaultText) + e.what());
  } catch (...) {
    responder.reject(std::string(kCommandFaultText) + "unknown error");
  }
}

}  // namespace

void CommandBridge::dispatch(PageCall call, Responder responder) {
  const PageDocument* document = call.document.get();
  const bool local = document && document->local;
  const url::Url* page = document && !local && document->url ? &*document->url : nullptr;
  const std::string window_label = call.window ? call.window->label() : std::string();
  acl::CallSite site{call.command, window_label, call.webview_label, local, page};
  auto grant = document ? check_call(app_.context().permissions.resolved, site) : std::nullopt;
  if (!grant) {
    responder.reject(refusal_text(call.command));
    return;
  }

  Invoke invoke{std::move(call.command),
                std::move(call.payload),
                std::move(call.window),
                std::move(call.document),
                &app_,
                std::move(responder),
                *grant};
  std::string_view key = invoke.command;
  if (key.starts_with(kPluginPrefix)) {
    std::string_view rest = key.substr(kPluginPrefix.size());
    auto bar = rest.find('|');
    const CoreCommand* fn = bar == std::string_view::npos
                                ? nullptr
                                : sets_.find(rest.substr(0, bar), rest.substr(bar + 1));
    if (fn == nullptr) {
      invoke.responder.reject(not_found_text(invoke.command));
      return;
    }
    guarded(invoke.responder, [&] { (*fn)(invoke); });
    return;
  }
  bool handled = false;
  guarded(invoke.responder, [&] { handled = handler_ && handler_(invoke); });
  if (!handled) invoke.responder.reject(not_found_text(invoke.command));
}

}  // namespace orvik::shell::bridge
