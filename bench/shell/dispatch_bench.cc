// The in-process cost of one page call once its message has arrived: reading the message,
// the permission check, routing to the handler and writing the reply envelope.
#include <benchmark/benchmark.h>

#include "platform/shell/bridge/bridge.h"
#include "platform/shell/bridge/ipc_message.h"
#include "tests/unit/platform/shell/test_permissions.h"
#include "tests/unit/support/fake_app.h"

namespace {

using namespace orvik::shell;

void BM_DispatchOneCall(benchmark::State& state) {
  orvik::fakes::FakeApp app;
  AppContext context;
  context.permissions.resolved = testing::local_only_set({"bench_ping"});
  app.set_context(std::move(context));
  auto window = app.add_window("main");
  bridge::CommandBridge bridge(
      app,
      [](Invoke& call) {
        call.responder.resolve(Json(nullptr));
        return true;
      },
      CommandSets{});
  const std::string key = bridge::generate_ipc_key();
  const std::string message =
      R"({"key":")" + key +
      R"(","doc":"orvik-asset://localhost/index.html","cmd":"bench_ping","payload":{"n":1}})";
  const auto document = PageDocument::make("orvik-asset://localhost/index.html");
  std::string reply;
  for (auto _ : state) {
    auto m = bridge::read_ipc_message(message, key);
    bridge.dispatch(
        bridge::PageCall{std::move(m->command), std::move(m->payload), window, "main", document},
        Responder([&reply](CommandResult r) { reply = bridge::reply_envelope(r); }));
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_DispatchOneCall);

}  // namespace
