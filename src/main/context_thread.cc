// The context thread. pthreads rather than std::thread, because the stack size must be chosen.
#include "src/main/context_thread.h"

#include <pthread.h>

#include <memory>
#include <optional>
#include <string>

#include "context/asset_store.h"
#include "context/generate_context.h"
#include "src/main/startup_failure.h"

namespace orvik::main {
namespace {

struct ThreadStart {
  std::string name;
  std::function<void()> work;
};

void* thread_main(void* arg) {
  const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(arg));
  (void)pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
  start->work();
  return nullptr;
}

}  // namespace

bool run_on_own_thread(std::size_t stack_size, std::string_view name, std::function<void()> work) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  const bool sized = pthread_attr_setstacksize(&attr, stack_size) == 0;
  auto start = std::make_unique<ThreadStart>(ThreadStart{std::string(name), std::move(work)});
  pthread_t thread;
  const bool started = sized && pthread_create(&thread, &attr, thread_main, start.get()) == 0;
  pthread_attr_destroy(&attr);
  if (!started) return false;
  start.release();  // the thread owns it now
  return pthread_join(thread, nullptr) == 0;
}

shell::AppContext build_context_on_its_thread() {
  std::unique_ptr<shell::AssetStore> assets = context::make_asset_store();
  std::optional<shell::AppContext> built;
  const bool ran = run_on_own_thread(kContextThreadStack, kContextThreadName, [&] {
    built.emplace(context::generate_context(std::move(assets)));
  });
  if (!ran || !built) end_startup(kContextThreadFailure);
  return std::move(*built);
}

}  // namespace orvik::main
