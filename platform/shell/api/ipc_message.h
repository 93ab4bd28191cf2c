// What travels over the web view's script message channel: the global command interface
// script a page receives (holding the per-process key), the call messages it sends, the reply
// envelope that settles its promise and the script that delivers an event to its listeners.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/shell/api/invoke.h"

namespace orvik::shell {

// The page-visible name of the global command interface and of the message handler it posts to.
inline constexpr std::string_view kIpcGlobalName = "__ORVIK_IPC__";
inline constexpr std::string_view kIpcHandlerName = "orvikIpc";

// The rejection of a message that does not carry this process's key (an embedded frame, or
// a page script posting to the handler by hand).
inline constexpr std::string_view kForeignMessageText =
    "the call did not come from this page's command interface";
inline constexpr std::string_view kMalformedMessageText = "malformed command call";

// A fresh random key of 32 hex digits, from the system's random source.
std::string generate_ipc_key();

// The global command interface: invoke(cmd, args) -> Promise, listen(event, handler) ->
// Promise<unlisten>, unlisten(event, id). The key lives only in the script's closure.
std::string ipc_script(std::string_view key);

struct IpcMessage {
  std::string command;
  Payload payload;
};

// Reads one message ({key, cmd, payload} or {key, cmd, bytes: base64}). A message without
// the right key gives kForeignMessageText, one that is not a call kMalformedMessageText.
std::expected<IpcMessage, std::string> read_ipc_message(std::string_view json_text,
                                                        std::string_view key);

// {"ok":true,"value":...} or {"ok":false,"error":"..."}: the page script resolves or rejects
// with the plain value, so a rejection arrives as a string, never as an Error object.
std::string reply_envelope(const CommandResult& result);

// Runs the listeners of `event` in a page; the payload as a value or as JSON text already
// written (to keep an order of keys).
std::string event_delivery_script(std::string_view event, const Json& payload);
std::string event_delivery_script_text(std::string_view event, std::string_view payload_json);

// JSON text that never throws on invalid UTF-8 (bad sequences become U+FFFD).
std::string dump_json(const Json& value);

}  // namespace orvik::shell
