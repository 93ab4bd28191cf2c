// A small program on the desktop shell for its end-to-end tests: the real application context
// and permission set, and a command handler of its own that answers a few granted keys in ways
// a test can observe.
//   shell_probe --url U [--second U] [--watch-navigation [--builtin-error-page]] [--local]
//               [--fail-setup]
// Handler: tts_available answers "pong" (or, for a call with bytes, the bytes as a list of
// numbers, and for arguments with an "echo" member, the arguments); orvik_update_chunk emits
// "orvik://update-progress" with its arguments; orvik_signin_state answers, from a run-time worker
// thread, the address the calling web view shows; orvik_update_install asks the application to exit
// with the "code" argument. Every handled call is logged on standard output as "handled <key>".
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "context/asset_store.h"
#include "context/generate_context.h"
#include "platform/runtime/runtime.h"
#include "platform/shell/api/args.h"
#include "platform/shell/gtk/builder.h"

namespace {

using namespace orvik;

struct Options {
  std::string url, second;
  bool watch_navigation = false;
  bool builtin_error_page = false;  // with --watch-navigation: keep the web view's own error page
  bool local = false;
  bool fail_setup = false;
};

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

bool handle(shell::Invoke& call) {
  const std::string& key = call.command;
  if (key == "tts_available") {
    say("handled " + key);
    if (const auto* bytes = std::get_if<shell::Bytes>(&call.payload)) {
      call.responder.resolve(shell::Json(*bytes));
    } else if (const auto& args = std::get<shell::Json>(call.payload);
               args.is_object() && args.contains("echo")) {
      call.responder.resolve(args);
    } else {
      call.responder.resolve(shell::Json("pong"));
    }
    return true;
  }
  if (key == "orvik_update_chunk") {
    say("handled " + key);
    const auto* args = std::get_if<shell::Json>(&call.payload);
    call.app->emit("orvik://update-progress", args ? *args : shell::Json(nullptr));
    call.responder.resolve(shell::Json(nullptr));
    return true;
  }
  if (key == "orvik_signin_state") {
    say("handled " + key);
    auto owned = std::make_shared<shell::Invoke>(std::move(call));
    owned->app->runtime().spawn([owned] {
      auto url = owned->window->webview()->url();
      bool on_main = owned->app->on_main_thread();
      if (!url) {
        owned->responder.reject(url.error());
        return;
      }
      owned->responder.resolve({{"url", *url}, {"worker", !on_main}});
    });
    return true;
  }
  if (key == "orvik_update_install") {
    say("handled " + key);
    auto code = shell::args::optional_u64(call.payload, key, "code");
    if (!code) {
      call.responder.reject(code.error());
      return true;
    }
    call.responder.resolve(shell::Json(nullptr));
    shell::App* app = call.app;
    int status = static_cast<int>(code->value_or(0));
    // From another thread, one the application owns and joins at its end.
    (void)app->runtime().start_thread([app, status](std::stop_token) { app->exit(status); });
    return true;
  }
  if (key == "orvik_gate_open") {
    say("handled " + key);
    call.responder.resolve(shell::Json(nullptr));
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--url" && i + 1 < argc)
      options.url = argv[++i];
    else if (arg == "--second" && i + 1 < argc)
      options.second = argv[++i];
    else if (arg == "--watch-navigation")
      options.watch_navigation = true;
    else if (arg == "--builtin-error-page")
      options.builtin_error_page = true;
    else if (arg == "--local")
      options.local = true;
    else if (arg == "--fail-setup")
      options.fail_setup = true;
  }
  shell::Builder builder(context::generate_context(context::make_asset_store()));
  builder.command_handler(handle).setup([&](shell::App& app) -> std::expected<void, std::string> {
    if (options.fail_setup) return std::unexpected(std::string("probe setup refused"));
    shell::WindowSettings main;
    main.label = "main";
    main.title = "probe";
    main.url = options.local ? "index.html" : options.url;
    main.local = options.local;
    auto window = app.create_window(main);
    if (!window) return std::unexpected(window.error());
    if (options.watch_navigation) {
      auto view = (*window)->webview();
      (void)view->set_builtin_error_page_enabled(options.builtin_error_page);
      (void)view->on_navigation_completed([](shell::WebView&, const shell::NavigationCompleted& n) {
        say("navigation-completed success=" + std::to_string(n.is_success) +
            " status=" + std::to_string(n.web_error_status));
      });
    }
    (void)(*window)->on_event([](shell::Window&, const shell::WindowEvent& e) {
      if (e.kind == shell::WindowEventKind::focused) say("event focused");
    });
    if (!options.second.empty()) {
      shell::WindowSettings second;
      second.label = "orvik-battle-2";
      second.title = "probe 2";
      second.url = options.second;
      second.width = 400;
      second.height = 300;
      auto made = app.create_window(second);
      if (!made) return std::unexpected(made.error());
      auto again = app.create_window(second);
      say(again ? "duplicate label accepted" : "duplicate label refused: " + again.error());
    }
    say("setup done");
    return {};
  });
  auto status = builder.run();
  if (!status) {
    std::fprintf(stderr, "error while running the probe: %s\n", status.error().c_str());
    return 3;
  }
  return *status;
}
