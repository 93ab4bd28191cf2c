// Making one page call for a test and reading how it was settled, from whichever thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/shell/api/app.h"
#include "platform/shell/api/invoke.h"
#include "src/main/command_handler.h"
#include "src/main/desktop_state.h"
#include "src/main/start_address.h"
#include "tests/unit/support/fake_app.h"

namespace orvik::main::test {

class CallRecorder {
 public:
  shell::Responder responder() {
    auto state = state_;
    return shell::Responder([state](shell::CommandResult result) {
      std::lock_guard lock(state->mutex);
      state->result = std::move(result);
      state->thread = std::this_thread::get_id();
      state->settled.notify_all();
    });
  }
  // The result, waiting up to 10 s; fails the test when nothing came.
  shell::CommandResult wait() const {
    std::unique_lock lock(state_->mutex);
    if (!state_->settled.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return state_->result.has_value(); }))
      return std::unexpected(std::string("(the call was never settled)"));
    return *state_->result;
  }
  bool settled() const {
    std::lock_guard lock(state_->mutex);
    return state_->result.has_value();
  }
  std::thread::id thread() const {
    std::lock_guard lock(state_->mutex);
    return state_->thread;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable settled;
    std::optional<shell::CommandResult> result;
    std::thread::id thread;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

inline shell::Invoke make_call(std::string command, shell::Payload payload,
                               std::shared_ptr<shell::Window> window, shell::App* app,
                               CallRecorder& recorder) {
  shell::Invoke call;
  call.command = std::move(command);
  call.payload = std::move(payload);
  // As the bridge judges a call: by the document the window's web view has committed.
  if (window && window->webview()) {
    if (auto address = window->webview()->url())
      call.document = shell::PageDocument::make(*address);
  }
  call.window = std::move(window);
  call.app = app;
  call.responder = recorder.responder();
  return call;
}

struct Dispatched {
  bool handled = false;
  shell::CommandResult result;  // meaningful when handled
};

// The program's state of a process started on the built-in address, for calls whose test does
// not look at it.
inline DesktopState& default_desktop() {
  static DesktopState desktop(builtin_start_address());
  return desktop;
}

// Sends one call through command_handler and waits for its settlement. Without `app` the call
// carries an application of its own, as every call from the shell does.
inline Dispatched dispatch(std::string command, shell::Payload payload,
                           std::shared_ptr<shell::Window> window = nullptr,
                           shell::App* app = nullptr, DesktopState& desktop = default_desktop()) {
  std::optional<fakes::FakeApp> own_app;
  CallRecorder recorder;
  shell::Invoke call = make_call(std::move(command), std::move(payload), std::move(window),
                                 app ? app : &own_app.emplace(), recorder);
  Dispatched out;
  out.handled = command_handler(desktop, call);
  if (out.handled) out.result = recorder.wait();
  return out;
}

inline std::string text_of(const shell::CommandResult& result) {
  return result ? "(value) " + result->dump() : result.error();
}

}  // namespace orvik::main::test
