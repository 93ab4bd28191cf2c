// The global command interface script and the messages it exchanges with the shell.
//
// The script captures every page-reachable function it needs (the message handler's
// postMessage, JSON.stringify and JSON.parse, Promise's then) when it runs, before any page
// script, so that a page cannot later wrap them to read the key. Embedded frames get no copy of
// the script, and the key in its closure is what tells their messages (which reach the same
// handler) from the page's.
//
// Messages are read with simdjson: a 1 MiB update chunk is a 1.4 MB text, which a DOM parser
// made for speed reads in a fraction of the time the general JSON reader takes.
#include "platform/shell/bridge/ipc_message.h"

#include "platform/text/utf8.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

namespace orvik::shell::bridge {

namespace {

constexpr std::string_view kScriptHead = R"JS((function () {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__ORVIK_IPC__')) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.orvikIpc;
  if (!channel) return;
  var post = channel.postMessage.bind(channel);
  var stringify = JSON.stringify, parse = JSON.parse, apply = Reflect.apply, str = String;
  // Every message names the document that sends it: its address now, before any page script
  // has run, so that the shell can tell it from whatever document the view shows next.
  var head = '{"key":")JS";

constexpr std::string_view kScriptTail = R"JS(","doc":' + stringify(str(location.href)) + ',"cmd":';
  var P = Promise, then = P.prototype.then, AB = ArrayBuffer, U8 = Uint8Array, isView = AB.isView;
  var chars = String.fromCharCode, keys = Object.keys, describe = Object.getOwnPropertyDescriptor;
  var isArray = Array.isArray;
  var freeze = Object.freeze, define = Object.defineProperty;
  var dropped = 'the command ended without an answer';
  var listeners = new Map();
  var nextId = 1;
  function failed(reject, e) { reject(str(e && e.message ? e.message : e)); }
  function settle(resolve, reject, reply) {
    if (reply === null || typeof reply === 'boolean' || typeof reply === 'number') { resolve(reply); return; }
    var r = null;
    if (typeof reply === 'string') { try { r = parse(reply); } catch (e) { r = null; } }
    if (r !== null && typeof r === 'object' && r.ok === true) resolve(r.value);
    else reject(r !== null && typeof r === 'object' && typeof r.error === 'string' ? r.error : dropped);
  }
  // Bytes travel as a string of one character per byte beside the text: WebKit's message
  // channel carries strings whole, while it turns an ArrayBuffer into an empty object and a
  // typed array into an object of numbered members.
  function latin1(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000) s += apply(chars, null, bytes.subarray(i, i + 0x8000));
    return s;
  }
  // Strings at least this long among the arguments' members travel beside the text.
  var SIDE = 0x10000;
  function hasLongMember(args) {
    if (args === null || typeof args !== 'object' || isArray(args)) return false;
    // Descriptors, so that no getter of the page runs twice.
    var names = keys(args);
    for (var i = 0; i < names.length; i++) {
      var d = describe(args, names[i]);
      if (d && typeof d.value === 'string' && d.value.length >= SIDE) return true;
    }
    return false;
  }
  // The arguments' JSON without their long top-level strings, which go into `side` and their
  // members' names into `names`: as JSON.stringify writes the arguments, toJSON included.
  function withoutLongMembers(args, side, names) {
    var root, started = false;
    return stringify(args, function (name, value) {
      if (!started) { started = true; root = value; return value; }
      if (this === root && !isArray(root) && typeof value === 'string' && value.length >= SIDE) {
        names[names.length] = name;
        side[side.length] = value;
        return undefined;
      }
      return value;
    });
  }
  // The message is text built by concatenation, or an object literal around the bytes or the
  // long strings: nothing that holds the key is ever handed to code a page could have replaced
  // (a setter on Object.prototype, a toJSON, a getter).
  function send(cmd, args) {
    var name = stringify(str(cmd));
    if (args instanceof AB) return post({ m: head + name + '}', b: latin1(new U8(args)) });
    if (isView(args)) {
      return post({ m: head + name + '}', b: latin1(new U8(args.buffer, args.byteOffset, args.byteLength)) });
    }
    if (hasLongMember(args)) {
      var side = [], names = [];
      var text = withoutLongMembers(args, side, names);
      if (names.length === 0) return post(head + name + ',"payload":' + (text === undefined ? 'null' : text) + '}');
      return post({ m: head + name + ',"payload":' + text + ',"side":' + stringify(names) + '}', s: side });
    }
    var payload = args === undefined ? '{}' : stringify(args);
    return post(head + name + ',"payload":' + (payload === undefined ? 'null' : payload) + '}');
  }
  function invoke(cmd, args) {
    return new P(function (resolve, reject) {
      var sent;
      try { sent = send(cmd, args); } catch (e) { failed(reject, e); return; }
      apply(then, sent, [function (reply) { settle(resolve, reject, reply); },
                         function (e) { failed(reject, e); }]);
    });
  }
  function unlisten(event, id) {
    listeners.delete(id);
    return invoke('plugin:event|unlisten', { event: str(event), eventId: id });
  }
  function listen(event, handler) {
    var name = str(event), id = nextId++;
    listeners.set(id, { event: name, handler: handler });
    return invoke('plugin:event|listen', { event: name, handler: id }).then(function () {
      return function () { return unlisten(name, id); };
    }, function (e) { listeners.delete(id); throw e; });
  }
  function deliver(event, payload) {
    listeners.forEach(function (l, id) {
      if (l.event !== event) return;
      try { l.handler({ event: event, id: id, payload: payload }); }
      catch (e) { setTimeout(function () { throw e; }, 0); }
    });
  }
  define(window, '__ORVIK_IPC__', {
    value: freeze({ invoke: invoke, listen: listen, unlisten: unlisten, __deliver: deliver }),
    enumerable: false, configurable: false, writable: false
  });
})();
)JS";

bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

std::string generate_ipc_key() {
  std::array<unsigned char, 16> raw{};
  bool filled = false;
  if (std::ifstream urandom("/dev/urandom", std::ios::binary); urandom) {
    filled = static_cast<bool>(urandom.read(reinterpret_cast<char*>(raw.data()), raw.size()));
  }
  if (!filled) {
    std::random_device device;
    for (auto& b : raw) b = static_cast<unsigned char>(device());
  }
  std::string key;
  key.reserve(raw.size() * 2);
  for (unsigned char b : raw) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    key += hex;
  }
  return key;
}

std::string ipc_script(std::string_view key) {
  std::string script;
  script.reserve(kScriptHead.size() + key.size() + kScriptTail.size());
  script.append(kScriptHead).append(key).append(kScriptTail);
  return script;
}

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// A parser kept per thread: it keeps its buffers between messages, so a message costs no
// allocation of them. One that grew for a huge message is let go again.
constexpr std::size_t kKeptParserCapacity = std::size_t(8) << 20;

simdjson::dom::parser& thread_parser() {
  thread_local std::unique_ptr<simdjson::dom::parser> parser;
  if (!parser || parser->capacity() > kKeptParserCapacity) {
    parser = std::make_unique<simdjson::dom::parser>();
    // The message's own object is one level more than its arguments, and simdjson counts a
    // value inside the innermost array or object as one more. When this allocation fails, the
    // first parse tries again and fails with its own error.
    if (parser->allocate(std::size_t(64) << 10, kMaxPayloadNesting + 2) != simdjson::SUCCESS) {
      parser = std::make_unique<simdjson::dom::parser>();
    }
  }
  return *parser;
}

// simdjson reads a little past the end of its input, so a message is copied into a buffer of
// this thread's, kept between messages (a run of megabyte chunks then costs no allocation, nor
// the first touch of fresh memory), with that room after it.
struct PaddedCopy {
  const char* data;
  std::size_t size;
};

