// Messages on the script channel: only those carrying this process's key are calls, and only
// in the shape the command interface writes them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/shell/bridge/ipc_message.h"

namespace orvik::shell::bridge {
namespace {

// 32 characters, the same length that generate_ipc_key returns.
constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";
// Ends right after "cmd":, so each message appends the command's value, the remaining members and
// the closing brace.
const std::string kHead =
    R"({"key":"0123456789abcdef0123456789abcdef","doc":"https://app.test/x","cmd":)";

std::string text_of(const std::expected<bridge::IpcMessage, std::string>& m) {
  return m ? std::string() : m.error();
}

// A message is foreign when it does not begin with the exact key member, and malformed when the
// key is right but the rest is not. The text shape needs a payload, the bytes shape must not have
// one, and side_strings needs a payload plus a list of strings named side.
TEST(IpcMessageTest, OnlyTheRightKeyInTheInterfacesShapeMakesACall) {
  constexpr auto text = bridge::MessageShape::text, bytes = bridge::MessageShape::bytes,
                 side = bridge::MessageShape::side_strings;
  struct Case {
    std::string text;
    bridge::MessageShape shape;
    std::string_view error;  // "" for a call
  };
  const std::string_view foreign = bridge::kForeignMessageText,
                         malformed = bridge::kMalformedMessageText;
  // Even one space before the opening brace makes a message foreign, while white space after the
  // closing brace is accepted. The order key, doc, cmd is fixed, so swapping the last two is
  // malformed. The rows with 18446744073709551616 (2^64) do not fit 64 bits and take the general
  // reader, which must apply the same shape rules: an extra member is refused there too.
  const Case cases[] = {
      {kHead + R"("tts_stop","payload":{}})", text, ""},
      {kHead + R"("tts_stop"})", bytes, ""},
      {R"({"cmd":"tts_stop","payload":{}})", text, foreign},
      {R"({"key":"0123456789abcdef0123456789abcdeF","doc":"x","cmd":"a","payload":{}})", text,
       foreign},
      {R"({"key":"0123456789abcdef","doc":"x","cmd":"a","payload":{}})", text, foreign},
      {R"({"key":"0123456789abcdef0123456789abcdef0","doc":"x","cmd":"a","payload":{}})", text,
       foreign},
      {R"({"key":7,"cmd":"tts_stop"})", text, foreign},
      {R"( {"key":"0123456789abcdef0123456789abcdef","doc":"x","cmd":"a","payload":{}})", text,
       foreign},
      {R"("just text")", text, foreign},
      {"", text, foreign},
      {kHead + R"("tts_stop"})", text, malformed},                // no arguments
      {kHead + R"("tts_stop","payload":{}})", bytes, malformed},  // arguments and bytes
      {kHead + R"("a","payload":{},"doc":"https://app.test/"})", text, malformed},  // a second doc
      {kHead + R"("a","payload":{}} )", text, ""},  // white space after
      {kHead + R"("a","payload":{}}x)", text, malformed},
      {kHead + R"(7,"payload":{}})", text, malformed},
      {R"({"key":"0123456789abcdef0123456789abcdef","cmd":"a","doc":"x","payload":{}})", text,
       malformed},
      {R"({"key":"0123456789abcdef0123456789abcdef","doc":null,"cmd":"a","payload":{}})", text,
       malformed},
      {R"({"key":"0123456789abcdef0123456789abcdef","doc":"x"})", bytes, malformed},
      {kHead + R"("a","payload":{"n":18446744073709551616},"extra":1})", text, malformed},
      {kHead + R"("a","payload":{"n":1},"side":["data"]})", side, ""},
      {kHead + R"("a","payload":{"n":18446744073709551616},"side":["data"]})", side, ""},
      {kHead + R"("a","payload":{"n":1},"side":["data"]})", text, malformed},
      {kHead + R"("a","payload":{"n":1}})", side, malformed},
      {kHead + R"("a","payload":{"n":1},"side":"data"})", side, malformed},
      {kHead + R"("a","payload":{"n":1},"side":[7]})", side, malformed},
  };
  for (const auto& [message, shape, error] : cases) {
    EXPECT_EQ(text_of(bridge::read_ipc_message(message, kKey, shape)), error) << message;
  }
}

TEST(IpcMessageTest, MembersAndArgumentsAsTheJsonReaderGivesThem) {
  auto m = bridge::read_ipc_message(
      R"({"key":"0123456789abcdef0123456789abcdef","doc":"https://app.test/\u00e9?a=\"b\"",)"
      R"("cmd":"plugin:path|join","payload":{"paths":["a","\ud83d\udce1"],"n":5,"m":-5,"f":1.5,)"
      R"("big":18446744073709551615,"t":true,"z":null,"d":1,"d":2}})",
      kKey);
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m->command, "plugin:path|join");
  EXPECT_EQ(m->document, "https://app.test/\xc3\xa9?a=\"b\"");
  const Json& args = std::get<Json>(m->payload);
  EXPECT_EQ(args["paths"], Json::array({"a", "\xf0\x9f\x93\xa1"}));
  // Signedness matters because 5 has to be stored as unsigned and -5 as signed, the types the JSON
  // library's own parser picks.
  EXPECT_TRUE(args["n"].is_number_unsigned());  // as the JSON reader makes them
  EXPECT_TRUE(args["m"].is_number_integer() && !args["m"].is_number_unsigned());
  EXPECT_EQ(args["f"], Json(1.5));
  // 2^64 - 1 still fits and must stay exact; one more, in the message below, becomes floating
  // point.
  EXPECT_EQ(args["big"].get<std::uint64_t>(), UINT64_MAX);
  EXPECT_EQ(args["t"], Json(true));
  EXPECT_TRUE(args["z"].is_null());
  EXPECT_EQ(args["d"], Json(2));  // the last of a repeated member

  // Numbers beyond 64 bits go to the general reader, which reads them as floating point.
  auto big =
      bridge::read_ipc_message(kHead + R"("a","payload":{"total":18446744073709551616}})", kKey);
  ASSERT_TRUE(big) << big.error();
  EXPECT_TRUE(std::get<Json>(big->payload)["total"].is_number_float());
  EXPECT_EQ(big->document, "https://app.test/x");

  auto bytes = bridge::read_ipc_message(kHead + R"("a"})", kKey, bridge::MessageShape::bytes);
  ASSERT_TRUE(bytes);
  // In the bytes shape the message has no arguments, and the payload is an empty object rather
  // than null.
  EXPECT_EQ(std::get<Json>(bytes->payload), Json::object());
  auto side = bridge::read_ipc_message(kHead + R"("a","payload":{"n":1},"side":["data","z"]})",
                                       kKey, bridge::MessageShape::side_strings);
  ASSERT_TRUE(side);
  // The side names keep their order and stay apart from the arguments, which hold only n.
  EXPECT_EQ(side->side_names, (std::vector<std::string>{"data", "z"}));
  EXPECT_EQ(std::get<Json>(side->payload), Json({{"n", 1}}));
}

TEST(IpcMessageTest, ArgumentsNestedTooDeeplyAreRefusedBothWays) {
  // Brackets around a leaf: nested(2, "1") gives [[1]]. The leaf is innermost, so the large number
  // is met only after all levels have been entered.
  auto nested = [](std::size_t levels, std::string_view leaf) {
    return std::string(levels, '[') + std::string(leaf) + std::string(levels, ']');
  };
  for (std::string_view leaf : {"1", "18446744073709551616"}) {  // the fast and the general reader
    // The limit is inclusive: kMaxPayloadNesting levels are read, and one more is refused.
    auto fits = bridge::read_ipc_message(
        kHead + R"("a","payload":)" + nested(bridge::kMaxPayloadNesting, leaf) + "}", kKey);
    EXPECT_TRUE(fits) << leaf << ": " << fits.error();
    auto deeper = bridge::read_ipc_message(
        kHead + R"("a","payload":)" + nested(bridge::kMaxPayloadNesting + 1, leaf) + "}", kKey);
    EXPECT_EQ(text_of(deeper), bridge::kTooDeepText) << leaf;
    // A reader that recursed once per level without stopping at the limit could exhaust the stack
    // at this depth.
    auto far =
        bridge::read_ipc_message(kHead + R"("a","payload":)" + nested(100000, leaf) + "}", kKey);
    EXPECT_EQ(text_of(far), bridge::kTooDeepText) << leaf;
  }
}

TEST(IpcMessageTest, EnvelopesKeepRejectionsAsPlainText) {
  EXPECT_EQ(bridge::reply_envelope(Json(nullptr)), R"({"ok":true,"value":null})");
  // The JSON library keeps object members sorted by name, so "a" is written before "b" whatever
  // the order they were given in.
  EXPECT_EQ(bridge::reply_envelope(Json{{"b", 1}, {"a", "x"}}),
            R"({"ok":true,"value":{"a":"x","b":1}})");
  // The error is text inside a JSON string, so its quotes are escaped. In the last check the byte
  // ff, which is not UTF-8, is replaced by U+FFFD, the bytes ef bf bd.
  EXPECT_EQ(bridge::reply_envelope(std::unexpected(std::string("Command \"x\" not found"))),
            R"({"ok":false,"error":"Command \"x\" not found"})");
  // Invalid UTF-8 in a value never throws.
  EXPECT_EQ(bridge::reply_envelope(Json(std::string("\xff"))),
            "{\"ok\":true,\"value\":\"\xef\xbf\xbd\"}");
}

TEST(IpcMessageTest, PlainAnswersGoAsThemselvesAndTheRestAsTheEnvelope) {
  using Kind = Reply::Kind;
  struct Case {
    CommandResult result;
    Kind kind;
    std::string envelope;  // for Kind::envelope
  };
  // The string "null" goes in an envelope, which keeps it distinct from a real null. NaN is a
  // number in C++ but has no JSON form, so it leaves the number kind and is written as null in the
  // envelope.
  const Case cases[] = {
      {Json(nullptr), Kind::null, ""},
      {Json(true), Kind::boolean, ""},
      {Json(std::uint64_t{1} << 20), Kind::number, ""},
      {Json(-2.5), Kind::number, ""},
      {Json("null"), Kind::envelope, R"({"ok":true,"value":"null"})"},
      {Json::array({1}), Kind::envelope, R"({"ok":true,"value":[1]})"},
      {Json(std::nan("")), Kind::envelope, R"({"ok":true,"value":null})"},
      {std::unexpected(std::string("no")), Kind::envelope, R"({"ok":false,"error":"no"})"},
  };
  for (const auto& [result, kind, envelope] : cases) {
    // For the plain kinds the envelope must be empty; the value travels in the reply's own field,
    // as the two checks after the loop show.
    const Reply reply = bridge::make_reply(result);
    EXPECT_EQ(reply.kind, kind) << (result ? result->dump() : result.error());
    EXPECT_EQ(reply.envelope, envelope);
  }
  EXPECT_EQ(bridge::make_reply(Json(true)).boolean, true);
  EXPECT_EQ(bridge::make_reply(Json(-2.5)).number, -2.5);
}

TEST(IpcMessageTest, ScriptHoldsTheKeyAndKeysDiffer) {
  std::string a = bridge::generate_ipc_key(), b = bridge::generate_ipc_key();
  EXPECT_EQ(a.size(), 32u);
  // Two keys in a row must differ; a constant key would pass the length check alone.
  EXPECT_NE(a, b);
  std::string script = bridge::ipc_script(a);
  // The script writes the key first and the address second, the order read_ipc_message insists on.
  // Changing one side alone would make real calls foreign or malformed.
  EXPECT_NE(
      script.find("var head = '{\"key\":\"" + a + "\",\"doc\":' + stringify(str(location.href))"),
      std::string::npos);
  EXPECT_NE(script.find(bridge::kIpcGlobalName), std::string::npos);
  // The && guard lets the script run without an error in a page that does not have the global; the
  // event is then simply not delivered there.
  EXPECT_EQ(
      bridge::event_delivery_script("orvik://update-progress", Json({{"received", 1}})),
      R"(window.__ORVIK_IPC__&&window.__ORVIK_IPC__.__deliver("orvik://update-progress",{"received":1});)");
}

}  // namespace
}  // namespace orvik::shell::bridge
