// A web view without a page: it answers the address it was told to show and a size of 640 x 480,
// records what was asked of it, and fails any operation it was told to fail. Safe to use from
// several threads.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/api/window.h"

namespace orvik::fakes {

class FakeWebView : public shell::WebView {
 public:
  explicit FakeWebView(std::string label, std::string url = "about:blank");

  std::string label() const override;
  std::expected<std::string, std::string> url() const override;
  shell::VoidResult navigate(const std::string& url) override;
  shell::VoidResult clear_all_browsing_data() override;
  shell::VoidResult eval(const std::string& script) override;
  shell::VoidResult navigate_to_string(const std::string& html) override;
  shell::VoidResult set_builtin_error_page_enabled(bool enabled) override;
  shell::VoidResult on_navigation_completed(
      std::function<void(shell::WebView&, const shell::NavigationCompleted&)> handler) override;
  std::expected<shell::PhysicalSize, std::string> size() const override;

  // Test controls.
  void set_url(std::string url);
  // url() fails with `text` until cleared with nullopt.
  void fail_url_query(std::optional<std::string> text);
  // The named operation ("navigate", "clear_all_browsing_data", "eval", "navigate_to_string",
  // "set_builtin_error_page_enabled", "on_navigation_completed") fails with `text` from now on.
  void fail(const std::string& operation, std::string text);
  // Runs the navigation handlers as the shell would after a main-frame navigation.
  void complete_navigation(const shell::NavigationCompleted& outcome);

  // What was asked, in order: "navigate <url>", "clear_all_browsing_data", "eval <script>",
  // "navigate_to_string <html>", "set_builtin_error_page_enabled <0|1>".
  std::vector<std::string> calls() const;
  std::optional<bool> builtin_error_page_enabled() const;

 private:
  shell::VoidResult record(const std::string& operation, std::string entry);

  mutable std::mutex mutex_;
  std::string label_;
  std::string url_;
  std::optional<std::string> url_failure_;
  std::map<std::string, std::string> failures_;
  std::vector<std::string> calls_;
  std::optional<bool> error_page_;
  std::vector<std::function<void(shell::WebView&, const shell::NavigationCompleted&)>> handlers_;
};

}  // namespace orvik::fakes
