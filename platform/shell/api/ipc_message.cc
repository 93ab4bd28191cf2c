// The global command interface script and the messages it exchanges with the shell.
//
// The script captures every page-reachable function it needs (the message handler's
// postMessage, Promise, btoa) when it runs, before any page script, so that a page cannot
// later wrap them to read the key. Embedded frames get no copy of the script, and the key in
// its closure is what tells their messages (which reach the same handler) from the page's.
#include "platform/shell/api/ipc_message.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <random>

namespace orvik::shell {

namespace {

constexpr std::string_view kScriptHead = R"JS((function () {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__ORVIK_IPC__')) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.orvikIpc;
  if (!channel) return;
  var post = channel.postMessage.bind(channel);
  var key = ")JS";

constexpr std::string_view kScriptTail = R"JS(";
  var P = Promise, AB = ArrayBuffer, U8 = Uint8Array, isView = AB.isView;
  var chars = String.fromCharCode, toB64 = window.btoa.bind(window), str = String;
  var freeze = Object.freeze, define = Object.defineProperty;
  var listeners = new Map();
  var nextId = 1;
  function base64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000) s += chars.apply(null, bytes.subarray(i, i + 0x8000));
    return toB64(s);
  }
  function invoke(cmd, args) {
    return new P(function (resolve, reject) {
      // Built as literals only: an assignment could run a setter a page put on Object.prototype
      // and hand it the message with its key.
      var name = str(cmd), msg;
      if (args instanceof AB) msg = { key: key, cmd: name, bytes: base64(new U8(args)) };
      else if (isView(args)) msg = { key: key, cmd: name, bytes: base64(new U8(args.buffer, args.byteOffset, args.byteLength)) };
      else msg = { key: key, cmd: name, payload: args === undefined ? {} : args };
      var sent;
      try { sent = post(msg); } catch (e) { reject(str(e && e.message ? e.message : e)); return; }
      sent.then(function (reply) {
        if (reply && reply.ok === true) resolve(reply.value);
        else reject(reply && typeof reply.error === 'string' ? reply.error : 'the command ended without an answer');
      }, function (e) { reject(str(e && e.message ? e.message : e)); });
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

int base64_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Standard base64 as btoa writes it; nothing else is accepted.
std::expected<Bytes, std::string> decode_base64(std::string_view text) {
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int pending = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != '='; ++i) {
    int v = base64_value(static_cast<unsigned char>(text[i]));
    if (v < 0) return std::unexpected(std::string(kMalformedMessageText));
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    pending += 6;
    if (pending >= 8) {
      pending -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> pending));
    }
  }
  for (; i < text.size(); ++i)
    if (text[i] != '=') return std::unexpected(std::string(kMalformedMessageText));
  return out;
}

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

std::expected<IpcMessage, std::string> read_ipc_message(std::string_view json_text,
                                                        std::string_view key) {
  Json message = Json::parse(json_text, nullptr, false);
  if (!message.is_object()) return std::unexpected(std::string(kMalformedMessageText));
  auto k = message.find("key");
  if (k == message.end() || !k->is_string() ||
      !same_key(k->get_ref<const std::string&>(), key)) {
    return std::unexpected(std::string(kForeignMessageText));
  }
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) {
    return std::unexpected(std::string(kMalformedMessageText));
  }
  IpcMessage out;
  out.command = cmd->get<std::string>();
  if (auto bytes = message.find("bytes"); bytes != message.end()) {
    if (!bytes->is_string()) return std::unexpected(std::string(kMalformedMessageText));
    auto decoded = decode_base64(bytes->get_ref<const std::string&>());
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    out.payload = std::move(*decoded);
  } else if (auto payload = message.find("payload"); payload != message.end()) {
    out.payload = std::move(*payload);
  } else {
    out.payload = Json::object();
  }
  return out;
}

std::string dump_json(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string reply_envelope(const CommandResult& result) {
  Json envelope = Json::object();
  if (result) {
    envelope["ok"] = true;
    envelope["value"] = *result;
  } else {
    envelope["ok"] = false;
    envelope["error"] = result.error();
  }
  return dump_json(envelope);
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

}  // namespace orvik::shell
