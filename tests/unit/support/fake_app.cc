// FakeApp.
#include "tests/unit/support/fake_app.h"

namespace orvik::fakes {
namespace {

// True on a thread while it runs work handed to run_on_main() or run_posted().
thread_local int g_main_work_depth = 0;

// Counts instead of setting a flag, because main-thread work may itself call run_on_main(): the
// inner scope ends at depth 1, and the outer work still counts as on the main thread. The
// destructor also runs when the work throws.
struct MainWorkScope {
  MainWorkScope() { ++g_main_work_depth; }
  ~MainWorkScope() { --g_main_work_depth; }
};

}  // namespace

FakeApp::FakeApp() : main_thread_(std::this_thread::get_id()) {}
// As the shell ends: main-thread work refused first, so that no thread of the run time waits for
// it, then every thread of the services joined, before the windows go.
FakeApp::~FakeApp() {
  end_loop();
  finish_services();
}

const shell::AppContext& FakeApp::context() const { return context_; }

// Takes no lock, and context() hands out a reference, so the context has to be set before other
// threads read it.
void FakeApp::set_context(shell::AppContext context) { context_ = std::move(context); }

std::expected<std::shared_ptr<shell::Window>, std::string> FakeApp::create_window(
    const shell::WindowSettings& settings) {
  std::lock_guard lock(mutex_);
  // Comes before the label check and before anything is stored, so a failed creation leaves no
  // trace in windows_ or created_.
  if (create_failure_) return std::unexpected(*create_failure_);
  for (const auto& window : windows_)
    if (window->label() == settings.label)
      return std::unexpected("a window labelled `" + settings.label + "` already exists");
  auto window = std::make_shared<FakeWindow>(settings.label, settings.url);
  window->set_fake_state(FakeWindowState{.title = settings.title,
                                         .visible = settings.visible,
                                         .focused = settings.focused,
                                         .decorations = settings.decorations,
                                         .maximized = settings.maximized,
                                         .fullscreen = settings.fullscreen,
                                         .width = settings.width,
                                         .height = settings.height});
  windows_.push_back(window);
  // Lists only windows made through this call; add_window() does not add to it.
  created_.push_back(settings);
  return window;
}

std::shared_ptr<shell::Window> FakeApp::get_window(std::string_view label) const {
  // Must not lock here: fake_window() takes mutex_, which is not recursive.
  return fake_window(label);
}

// Skips windows that are no longer alive, although they stay in windows_. If several live ones
// share a label, the first added is returned.
std::shared_ptr<FakeWindow> FakeApp::fake_window(std::string_view label) const {
  std::lock_guard lock(mutex_);
  for (const auto& window : windows_)
    if (window->label() == label && window->alive()) return window;
  return nullptr;
}

std::vector<std::shared_ptr<shell::Window>> FakeApp::windows() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<shell::Window>> out;
  for (const auto& window : windows_)
    if (window->alive()) out.push_back(window);
  return out;
}

std::shared_ptr<FakeWindow> FakeApp::add_window(std::string label, std::string url) {
  // Neither the label check nor the failure set for create_window() applies here.
  auto window = std::make_shared<FakeWindow>(std::move(label), std::move(url));
  std::lock_guard lock(mutex_);
  windows_.push_back(window);
  return window;
}

void FakeApp::fail_create_window(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  create_failure_ = std::move(text);
}

// Text that is not UTF-8 is replaced, as on its way to the pages.
void FakeApp::emit(std::string_view event, const nlohmann::json& payload) {
  std::lock_guard lock(mutex_);
  emitted_.push_back(
      {std::string(event), payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
}

// A separate overload because ordered_json keeps its keys in insertion order, while json would
// sort them in the emitted text.
void FakeApp::emit(std::string_view event, const nlohmann::ordered_json& payload) {
  std::lock_guard lock(mutex_);
  emitted_.push_back(
      {std::string(event),
       payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)});
}

void FakeApp::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  // After the end of the loop the work is dropped without notice, whereas run_on_main() answers
  // false.
  if (!loop_ended_) posted_.push_back(std::move(work));
}

bool FakeApp::run_on_main(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (loop_ended_) return false;
  }
  // The mutex_ is released by now, so the work may call emit(), post() or create_window() without
  // deadlock. This second mutex is recursive, so the work may also call run_on_main() again on the
  // same thread.
  std::lock_guard main(main_work_);
  MainWorkScope scope;
  work();
  return true;
}

// Takes one piece at a time and looks at the queue again after each. Work that posts more work has
// it run in the same call: one queued piece that posts another gives 2. If a piece ends the loop,
// the count so far is returned.
std::size_t FakeApp::run_posted() {
  std::size_t ran = 0;
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (loop_ended_ || posted_.empty()) return ran;
      work = std::move(posted_.front());
      posted_.pop_front();
    }
    std::lock_guard main(main_work_);
    MainWorkScope scope;
    work();
    ++ran;
  }
}

bool FakeApp::on_main_thread() const {
  return g_main_work_depth > 0 || std::this_thread::get_id() == main_thread_;
}

void FakeApp::end_loop() {
  std::lock_guard lock(mutex_);
  loop_ended_ = true;
  posted_.clear();
}

// Only records the code and wakes the waiters; the calling code carries on.
void FakeApp::exit(int code) {
  std::lock_guard lock(mutex_);
  exit_codes_.push_back(code);
  exited_.notify_all();
}

void FakeApp::cleanup_before_exit() {
  std::lock_guard lock(mutex_);
  ++cleanups_;
}

std::vector<shell::WindowSettings> FakeApp::created_windows() const {
  std::lock_guard lock(mutex_);
  return created_;
}

std::vector<EmittedEvent> FakeApp::emitted() const {
  std::lock_guard lock(mutex_);
  return emitted_;
}

std::optional<int> FakeApp::wait_for_exit(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The condition is checked before waiting, so an exit() that came earlier is found at once, and
  // a spurious wake-up does not end the wait.
  if (!exited_.wait_for(lock, timeout, [&] { return !exit_codes_.empty(); })) return std::nullopt;
  // After exit(3) and then exit(0) this gives 3, while exit_codes() has both.
  return exit_codes_.front();
}

std::vector<int> FakeApp::exit_codes() const {
  std::lock_guard lock(mutex_);
  return exit_codes_;
}

int FakeApp::cleanups() const {
  std::lock_guard lock(mutex_);
  return cleanups_;
}

}  // namespace orvik::fakes
