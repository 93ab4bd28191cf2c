// The command bridge's routing, free of any toolkit: one page call is checked against the
// permission set (permission_check.h), then handed to a core command set ("plugin:NAME|cmd") or
// to the application's one command handler (bare keys). The web-view side only turns a script
// message (ipc_message.h) into a PageCall and a Responder.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/shell/api/app.h"
#include "platform/shell/api/command_sets.h"
#include "platform/shell/api/invoke.h"

namespace orvik::shell::bridge {

// "Command " + key + " not found"
std::string not_found_text(std::string_view key);

// One call as the web view received it, before the permission check.
struct PageCall {
  std::string command;  // exactly as the page sent it
  Payload payload;
  std::shared_ptr<Window> window;  // the window holding the calling web view
  std::string webview_label;
  // The committed document the message came from; null when the web view could not tell, and
  // such a call is refused.
  std::shared_ptr<const PageDocument> document;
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

}  // namespace orvik::shell::bridge