PaddedCopy padded_copy(std::string_view text) {
  thread_local std::vector<char> buffer;
  const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
  if (buffer.size() < needed || buffer.size() > std::max(needed, kKeptParserCapacity)) {
    buffer = std::vector<char>(needed);
  }
  std::memcpy(buffer.data(), text.data(), text.size());
  std::memset(buffer.data() + text.size(), 0, simdjson::SIMDJSON_PADDING);
  return {buffer.data(), text.size()};
}

// The parse tree as the JSON reader's value, with the reader's own number kinds: an integer
// that is not negative is unsigned. Depth is bounded by the parser's nesting limit.
Json to_json(element e) {
  switch (e.type()) {
    case element_type::OBJECT: {
      Json out = Json::object();
      for (auto field : simdjson::dom::object(e))
        out[std::string(field.key)] = to_json(field.value);
      return out;
    }
    case element_type::ARRAY: {
      Json out = Json::array();
      simdjson::dom::array items(e);
      out.get_ref<Json::array_t&>().reserve(items.size());
      for (element item : items) out.push_back(to_json(item));
      return out;
    }
    case element_type::INT64: {
      const std::int64_t v = std::int64_t(e);
      return v >= 0 ? Json(static_cast<std::uint64_t>(v)) : Json(v);
    }
    case element_type::UINT64:
      return Json(std::uint64_t(e));
    case element_type::DOUBLE:
      return Json(double(e));
    case element_type::STRING:
      return Json(std::string(std::string_view(e)));
    case element_type::BOOL:
      return Json(bool(e));
    case element_type::NULL_VALUE:
      break;
  }
  return Json(nullptr);
}

// The general reader, for the calls the fast one does not take (integers beyond 64 bits, numbers
// out of range): its own results, with the same nesting limit (the call's own object is a level).
std::expected<Json, std::string> parse_general(std::string_view text) {
  bool too_deep = false;
  const std::size_t limit = kMaxPayloadNesting + 1;
  Json value = Json::parse(
      text,
      [&](int depth, Json::parse_event_t, Json&) {
        if (static_cast<std::size_t>(depth) > limit) too_deep = true;
        return true;
      },
      false);
  if (too_deep) return std::unexpected(std::string(kTooDeepText));
  if (value.is_discarded()) return std::unexpected(std::string(kMalformedMessageText));
  return value;
}

std::string failure_text(simdjson::error_code error) {
  return std::string(error == simdjson::DEPTH_ERROR ? kTooDeepText : kMalformedMessageText);
}

bool field_is(std::string_view name, const simdjson::dom::key_value_pair& field) {
  return field.key == name && field.value.type() == element_type::STRING;
}

constexpr std::string_view kKeyLead = R"({"key":")";

}  // namespace

namespace {

// The members of a call's text, in the order the interface script writes them: "key", "doc",
// "cmd", then "payload" (not when bytes travel beside it), then "side" (only when long strings
// do).
std::size_t member_count(MessageShape shape) {
  switch (shape) {
    case MessageShape::bytes:
      return 3;
    case MessageShape::text:
      return 4;
    case MessageShape::side_strings:
      return 5;
  }
  return 0;
}

std::unexpected<std::string> malformed() {
  return std::unexpected(std::string(kMalformedMessageText));
}

// The general reader's value of a whole call, for the rare texts the fast reader leaves to it;
// its objects keep no order, so only the set of members is checked.
std::expected<IpcMessage, std::string> from_general(const Json& m, MessageShape shape) {
  if (!m.is_object() || m.size() != member_count(shape)) return malformed();
  const auto doc = m.find("doc"), cmd = m.find("cmd");
  if (doc == m.end() || !doc->is_string() || cmd == m.end() || !cmd->is_string())
    return malformed();
  IpcMessage out{cmd->get<std::string>(), doc->get<std::string>(), Json::object(), {}};
  if (shape == MessageShape::bytes) return out;
  const auto payload = m.find("payload");
  if (payload == m.end()) return malformed();
  out.payload = *payload;
  if (shape == MessageShape::side_strings) {
    const auto side = m.find("side");
    if (side == m.end() || !side->is_array()) return malformed();
    for (const Json& name : *side) {
      if (!name.is_string()) return malformed();
      out.side_names.push_back(name.get<std::string>());
    }
  }
  return out;
}

}  // namespace

