// What travels over the web view's script message channel: the global command interface
// script a page receives (holding the per-process key), the call messages it sends, the reply
// that settles its promise and the script that delivers an event to its listeners.
//
// A call is one JSON text the interface script builds by concatenation:
//   {"key":"<key>","doc":"<address of the sending document>","cmd":"<command>","payload":<args>}
// A call with bytes instead of arguments is an object {m: <the same text without "payload">,
// b: <the bytes as a string of one character, U+0000 to U+00FF, per byte>}. The reply is the JSON text of an envelope, {"ok":true,"value":...} or
// {"ok":false,"error":"..."}, which the script parses, so a rejection arrives as a plain string.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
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
inline constexpr std::string_view kTooDeepText = "the command's arguments are nested too deeply";

// Arguments nested deeper than this are refused: every later step (argument taking, the JSON
// writer of replies and events) may then recurse without running out of stack.
inline constexpr std::size_t kMaxPayloadNesting = 1000;

// A fresh random key of 32 hex digits, from the system's random source.
std::string generate_ipc_key();

// The global command interface: invoke(cmd, args) -> Promise, listen(event, handler) ->
// Promise<unlisten>, unlisten(event, id). The key lives only in the script's closure.
std::string ipc_script(std::string_view key);

struct IpcMessage {
  std::string command;
  std::string document;  // the address the sending document's interface started at
  Payload payload;       // the arguments; an empty object for a message with bytes (see below)
};

// Reads one call text. Without this process's key it gives kForeignMessageText; with the key
// but not a call as the interface script writes it, kMalformedMessageText (or kTooDeepText).
// `with_bytes`: the text is the head of a call whose bytes travel beside it, and must have no
// "payload" member; the caller puts the bytes in.
std::expected<IpcMessage, std::string> read_ipc_message(std::string_view text,
                                                        std::string_view key,
                                                        bool with_bytes = false);

// The bytes of a call from their string as the channel delivers it, in UTF-8; nothing when a
// character is beyond U+00FF or the text is not UTF-8.
std::optional<Bytes> bytes_from_latin1_text(std::string_view utf8);

// {"ok":true,"value":...} or {"ok":false,"error":"..."}.
std::string reply_envelope(const CommandResult& result);

// Runs the listeners of `event` in a page; the payload as a value or as JSON text already
// written (to keep an order of keys).
std::string event_delivery_script(std::string_view event, const Json& payload);
std::string event_delivery_script_text(std::string_view event, std::string_view payload_json);

// JSON text that never throws on invalid UTF-8 (bad sequences become U+FFFD).
std::string dump_json(const Json& value);

}  // namespace orvik::shell
