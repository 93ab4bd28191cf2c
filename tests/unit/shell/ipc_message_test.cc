// Messages on the script channel: only those carrying this process's key are calls.
#include <gtest/gtest.h>

#include "platform/shell/api/ipc_message.h"

namespace orvik::shell {
namespace {

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";

TEST(IpcMessageTest, OnlyTheRightKeyMakesACall) {
  struct Case {
    const char* json;
    const char* error;  // "" for a call
  };
  const Case cases[] = {
      {R"({"key":"0123456789abcdef0123456789abcdef","cmd":"tts_stop","payload":{}})", ""},
      {R"({"cmd":"tts_stop","payload":{}})", "the call did not come from this page's command interface"},
      {R"({"key":"0123456789abcdef0123456789abcdeF","cmd":"tts_stop"})", "the call did not come from this page's command interface"},
      {R"({"key":"0123456789abcdef","cmd":"tts_stop"})", "the call did not come from this page's command interface"},
      {R"({"key":7,"cmd":"tts_stop"})", "the call did not come from this page's command interface"},
      {R"({"key":"0123456789abcdef0123456789abcdef"})", "malformed command call"},
      {R"("just text")", "malformed command call"},
      {R"({"key":"0123456789abcdef0123456789abcdef","cmd":"x","bytes":"***"})", "malformed command call"},
  };
  for (const auto& [json, error] : cases) {
    auto m = read_ipc_message(json, kKey);
    EXPECT_EQ(m ? std::string() : m.error(), error) << json;
  }
}

TEST(IpcMessageTest, PayloadsAndBytes) {
  auto absent = read_ipc_message(R"({"key":"0123456789abcdef0123456789abcdef","cmd":"a"})", kKey);
  ASSERT_TRUE(absent);
  EXPECT_EQ(std::get<Json>(absent->payload), Json::object());
  auto bytes = read_ipc_message(
      R"({"key":"0123456789abcdef0123456789abcdef","cmd":"a","bytes":"AAEC/w=="})", kKey);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::get<Bytes>(bytes->payload), (Bytes{0, 1, 2, 255}));
}

TEST(IpcMessageTest, EnvelopesKeepRejectionsAsPlainText) {
  EXPECT_EQ(reply_envelope(Json(nullptr)), R"({"ok":true,"value":null})");
  EXPECT_EQ(reply_envelope(std::unexpected(std::string("Command x not found"))),
            R"({"error":"Command x not found","ok":false})");
  // Invalid UTF-8 in a value never throws.
  EXPECT_NO_THROW(reply_envelope(Json(std::string("\xff\xfe"))));
}

TEST(IpcMessageTest, ScriptHoldsTheKeyAndKeysDiffer) {
  std::string a = generate_ipc_key(), b = generate_ipc_key();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  std::string script = ipc_script(a);
  EXPECT_NE(script.find("var key = \"" + a + "\";"), std::string::npos);
  EXPECT_NE(script.find(kIpcGlobalName), std::string::npos);
  EXPECT_EQ(event_delivery_script("orvik://update-progress", Json({{"received", 1}})),
            R"(window.__ORVIK_IPC__&&window.__ORVIK_IPC__.__deliver("orvik://update-progress",{"received":1});)");
}

}  // namespace
}  // namespace orvik::shell
