// A private temporary directory per test with a bin/ folder that becomes the whole PATH, and
// stand-in programs in it that record their arguments (one per line, then "--end--").
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace orvik::main::test {

class StandIns {
 public:
  StandIns() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvik-cmds-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(bin());
    std::filesystem::create_directories(logs());
    if (const char* path = ::getenv("PATH")) old_path_ = path;
    ::setenv("PATH", bin().c_str(), 1);
  }
  ~StandIns() {
    if (old_path_) ::setenv("PATH", old_path_->c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  StandIns(const StandIns&) = delete;
  StandIns& operator=(const StandIns&) = delete;

  std::filesystem::path root() const { return root_; }
  std::filesystem::path bin() const { return root_ / "bin"; }
  std::filesystem::path logs() const { return root_ / "logs"; }

  // A program that records its arguments in logs/NAME.log and exits with `status`.
  void add_recorder(const std::string& name, int status = 0) {
    write_script(
        name,
        "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; printf '%s\\n' '--end--'; } >> '" +
            (logs() / (name + ".log")).string() + "'\nexit " + std::to_string(status) + "\n");
  }
  // "which" that answers like the real one for programs in bin/, recording its calls.
  void add_which() {
    write_script("which", "printf '%s\\n' \"$*\" >> '" + (logs() / "which.log").string() +
                              "'\n[ -x '" + bin().string() + "'/\"$1\" ]\n");
  }
  void write_script(const std::string& name, const std::string& body) {
    const auto path = bin() / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  void remove(const std::string& name) { std::filesystem::remove(bin() / name); }

  // The recorded calls of a program, each a list of its arguments.
  std::vector<std::vector<std::string>> calls(const std::string& name) const {
    std::ifstream in(logs() / (name + ".log"));
    std::vector<std::vector<std::string>> out;
    std::vector<std::string> current;
    for (std::string line; std::getline(in, line);) {
      if (line == "--end--") {
        out.push_back(std::move(current));
        current.clear();
      } else {
        current.push_back(line);
      }
    }
    return out;
  }
  std::vector<std::string> lines(const std::string& log_name) const {
    std::ifstream in(logs() / log_name);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Waits (up to 10 s) until a program that was started without waiting has recorded `count`
  // calls; gives what was recorded by then.
  std::vector<std::vector<std::string>> wait_for_calls(const std::string& name,
                                                       std::size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto got = calls(name);
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      got = calls(name);
    }
    return got;
  }

 private:
  std::filesystem::path root_;
  std::optional<std::string> old_path_;
};

}  // namespace orvik::main::test
