// A test's own corner of the machine: a fresh folder holding HOME, XDG_RUNTIME_DIR (0700),
// XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, TMPDIR, the stand-ins' logs and the logs of
// the processes the test starts, plus (by default) a private D-Bus session with its own
// unlocked gnome-keyring Secret Service. Programs started through Process get exactly this
// environment, so tests see neither the user's data nor each other's sign-in directory,
// cookies or stored secrets.
#pragma once

#include <atomic>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace orvik::e2e {

class Process;

enum class SecretService {
  Private,  // a D-Bus session and gnome-keyring of this sandbox alone (the default)
  Harness,  // the harness's shared session
  None,     // a bus address where nothing listens: every credential-store call fails
};

struct SandboxOptions {
  SecretService secret_service = SecretService::Private;
};

class Sandbox {
 public:
  // Makes the folder under the harness's temporary folder (or TMPDIR outside the harness).
  // `name` labels the folder and the kept logs; usually the test's name.
  static std::expected<std::unique_ptr<Sandbox>, std::string> create(std::string_view name,
                                                                     SandboxOptions options = {});
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& name() const { return name_; }
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path runtime_dir() const { return root_ / "runtime"; }
  std::filesystem::path data_home() const { return root_ / "data"; }
  std::filesystem::path config_home() const { return root_ / "config"; }
  std::filesystem::path cache_home() const { return root_ / "cache"; }
  std::filesystem::path temp_dir() const { return root_ / "tmp"; }
  std::filesystem::path logs_dir() const { return root_ / "logs"; }
  std::filesystem::path standins_log_dir() const { return root_ / "standins"; }
  std::filesystem::path bin_dir() const { return root_ / "bin"; }

  // The environment every process of this sandbox starts with.
  const std::map<std::string, std::string>& environment() const { return env_; }
  void set_env(const std::string& name, const std::string& value) { env_[name] = value; }
  void unset_env(const std::string& name) { env_.erase(name); }

  // Takes a stand-in (spd-say, reg, xdg-open, cmd) off this sandbox's PATH, so that looking the
  // program up fails as on a machine without it.
  void hide_standin(std::string_view program);
  // What "reg" prints on standard output for every query (and its exit status).
  std::expected<void, std::string> script_reg_output(std::string_view text, int exit_status = 0);

  // The calls a stand-in received so far, oldest first, each as its list of arguments.
  std::vector<std::vector<std::string>> standin_calls(std::string_view program) const;

  // Copies the logs (processes and stand-ins) to the artefacts folder; returns where.
  std::filesystem::path keep_logs(const std::filesystem::path& artifacts_dir) const;

  // Used by Process: a fresh stem for the log files of a started program.
  std::filesystem::path next_log_stem(std::string_view program) const;

 private:
  Sandbox() = default;
  std::expected<void, std::string> start_private_bus();

  std::string name_;
  std::filesystem::path root_;
  std::map<std::string, std::string> env_;
  std::unique_ptr<Process> bus_;
  pid_t keyring_group_ = -1;
  mutable std::atomic<int> log_serial_{0};
};

}  // namespace orvik::e2e
