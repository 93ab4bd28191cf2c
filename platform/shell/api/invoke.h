// One page call as the command bridge hands it to a handler: the command key, what the page
// passed, the calling window, the application and the one-shot responder that settles the
// page's promise.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/shell/api/acl.h"
#include "platform/shell/api/page_document.h"

namespace orvik::shell {

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;
// A command's outcome: a JSON value, or the exact text that rejects the page's promise.
using CommandResult = std::expected<Json, std::string>;

// What the page passed as arguments: a JSON value, or a raw byte body.
using Payload = std::variant<Json, Bytes>;

class App;
class Window;

// Text that rejects a call whose responder was dropped without being settled.
inline constexpr std::string_view kDroppedCallText = "the command ended without an answer";
// Leads the text that rejects a call whose command failed with an exception; what the
// exception says follows.
inline constexpr std::string_view kCommandFaultText = "the command failed: ";

// Settles one page promise exactly once, from any thread. A responder that is destroyed
// (or moved from and destroyed) while still unsettled rejects the call with kDroppedCallText,
// so no promise is ever left pending.
class Responder {
 public:
  using Settle = std::function<void(CommandResult)>;

  Responder() = default;
  explicit Responder(Settle settle);
  Responder(Responder&&) noexcept;
  Responder& operator=(Responder&&) noexcept;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  void resolve(Json value);
  void reject(std::string text);
  void settle(CommandResult result);
  // True once settled, or when this responder was never bound to a call.
  bool settled() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

struct Invoke {
  std::string command;  // the key exactly as the page sent it
  Payload payload;
  std::shared_ptr<Window> window;  // the window holding the calling web view
  // The document that sent the call, as the permission check judged it; never null for a call
  // that passed the check.
  std::shared_ptr<const PageDocument> document;
  App* app = nullptr;  // lives for the whole process
  Responder responder;
  acl::Grant grant;  // the permission entries that allowed the call
};

// The application's one command dispatcher. Called on the main thread for every bare key that
// passed the permission check. Returns true when it took the call (settled it, or moved the
// Invoke into a task that will); false leaves the Invoke untouched and the shell rejects it
// with "Command " + key + " not found".
using CommandHandler = std::function<bool(Invoke&)>;

}  // namespace orvik::shell
