// Which web views listen for which events. Pages register through "plugin:event|listen";
// emitting looks up the web views to deliver to. A web view's registrations end with its
// document (a navigation starts a page with no listeners). Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::shell::core {

class EventHub {
 public:
  void listen(std::string_view webview_label, std::string_view event, std::uint64_t id);
  void unlisten(std::string_view webview_label, std::string_view event, std::uint64_t id);
  // Drops every registration of the web view (new document, or the web view is gone).
  void forget(std::string_view webview_label);
  // The web views with at least one listener for `event`, in label order; with `only`, at
  // most that one.
  std::vector<std::string> listeners_of(std::string_view event,
                                        std::optional<std::string_view> only = std::nullopt) const;

 private:
  mutable std::mutex mutex_;
  // web-view label -> event -> listener ids
  std::map<std::string, std::map<std::string, std::set<std::uint64_t>, std::less<>>, std::less<>>
      listeners_;
};

}  // namespace orvik::shell::core
