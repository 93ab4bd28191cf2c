// The command bridge's routing, free of any toolkit: one page call is checked against the
// permission set, then handed to a core command set ("plugin:NAME|cmd") or to the
// application's one command handler (bare keys). The web-view side only turns a script
// message into a PageCall and a Responder.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/api/app.h"
#include "platform/shell/api/invoke.h"
#include "platform/url/url.h"

namespace orvik::shell {

// The shell's own asset scheme: pages of the local front end are served at
// "orvik-asset://localhost/<key>" and count as the local origin of the permission check.
inline constexpr std::string_view kAssetScheme = "orvik-asset";
inline constexpr std::string_view kAssetHost = "localhost";
std::string asset_url(std::string_view page);  // "index.html" -> "orvik-asset://localhost/index.html"
bool is_local_page(const url::Url& page);

// "Command " + key + " not found"
std::string not_found_text(std::string_view key);

// One call as the web view received it, before the permission check.
struct PageCall {
  std::string command;              // exactly as the page sent it
  Payload payload;
  std::shared_ptr<Window> window;   // the window holding the calling web view
  std::string webview_label;
  // The committed document the message came from; null when the web view could not tell, and
  // such a call is refused.
  std::shared_ptr<const PageDocument> document;
};

// A core command: must settle the Invoke's responder (or move it into work that will).
using CoreCommand = std::function<void(Invoke&)>;

// The core command sets by name, in registration order.
class CommandSets {
 public:
  void add_set(std::string name);  // an empty set; later add() calls fill it
  void add(std::string_view set, std::string command, CoreCommand fn);
  const CoreCommand* find(std::string_view set, std::string_view command) const;
  const std::vector<std::string>& names() const { return order_; }
  std::size_t size(std::string_view set) const;
  std::vector<std::string> commands(std::string_view set) const;  // in name order

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::map<std::string, CoreCommand, std::less<>>, std::less<>> sets_;
};

class CommandBridge {
 public:
  CommandBridge(App& app, CommandHandler handler, CommandSets sets);

  // Main thread. Settles `responder` (at once or later); never leaves it pending. No exception
  // from a handler or a core command leaves it: the call is rejected with kCommandFaultText and
  // what the exception said.
  void dispatch(PageCall call, Responder responder);

  const CommandSets& sets() const { return sets_; }

 private:
  App& app_;
  CommandHandler handler_;
  CommandSets sets_;
};

}  // namespace orvik::shell
