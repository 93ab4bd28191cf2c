// orvik_stub_service: a stand-in for the ecosystem's web service, for end-to-end tests.
//
//   orvik_stub_service --cert FILE --key FILE --service ADDR:PORT [--service ADDR:PORT ...]
//                      --control ADDR:PORT [--ready-file FILE]
//
// Serves HTTPS with the test certificate on every --service address (the service's host names
// resolve there inside the test harness) and the control API on --control, which stays up while
// the service addresses refuse or hold connections. Writes the ready file once every address
// listens, and runs until SIGTERM or SIGINT. One line per request goes to standard error.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/stub/listener.h"
#include "tests/support/stub/routes.h"
#include "tests/support/stub/stub_state.h"

namespace {

using orvik::stub::Listener;
using orvik::stub::ListenMode;

constexpr std::size_t kThreadsPerAddress = 24;

struct Options {
  std::string cert, key, control, ready_file;
  std::vector<std::string> services;
};

[[noreturn]] void usage(const char* message) {
  std::fprintf(stderr, "orvik_stub_service: %s\n", message);
  std::fprintf(stderr,
               "usage: orvik_stub_service --cert FILE --key FILE --service ADDR:PORT... "
               "--control ADDR:PORT [--ready-file FILE]\n");
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) usage(("missing value after " + arg).c_str());
    std::string value = argv[++i];
    if (arg == "--cert")
      o.cert = value;
    else if (arg == "--key")
      o.key = value;
    else if (arg == "--service")
      o.services.push_back(value);
    else if (arg == "--control")
      o.control = value;
    else if (arg == "--ready-file")
      o.ready_file = value;
    else
      usage(("unknown option " + arg).c_str());
  }
  if (o.cert.empty() || o.key.empty() || o.services.empty() || o.control.empty())
    usage("--cert, --key, --service and --control are required");
  return o;
}

std::pair<std::string, int> split_address(const std::string& text) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos) usage(("not ADDR:PORT: " + text).c_str());
  int port = std::atoi(text.c_str() + colon + 1);
  if (port <= 0 || port > 65535) usage(("bad port in " + text).c_str());
  return {text.substr(0, colon), port};
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);

  // Every thread inherits this mask, so the signals reach only the sigwait below.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  orvik::stub::StubState state;
  std::vector<std::unique_ptr<Listener>> services;
  std::mutex mode_mutex;
  orvik::stub::RouteContext context;
  context.state = &state;
  context.set_listen_mode = [&](ListenMode mode) -> std::expected<void, std::string> {
    std::lock_guard lock(mode_mutex);
    // Delays and stalls in flight would hold up the stop of their server.
    if (mode != ListenMode::Accept) state.interrupt_pauses();
    for (auto& listener : services)
      if (auto r = listener->set_mode(mode); !r) return r;
    return {};
  };

  auto factory_for = [&](std::string label) {
    return [&, label]() -> std::unique_ptr<httplib::Server> {
      auto server = std::make_unique<httplib::SSLServer>(options.cert.c_str(), options.key.c_str());
      if (!server->is_valid()) return nullptr;
      server->new_task_queue = [] { return new httplib::ThreadPool(kThreadsPerAddress); };
      // One request per connection: when a test stops the service from accepting, no kept-alive
      // connection lets a client through anyway.
      server->set_keep_alive_max_count(1);
      server->set_read_timeout(10);
      server->set_write_timeout(30);
      orvik::stub::install_routes(*server, context, label);
      return server;
    };
  };

  for (const auto& text : options.services) {
    auto [address, port] = split_address(text);
    services.push_back(std::make_unique<Listener>(address, port, factory_for("service " + text)));
  }
  auto [control_address, control_port] = split_address(options.control);
  Listener control(control_address, control_port, factory_for("control"));

  if (auto r = control.set_mode(ListenMode::Accept); !r) {
    std::fprintf(stderr, "orvik_stub_service: %s\n", r.error().c_str());
    return 1;
  }
  if (auto r = context.set_listen_mode(ListenMode::Accept); !r) {
    std::fprintf(stderr, "orvik_stub_service: %s\n", r.error().c_str());
    return 1;
  }
  if (!options.ready_file.empty()) {
    std::ofstream ready(options.ready_file);
    ready << "ready\n";
  }
  std::fprintf(stderr, "orvik_stub_service: listening (control on %s)\n", options.control.c_str());

  int sig = 0;
  sigwait(&stop_signals, &sig);
  state.interrupt_pauses();
  for (auto& listener : services) (void)listener->set_mode(ListenMode::Refuse);
  (void)control.set_mode(ListenMode::Refuse);
  return 0;
}
