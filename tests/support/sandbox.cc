// Per-test folders, environment, private Secret Service and stand-in logs.
#include "tests/support/sandbox.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/support/harness_env.h"
#include "tests/support/process.h"

// Builds a folder tree for one test and an environment that points into it, then starts the
// session bus and keyring if they are wanted. The order in create() matters: Process::start()
// takes its variables and log paths from the sandbox, so folders and env_ must be ready before the
// first program runs. Later changes to env_ reach only programs started afterwards. The destructor
// stops the bus and keyring before it removes the tree they use.
extern char** environ;

namespace orvik::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCallSeparator = "----";
// With the dot and the six characters mkdtemp fills in, a folder's name takes at most 31 bytes of
// the socket address.
constexpr std::size_t kFolderNameChars = 24;
constexpr std::string_view kStandins[] = {"spd-say", "reg", "xdg-open", "cmd"};

// Makes one path component of a test or program name: "Suite/Case 1" becomes "Suite_Case_1". An
// empty name becomes "test", and a long one is cut at 100 bytes.
std::string safe_name(std::string_view name) {
  std::string out;
  for (char c : name)
    out +=
        (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') ? c : '_';
  return out.empty() ? "test" : out.substr(0, 100);
}

std::map<std::string, std::string> current_environment() {
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view kv(*e);
    auto eq = kv.find('=');
    if (eq != std::string_view::npos) env.emplace(kv.substr(0, eq), kv.substr(eq + 1));
  }
  return env;
}

// The PATH of the harness without its stand-ins folder: the sandbox puts its own first.
std::string path_without(const std::string& path, const fs::path& dir) {
  std::string out;
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    auto part = path.substr(start, end - start);
    // Leaving out "/s", "/s:/usr/bin::/bin" becomes "/usr/bin:/bin": empty parts go too. Folders
    // are compared as written, so "/s/" would stay.
    if (!part.empty() && fs::path(part) != dir) out += (out.empty() ? "" : ":") + part;
    start = end + 1;
  }
  return out;
}

std::string random_hex(std::size_t bytes) {
  std::random_device rd;
  std::string out;
  constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes; ++i) {
    auto b = rd() & 0xff;
    out += kHex[b >> 4];
    out += kHex[b & 0xf];
  }
  return out;
}

