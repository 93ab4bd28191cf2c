// Messages on the script channel: only those carrying this process's key are calls, and only
// in the shape the command interface writes them.
#include <gtest/gtest.h>

#include <string>

#include "platform/shell/api/ipc_message.h"

namespace orvik::shell {
namespace {

// Feeds message texts to the reader and checks which become calls and which are refused as
// foreign, malformed or too deeply nested, then checks what goes the other way: reply envelopes,
// the page script and event delivery. The key decides first: without it in the exact place a text
// is foreign, and once it is right any other departure from the expected shape is malformed. Most
// texts are built from a shared head that carries this key, so the two must change together.
constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";
// Ends right after "cmd": so that each text adds the command, the payload and the closing brace
// itself.
const std::string kHead = R"({"key":"0123456789abcdef0123456789abcdef","doc":"https://app.test/x","cmd":)";

// Gives "" for an accepted message, so one comparison covers both outcomes, and error() is read
// only when there is one.
std::string text_of(const std::expected<IpcMessage, std::string>& m) {
  return m ? std::string() : m.error();
}

TEST(IpcMessageTest, OnlyTheRightKeyInTheInterfacesShapeMakesACall) {
  struct Case {
    std::string text;
    bool with_bytes;
    std::string_view error;  // "" for a call
  };
  // The reader compares the key as text at a fixed place: a leading space or a last digit in upper
  // case is already foreign, although the first is still valid JSON.
  const std::string_view foreign = kForeignMessageText, malformed = kMalformedMessageText;
  // With bytes the message must have no payload member, and without them it must have one. The
  // last row pairs a number above 64 bits with an extra member, so that the shape rules are also
  // checked when the general reader is needed.
  const Case cases[] = {
      {kHead + R"("tts_stop","payload":{}})", false, ""},
      {kHead + R"("tts_stop"})", true, ""},
      {R"({"cmd":"tts_stop","payload":{}})", false, foreign},
      {R"({"key":"0123456789abcdef0123456789abcdeF","doc":"x","cmd":"a","payload":{}})", false, foreign},
      {R"({"key":"0123456789abcdef","doc":"x","cmd":"a","payload":{}})", false, foreign},
      {R"({"key":"0123456789abcdef0123456789abcdef0","doc":"x","cmd":"a","payload":{}})", false, foreign},
      {R"({"key":7,"cmd":"tts_stop"})", false, foreign},
      {R"( {"key":"0123456789abcdef0123456789abcdef","doc":"x","cmd":"a","payload":{}})", false, foreign},
      {R"("just text")", false, foreign},
      {"", false, foreign},
      {kHead + R"("tts_stop"})", false, malformed},                      // no arguments
      {kHead + R"("tts_stop","payload":{}})", true, malformed},          // arguments and bytes
      {kHead + R"("a","payload":{},"doc":"https://app.test/"})", false, malformed},  // a second doc
      {kHead + R"("a","payload":{}} )", false, ""},                       // white space after
      {kHead + R"("a","payload":{}}x)", false, malformed},
      {kHead + R"(7,"payload":{}})", false, malformed},
      {R"({"key":"0123456789abcdef0123456789abcdef","cmd":"a","doc":"x","payload":{}})", false, malformed},
      {R"({"key":"0123456789abcdef0123456789abcdef","doc":null,"cmd":"a","payload":{}})", false, malformed},
      {R"({"key":"0123456789abcdef0123456789abcdef","doc":"x"})", true, malformed},
      {kHead + R"("a","payload":{"n":18446744073709551616},"extra":1})", false, malformed},
  };
  for (const auto& [text, with_bytes, error] : cases) {
    EXPECT_EQ(text_of(read_ipc_message(text, kKey, with_bytes)), error) << text;
  }
}

TEST(IpcMessageTest, MembersAndArgumentsAsTheJsonReaderGivesThem) {
  auto m = read_ipc_message(
      R"({"key":"0123456789abcdef0123456789abcdef","doc":"https://app.test/\u00e9?a=\"b\"",)"
      R"("cmd":"plugin:path|join","payload":{"paths":["a","\ud83d\udce1"],"n":5,"m":-5,"f":1.5,)"
      R"("big":18446744073709551615,"t":true,"z":null,"d":1,"d":2}})",
      kKey);
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m->command, "plugin:path|join");
  EXPECT_EQ(m->document, "https://app.test/\xc3\xa9?a=\"b\"");
  const Json& args = std::get<Json>(m->payload);
  EXPECT_EQ(args["paths"], Json::array({"a", "\xf0\x9f\x93\xa1"}));
  EXPECT_TRUE(args["n"].is_number_unsigned());  // as the JSON reader makes them
  // Both checks are needed, because is_number_integer is also true for unsigned numbers.
  EXPECT_TRUE(args["m"].is_number_integer() && !args["m"].is_number_unsigned());
  EXPECT_EQ(args["f"], Json(1.5));
  // The largest 64-bit value must come through exactly; a detour through a double would round it.
  EXPECT_EQ(args["big"].get<std::uint64_t>(), UINT64_MAX);
  EXPECT_EQ(args["t"], Json(true));
  EXPECT_TRUE(args["z"].is_null());
  EXPECT_EQ(args["d"], Json(2));  // the last of a repeated member

  // Numbers beyond 64 bits go to the general reader, which reads them as floating point.
  auto big = read_ipc_message(kHead + R"("a","payload":{"total":18446744073709551616}})", kKey);
  ASSERT_TRUE(big) << big.error();
  EXPECT_TRUE(std::get<Json>(big->payload)["total"].is_number_float());
  // The envelope's other members must survive the change of reader too.
  EXPECT_EQ(big->document, "https://app.test/x");

  auto bytes = read_ipc_message(kHead + R"("a"})", kKey, true);
  ASSERT_TRUE(bytes);
  // A call with bytes but no arguments gives an empty object, not null.
  EXPECT_EQ(std::get<Json>(bytes->payload), Json::object());
}

TEST(IpcMessageTest, ArgumentsNestedTooDeeplyAreRefusedBothWays) {
  // Wraps the leaf in the given number of arrays, so the nesting depth equals levels.
  auto nested = [](std::size_t levels, std::string_view leaf) {
    return std::string(levels, '[') + std::string(leaf) + std::string(levels, ']');
  };
  for (std::string_view leaf : {"1", "18446744073709551616"}) {  // the fast and the general reader
    // The limit itself is allowed and one level more is refused, which pins the boundary for both
    // readers.
    auto fits = read_ipc_message(kHead + R"("a","payload":)" + nested(kMaxPayloadNesting, leaf) + "}", kKey);
    EXPECT_TRUE(fits) << leaf << ": " << fits.error();
    auto deeper = read_ipc_message(
        kHead + R"("a","payload":)" + nested(kMaxPayloadNesting + 1, leaf) + "}", kKey);
    EXPECT_EQ(text_of(deeper), kTooDeepText) << leaf;
    // A reader that recursed once per level could run out of stack here, so the depth has to be
    // refused before that.
    auto far = read_ipc_message(kHead + R"("a","payload":)" + nested(100000, leaf) + "}", kKey);
    EXPECT_EQ(text_of(far), kTooDeepText) << leaf;
  }
}

TEST(IpcMessageTest, EnvelopesKeepRejectionsAsPlainText) {
  EXPECT_EQ(reply_envelope(Json(nullptr)), R"({"ok":true,"value":null})");
  // The members come out sorted by name, "a" before "b", whatever order they were given in.
  EXPECT_EQ(reply_envelope(Json{{"b", 1}, {"a", "x"}}), R"({"ok":true,"value":{"a":"x","b":1}})");
  EXPECT_EQ(reply_envelope(std::unexpected(std::string("Command \"x\" not found"))),
            R"({"ok":false,"error":"Command \"x\" not found"})");
  // Invalid UTF-8 in a value never throws.
  EXPECT_EQ(reply_envelope(Json(std::string("\xff"))), "{\"ok\":true,\"value\":\"\xef\xbf\xbd\"}");
}

// Two generated keys must differ, and their 32 characters match the length of the key used in the
// tests above.
TEST(IpcMessageTest, ScriptHoldsTheKeyAndKeysDiffer) {
  std::string a = generate_ipc_key(), b = generate_ipc_key();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  std::string script = ipc_script(a);
  // The script must write the key first and the document second, since the reader refuses another
  // order.
  EXPECT_NE(script.find("var head = '{\"key\":\"" + a + "\",\"doc\":' + stringify(str(location.href))"),
            std::string::npos);
  EXPECT_NE(script.find(kIpcGlobalName), std::string::npos);
  // The leading && makes delivery do nothing in a page where the global is absent, instead of
  // throwing.
  EXPECT_EQ(event_delivery_script("orvik://update-progress", Json({{"received", 1}})),
            R"(window.__ORVIK_IPC__&&window.__ORVIK_IPC__.__deliver("orvik://update-progress",{"received":1});)");
}

}  // namespace
}  // namespace orvik::shell
