// The permission check of one page command. It runs on the main thread for every call, so it
// reads the prebuilt table only: one ordered-map lookup and a scan of that key's few entries,
// with no allocation (label and URL matching work on views).
#include "platform/shell/bridge/permission_check.h"

#include <cstdint>

namespace orvik::shell::bridge {

using acl::CallSite;
using acl::Grant;
using acl::LabelPattern;
using acl::ResolvedEntry;
using acl::ResolvedSet;

namespace {

constexpr std::string_view kRefusalLead = "Command ";
constexpr std::string_view kRefusalTail = " not allowed by ACL";

bool origin_matches(const ResolvedEntry& entry, const CallSite& call) {
  if (entry.local) return call.local;
  return !call.local && call.url != nullptr && entry.remote && entry.remote->matches(*call.url);
}

bool any_label_matches(const std::vector<LabelPattern>& patterns, std::string_view label) {
  for (const LabelPattern& pattern : patterns)
    if (pattern.matches(label)) return true;
  return false;
}

// Labels first: they are cheaper to test than a URL pattern.
bool entry_applies(const ResolvedEntry& entry, const CallSite& call) {
  return (any_label_matches(entry.windows, call.window_label) ||
          any_label_matches(entry.webviews, call.webview_label)) &&
         origin_matches(entry, call);
}

// Whether any entry applies, and which of the first 32 did (the grant's bit set can name no
// more; the decision still looks at every entry).
bool applying_entries(const std::vector<ResolvedEntry>& entries, const CallSite& call,
                      std::uint32_t& mask) {
  bool any = false;
  mask = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entry_applies(entries[i], call)) continue;
    any = true;
    if (i < 32) mask |= std::uint32_t{1} << i;
  }
  return any;
}

}  // namespace

std::optional<Grant> check_call(const ResolvedSet& set, const CallSite& call) {
  std::uint32_t mask = 0;
  if (auto denied = set.denied.find(call.key); denied != set.denied.end()) {
    if (applying_entries(denied->second, call, mask)) return std::nullopt;
  }
  auto allowed = set.allowed.find(call.key);
  if (allowed == set.allowed.end()) return std::nullopt;
  if (!applying_entries(allowed->second, call, mask)) return std::nullopt;
  return Grant{&allowed->second, mask};
}

std::string refusal_text(std::string_view key) {
  std::string text;
  text.reserve(kRefusalLead.size() + key.size() + kRefusalTail.size());
  text += kRefusalLead;
  text += key;
  text += kRefusalTail;
  return text;
}

}  // namespace orvik::shell::bridge