std::string unescape(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A backslash and the character after it are consumed as a pair, so an escaped backslash
    // followed by n stays a backslash and an n, not a newline. A lone backslash at the end is
    // kept.
    if (line[i] != '\\' || i + 1 == line.size()) {
      out += line[i];
      continue;
    }
    char c = line[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

}  // namespace

std::expected<std::unique_ptr<Sandbox>, std::string> Sandbox::create(std::string_view name,
                                                                     SandboxOptions options) {
  // An early return below destroys sb, and the destructor then stops and removes whatever had been
  // made so far.
  std::unique_ptr<Sandbox> sb(new Sandbox());
  sb->name_ = safe_name(name);
  fs::path base = in_harness() ? harness_env().temp_dir : fs::temp_directory_path();
  std::error_code ec;
  fs::create_directories(base, ec);
  // Socket paths inside the folder (the bus, the keyring's control socket) must stay under the
  // 108 bytes of a Unix socket address: the folder's name takes only the start of the test's.
  std::string templ = (base / (sb->name_.substr(0, kFolderNameChars) + ".XXXXXX")).string();
  if (!::mkdtemp(templ.data()))
    return std::unexpected("cannot make a sandbox under " + base.string() + ": " +
                           std::strerror(errno));
  sb->root_ = templ;
  for (const auto& dir :
       {sb->home(), sb->runtime_dir(), sb->data_home(), sb->config_home(), sb->cache_home(),
        sb->temp_dir(), sb->logs_dir(), sb->standins_log_dir(), sb->bin_dir()}) {
    fs::create_directories(dir, ec);
    if (ec) return std::unexpected("cannot make " + dir.string() + ": " + ec.message());
  }
  fs::permissions(sb->runtime_dir(), fs::perms::owner_all, ec);

  auto env = current_environment();
  const fs::path standins = harness_env().standins_dir;
  if (!standins.empty())
    for (auto program : kStandins)
      fs::create_symlink(standins / program, sb->bin_dir() / program, ec);
  env["PATH"] = sb->bin_dir().string() + ":" +
                path_without(env.count("PATH") ? env["PATH"] : "/usr/bin:/bin", standins);
  env["HOME"] = sb->home().string();
  env["XDG_RUNTIME_DIR"] = sb->runtime_dir().string();
  env["XDG_DATA_HOME"] = sb->data_home().string();
  env["XDG_CONFIG_HOME"] = sb->config_home().string();
  env["XDG_CACHE_HOME"] = sb->cache_home().string();
  env["TMPDIR"] = sb->temp_dir().string();
  env["ORVIK_STANDINS_LOG_DIR"] = sb->standins_log_dir().string();
  env.erase("ORVIK_REG_OUTPUT_FILE");
  env.erase("ORVIK_REG_EXIT");
  sb->env_ = std::move(env);

  switch (options.secret_service) {
    case SecretService::Private:
      if (auto r = sb->start_private_bus(); !r) return std::unexpected(r.error());
      break;
    case SecretService::Harness:
      break;
    case SecretService::None:
      // Names a socket that is not created here, so connecting fails instead of reaching a bus
      // inherited from the test's environment.
      sb->env_["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (sb->root_ / "no-bus").string();
      break;
  }
  return sb;
}

std::expected<void, std::string> Sandbox::start_private_bus() {
  const auto socket = root_ / "bus";
  auto bus =
      Process::start(*this, "dbus-daemon",
                     {.args = {"--session", "--nofork", "--address=unix:path=" + socket.string(),
                               "--print-address=1"}});
  if (!bus) return std::unexpected("private D-Bus session: " + bus.error());
  // The daemon prints its address as one line, so the newline shows that the address is complete,
  // and the find() below is certain to succeed.
  if (!bus->wait_for_output(Stream::Stdout, "\n", std::chrono::seconds(5)))
    return std::unexpected("private D-Bus session did not start: " + bus->stderr_text());
  auto address = bus->stdout_text();
  address.erase(address.find('\n'));
  bus_ = std::make_unique<Process>(std::move(*bus));
  // Set before the keyring starts, because the keyring has to register on this bus.
  env_["DBUS_SESSION_BUS_ADDRESS"] = address;

  // The starter returns once the daemon serves the Secret Service; the daemon stays in the
  // starter's process group and leaves when the bus goes away.
  auto keyring = Process::start(*this, "gnome-keyring-daemon",
                                {.args = {"--unlock", "--components=secrets"},
                                 .stdin_text = random_hex(16),
                                 .end_group_on_exit = false});
  if (!keyring) return std::unexpected("gnome-keyring-daemon: " + keyring.error());
  // The starter leads its own group, so its pid is also the group's id. It is kept before the
  // result is checked, so that the destructor can end the daemon even after a failed start.
  keyring_group_ = keyring->pid();
  auto status = keyring->wait_for(std::chrono::seconds(10));
  if (!status || !status->success())
    return std::unexpected("gnome-keyring-daemon did not start: " + keyring->stderr_text());
  return {};
}

Sandbox::~Sandbox() {
  bus_.reset();
  if (keyring_group_ > 0) ::kill(-keyring_group_, SIGTERM);
  // Looks at the test process's own environment, not env_; any value, even an empty one, keeps the
  // folder.
  if (std::getenv("ORVIK_E2E_KEEP") == nullptr) {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
}

void Sandbox::hide_standin(std::string_view program) {
  std::error_code ec;
  fs::remove(bin_dir() / program, ec);
}

std::expected<void, std::string> Sandbox::script_reg_output(std::string_view text,
                                                            int exit_status) {
  const auto file = root_ / "reg-output.txt";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) return std::unexpected("cannot write " + file.string());
  // Set only after the write, so a reported failure leaves the earlier variables in place.
  env_["ORVIK_REG_OUTPUT_FILE"] = file.string();
  env_["ORVIK_REG_EXIT"] = std::to_string(exit_status);
  return {};
}

// The log holds one argument per line and a separator after each call: the lines "a", "b", "----",
// "----" give {{"a", "b"}, {}}. Lines after the last separator are left out, and a program without
// a log gives an empty list.
std::vector<std::vector<std::string>> Sandbox::standin_calls(std::string_view program) const {
  std::vector<std::vector<std::string>> calls;
  std::ifstream in(standins_log_dir() / (std::string(program) + ".log"), std::ios::binary);
  std::vector<std::string> current;
  for (std::string line; std::getline(in, line);) {
    if (line == kCallSeparator) {
      calls.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(unescape(line));
    }
  }
  return calls;
}

fs::path Sandbox::keep_logs(const fs::path& artifacts_dir) const {
  const auto dest = artifacts_dir / name_;
  std::error_code ec;
  fs::create_directories(dest, ec);
  for (const auto& dir : {logs_dir(), standins_log_dir()})
    fs::copy(dir, dest / dir.filename(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  return dest;
}

// The serial number goes up on each call, so two runs of the same program in one sandbox do not
// overwrite each other's output.
fs::path Sandbox::next_log_stem(std::string_view program) const {
  return logs_dir() / (std::to_string(++log_serial_) + "-" + safe_name(program));
}

}  // namespace orvik::e2e
