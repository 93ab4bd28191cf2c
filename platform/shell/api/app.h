// The running application as commands and the setup step see it: the context it was built
// with, managed state by type, windows by label, events to pages, the main thread and exit.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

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

  // Managed state by type: registers `value` unless a value of its type is registered.
  // Returns true when it was registered.
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    std::lock_guard lock(state_mutex_);
    return state_.try_emplace(std::type_index(typeid(T)), std::move(value)).second;
  }
  template <class T>
  std::shared_ptr<T> state() const {
    std::lock_guard lock(state_mutex_);
    auto it = state_.find(std::type_index(typeid(T)));
    return it == state_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

 private:
  mutable std::mutex state_mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> state_;
};

}  // namespace orvik::shell
