// An application without an event loop, for unit tests of commands and start-up code.
//
// The thread that constructs it counts as the main thread. run_on_main() runs its work at once on
// the calling thread, one piece of work at a time, and on_main_thread() is true inside it, so code
// that checks where it runs behaves as with the real shell. post() queues work until the test
// calls run_posted(). end_loop() makes both refuse work, as after the real loop has ended.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell/api/app.h"
#include "tests/unit/support/fake_window.h"

namespace orvik::fakes {

struct EmittedEvent {
  std::string event;
  std::string payload;  // compact JSON text, as the pages receive it
};

class FakeApp : public shell::App {
 public:
  FakeApp();
  ~FakeApp() override;

  const shell::AppContext& context() const override;
  std::expected<std::shared_ptr<shell::Window>, std::string> create_window(
      const shell::WindowSettings& settings) override;
  std::shared_ptr<shell::Window> get_window(std::string_view label) const override;
  std::vector<std::shared_ptr<shell::Window>> windows() const override;
  void emit(std::string_view event, const nlohmann::json& payload) override;
  void emit(std::string_view event, const nlohmann::ordered_json& payload) override;
  void post(std::function<void()> work) override;
  bool run_on_main(std::function<void()> work) override;
  bool on_main_thread() const override;
  void exit(int code) override;
  void cleanup_before_exit() override;

  // Test controls.
  void set_context(shell::AppContext context);
  // Adds an existing window (for example the main window) as if the shell had created it.
  std::shared_ptr<FakeWindow> add_window(std::string label, std::string url = "about:blank");
  // The fake window with this label, or null.
  std::shared_ptr<FakeWindow> fake_window(std::string_view label) const;
  // create_window fails with `text` from now on (nullopt: succeeds again).
  void fail_create_window(std::optional<std::string> text);
  // Runs the work queued by post(), in order, as the main thread. Returns how many ran.
  std::size_t run_posted();
  // From now on run_on_main() and post() refuse their work, as after the loop has ended.
  void end_loop();

  std::vector<shell::WindowSettings> created_windows() const;
  std::vector<EmittedEvent> emitted() const;
  // The code of the first exit(), waiting up to `timeout` for it.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout) const;
  std::vector<int> exit_codes() const;
  int cleanups() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable exited_;
  std::recursive_mutex main_work_;  // one piece of main-thread work at a time
  std::thread::id main_thread_;
  shell::AppContext context_;
  std::vector<std::shared_ptr<FakeWindow>> windows_;
  std::vector<shell::WindowSettings> created_;
  std::optional<std::string> create_failure_;
  std::vector<EmittedEvent> emitted_;
  std::deque<std::function<void()>> posted_;
  bool loop_ended_ = false;
  std::vector<int> exit_codes_;
  int cleanups_ = 0;
};

}  // namespace orvik::fakes
