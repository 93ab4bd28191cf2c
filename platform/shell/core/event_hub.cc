// The listener registry behind the event commands and App::emit.
#include "platform/shell/core/event_hub.h"

namespace orvik::shell::core {

// Keeps listener ids in nested maps by web view label and event, with every method holding the one
// mutex while it works. listen creates the levels it needs and unlisten prunes the ones it
// empties, so listeners_of can take the mere presence of an event entry as proof of a listener.
void EventHub::listen(std::string_view webview_label, std::string_view event, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  auto& events = listeners_[std::string(webview_label)];
  auto it = events.find(event);
  if (it == events.end()) it = events.emplace(std::string(event), std::set<std::uint64_t>{}).first;
  it->second.insert(id);
}

void EventHub::unlisten(std::string_view webview_label, std::string_view event, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  auto view = listeners_.find(webview_label);
  if (view == listeners_.end()) return;
  auto ids = view->second.find(event);
  if (ids == view->second.end()) return;
  ids->second.erase(id);
  // The event entry goes before the view's map is tested, so removing the last id of a view's last
  // event removes the view as well.
  if (ids->second.empty()) view->second.erase(ids);
  if (view->second.empty()) listeners_.erase(view);
}

void EventHub::forget(std::string_view webview_label) {
  std::lock_guard lock(mutex_);
  if (auto view = listeners_.find(webview_label); view != listeners_.end()) listeners_.erase(view);
}

std::vector<std::string> EventHub::listeners_of(std::string_view event,
                                                std::optional<std::string_view> only) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [label, events] : listeners_) {
    if (only && label != *only) continue;
    if (events.find(event) != events.end()) out.push_back(label);
  }
  return out;
}

}  // namespace orvik::shell::core
