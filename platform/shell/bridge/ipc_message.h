// What travels over the web view's script message channel: the global command interface
// script a page receives (holding the per-process key), the call messages it sends, the reply
// that settles its promise and the script that delivers an event to its listeners.
//
// A call is one JSON text the interface script builds by concatenation:
//   {"key":"<key>","doc":"<address of the sending document>","cmd":"<command>","payload":<args>}
// A call with bytes instead of arguments is an object {m: <the same text without "payload">,
// b: <the bytes as a string of one character, U+0000 to U+00FF, per byte>}. A call whose
// arguments hold long strings at their top level (update chunks are megabytes of text) is an
// object {m: <the text without them, then "side": their members' names>, s: [the strings]}:
// written into JSON they would be scanned and copied over again in the page and in the shell.
// The reply is a null, a boolean, a number or the JSON text of an envelope (make_reply).
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/api/invoke.h"

namespace orvik::shell::bridge {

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
  // For a call whose long strings travel beside its text: the members of the arguments they
  // belong to, in the order of the strings.
  std::vector<std::string> side_names;
};

// What travels beside a call's text: nothing, its bytes (the text then has no "payload"), or
// the long strings among the members of its arguments (the text then ends with "side", the
// names of those members, which its "payload" leaves out).
enum class MessageShape { text, bytes, side_strings };

// Reads one call text. Without this process's key it gives kForeignMessageText; with the key
// but not a call as the interface script writes it for `shape`, kMalformedMessageText (or
// kTooDeepText). The caller puts in what travelled beside the text.
std::expected<IpcMessage, std::string> read_ipc_message(std::string_view text, std::string_view key,
                                                        MessageShape shape = MessageShape::text);

// The bytes of a call from their string as the channel delivers it, in UTF-8; nothing when a
// character is beyond U+00FF or the text is not UTF-8.
std::optional<Bytes> bytes_from_latin1_text(std::string_view utf8);

// {"ok":true,"value":...} or {"ok":false,"error":"..."}.
std::string reply_envelope(const CommandResult& result);

// How a result goes back to the page. Most answers are null, a boolean or a number: those go
// as themselves, which costs the channel no more than no value at all. Anything else, and
// every rejection, goes as the envelope's text, which the script parses.
struct Reply {
  enum class Kind { null, boolean, number, envelope };
  Kind kind = Kind::null;
  bool boolean = false;
  double number = 0;
  std::string envelope;
};
Reply make_reply(const CommandResult& result);

// Runs the listeners of `event` in a page; the payload as a value or as JSON text already
// written (to keep an order of keys).
std::string event_delivery_script(std::string_view event, const Json& payload);
std::string event_delivery_script_text(std::string_view event, std::string_view payload_json);

// JSON text that never throws on invalid UTF-8 (bad sequences become U+FFFD).
std::string dump_json(const Json& value);

}  // namespace orvik::shell::bridge
