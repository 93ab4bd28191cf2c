// The running application as commands and the setup step see it: the context it was built
// with, the services it owns (the task run time with the program's own threads, the process
// starter), windows by label, events to pages, the main thread and exit.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/os/process.h"
#include "platform/runtime/runtime.h"
#include "platform/shell/api/context.h"
#include "platform/shell/api/window.h"

namespace orvik::shell {

class App {
 public:
  virtual ~App() = default;

  virtual const AppContext& context() const = 0;

  // Windows. Callable from any thread (carried out on the main thread). A label is accepted
  // only once per application; a second window with a taken label fails with a text.
  virtual std::expected<std::shared_ptr<Window>, std::string> create_window(
      const WindowSettings& settings) = 0;
  virtual std::shared_ptr<Window> get_window(std::string_view label) const = 0;
  virtual std::vector<std::shared_ptr<Window>> windows() const = 0;

  // Emits an event to the listeners of every web view ("plugin:event|listen").
  virtual void emit(std::string_view event, const nlohmann::json& payload) = 0;
  // The same for a payload whose keys must reach the pages in the order written (nlohmann::json
  // sorts them), such as the update progress {"received","total","percent"}. The shell's App
  // overrides this to send the payload's own text; this fallback re-sorts the keys.
  virtual void emit(std::string_view event, const nlohmann::ordered_json& payload) {
    emit(event, nlohmann::json(payload));
  }

  // Main thread. post() queues work and returns; run_on_main() runs it at once when called on
  // the main thread, otherwise queues it and waits; false when the loop has ended (the work
  // did not run).
  virtual void post(std::function<void()> work) = 0;
  virtual bool run_on_main(std::function<void()> work) = 0;
  virtual bool on_main_thread() const = 0;

  // Asks the event loop to end; the process then exits with `code` through its normal exit.
  // Callable from any thread.
  virtual void exit(int code) = 0;
  // The clean-up the shell does before the process ends (web views and data stores flushed);
  // for a forced exit that does not go through the loop.
  virtual void cleanup_before_exit() = 0;

  // The task run time: the asynchronous commands' tasks, blocking work, and the program's own
  // long-running threads. Stopped, with every thread it started joined, when the application
  // ends, before its windows go.
  runtime::Runtime& runtime() { return runtime_; }
  // Starts programs nobody waits for (speech, further processes, the installer) and reaps them.
  os::ProcessStarter& processes() { return processes_; }

 protected:
  // The implementation's end, after its loop, in two steps. First the run time's tasks and
  // threads are stopped and joined (work waiting for the main thread must have been released
  // before: it would wait forever). Then, once the windows are released, the blocking work
  // still running is waited for and the process starter's reaper joined: no thread of the
  // application runs afterwards.
  void stop_services() { runtime_.shutdown(); }
  void finish_services() {
    runtime_.shutdown();
    runtime_.wait_for_blocking_work();
    processes_.stop();
  }

 private:
  runtime::Runtime runtime_;
  os::ProcessStarter processes_;
};

}  // namespace orvik::shell