std::expected<IpcMessage, std::string> read_ipc_message(std::string_view text, std::string_view key,
                                                        MessageShape shape) {
  // The key is looked for where the interface script writes it, before anything is parsed, so
  // that a message from elsewhere costs nothing more.
  if (!text.starts_with(kKeyLead) || text.size() < kKeyLead.size() + key.size() + 1 ||
      !same_key(text.substr(kKeyLead.size(), key.size()), key) ||
      text[kKeyLead.size() + key.size()] != '"') {
    return std::unexpected(std::string(kForeignMessageText));
  }
  element root;
  const PaddedCopy padded = padded_copy(text);
  const auto error = thread_parser().parse(padded.data, padded.size, false).get(root);
  if (error == simdjson::NUMBER_ERROR) {
    // Rare: the general reader decides, and the members are read from its value.
    auto value = parse_general(text);
    if (!value) return std::unexpected(std::move(value.error()));
    return from_general(*value, shape);
  }
  if (error) return std::unexpected(failure_text(error));
  if (root.type() != element_type::OBJECT) return malformed();

  // Exactly the members the interface script writes, in its order.
  IpcMessage out;
  out.payload = Json::object();
  std::size_t index = 0;
  for (auto field : simdjson::dom::object(root)) {
    if (index >= member_count(shape)) return malformed();
    switch (index++) {
      case 0:
        if (!field_is("key", field)) return malformed();
        break;
      case 1:
        if (!field_is("doc", field)) return malformed();
        out.document = std::string(std::string_view(field.value));
        break;
      case 2:
        if (!field_is("cmd", field)) return malformed();
        out.command = std::string(std::string_view(field.value));
        break;
      case 3:
        if (field.key != "payload") return malformed();
        out.payload = to_json(field.value);
        break;
      case 4: {
        if (field.key != "side" || field.value.type() != element_type::ARRAY) return malformed();
        for (element name : simdjson::dom::array(field.value)) {
          if (name.type() != element_type::STRING) return malformed();
          out.side_names.emplace_back(std::string_view(name));
        }
        break;
      }
    }
  }
  if (index != member_count(shape)) return malformed();
  return out;
}

std::optional<Bytes> bytes_from_latin1_text(std::string_view utf8) {
  Bytes out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const auto c = text::decode_utf8(utf8);
    if (!c || c->code_point > 0xFF) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(c->code_point));
    utf8.remove_prefix(c->length);
  }
  return out;
}

std::string dump_json(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string reply_envelope(const CommandResult& result) {
  std::string text = result ? R"({"ok":true,"value":)" : R"({"ok":false,"error":)";
  text += result ? dump_json(*result) : dump_json(Json(result.error()));
  text += '}';
  return text;
}

Reply make_reply(const CommandResult& result) {
  Reply reply;
  if (result) {
    if (result->is_null()) return reply;
    if (result->is_boolean()) {
      reply.kind = Reply::Kind::boolean;
      reply.boolean = result->get<bool>();
      return reply;
    }
    // As JSON.parse would read the number's text; NaN and infinities, which JSON has no text
    // for, go as the envelope (where they read as null).
    if (result->is_number() && std::isfinite(result->get<double>())) {
      reply.kind = Reply::Kind::number;
      reply.number = result->get<double>();
      return reply;
    }
  }
  reply.kind = Reply::Kind::envelope;
  reply.envelope = reply_envelope(result);
  return reply;
}

std::string event_delivery_script_text(std::string_view event, std::string_view payload_json) {
  std::string script = "window.__ORVIK_IPC__&&window.__ORVIK_IPC__.__deliver(";
  script.append(dump_json(Json(std::string(event)))).append(",").append(payload_json);
  script.append(");");
  return script;
}

std::string event_delivery_script(std::string_view event, const Json& payload) {
  return event_delivery_script_text(event, dump_json(payload));
}

}  // namespace orvik::shell::bridge
