// The dispatcher: exact names, "not found" for the rest, argument failures in the table's order
// with their texts, and where synchronous and asynchronous commands run.
#include "src/main/command_handler.h"

#include <set>

#include <gtest/gtest.h>

#include "src/main/command_table.h"
#include "src/main/update_commands.h"
#include "tests/unit/src/main/command_call.h"
#include "tests/unit/src/main/standins.h"
#include "tests/unit/support/fake_app.h"

namespace orvik::main {
namespace {

using test::dispatch;
using test::text_of;

std::string lead(std::string_view command, std::string_view key) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
}
std::string missing(std::string_view command, std::string_view key) {
  return lead(command, key) + "command " + std::string(command) + " missing required key " +
         std::string(key);
}
std::string bytes_body(std::string_view command, std::string_view key) {
  return lead(command, key) + "command " + std::string(command) + " expected a value for key " +
         std::string(key) + " but the IPC call used a bytes payload";
}
// Only the beginning is built, so a case that uses it must set prefix; the rest of the message is
// not compared.
std::string wrong_type(std::string_view command, std::string_view key) {
  return lead(command, key) + "invalid type: ";
}

TEST(CommandHandler, NamesAreMatchedExactly) {
  // Near misses in case, spaces and length, a plugin name and the empty name: matching must not
  // trim, fold case or accept a mere beginning.
  for (const char* name : {"kavu_devtools", "kavu_private_window", "kavu_set_options", "TTS_STOP",
                           "tts_stop ", " tts_stop", "tts_sto", "plugin:event|listen", ""}) {
    test::CallRecorder recorder;
    shell::Invoke call = test::make_call(name, shell::Json::object(), nullptr, nullptr, recorder);
    EXPECT_FALSE(command_handler(test::default_desktop(), call)) << name;
    EXPECT_EQ(call.command, name);  // the call is left to the shell, untouched
    EXPECT_FALSE(recorder.settled());
  }
}

TEST(CommandHandler, TableHoldsTheShellCommandsOnce) {
  std::set<std::string_view> names;
  for (const Command& command : command_table()) {
    EXPECT_TRUE(names.insert(command.name).second) << command.name;
    // Compares addresses, so find_command must hand out the table's own entry, and command_table()
    // the same storage on each call.
    EXPECT_EQ(find_command(command.name), &command);
  }
  EXPECT_GE(names.size(), 12u);
  for (const char* name : {"orvik_window_ctl", "orvik_open_window"})
    EXPECT_EQ(find_command(name)->kind, CommandKind::asynchronous) << name;
}

struct ArgCase {
  std::string_view command;
  shell::Payload payload;
  std::string text;  // the whole text, or its beginning when `prefix`
  bool prefix = false;
};

TEST(CommandHandler, ArgumentFailuresInTableOrder) {
  orvik::fakes::FakeApp app;
  // A state of its own, not the shared default_desktop(), so that the update slot checked at the
  // end can only have been filled by these calls.
  DesktopState desktop(builtin_start_address());
  auto window = app.add_window("main", "about:blank");
  // A key that is absent, spelled in another case, or looked for in an array or plain string
  // counts as missing; a key holding null counts as a wrong type. Good values stand beside some
  // bad ones: op close with a width of "wide" must fail before the window is closed.
  const std::vector<ArgCase> cases = {
      {"tts_speak", shell::Json::object(), missing("tts_speak", "text")},
      {"tts_speak", shell::Json::array({"hello"}), missing("tts_speak", "text")},
      {"tts_speak", shell::Json("hello"), missing("tts_speak", "text")},
      {"tts_speak", shell::Json{{"Text", "hello"}}, missing("tts_speak", "text")},
      {"tts_speak", shell::Bytes{'h', 'i'}, bytes_body("tts_speak", "text")},
      {"tts_speak", shell::Json{{"text", nullptr}}, wrong_type("tts_speak", "text"), true},
      {"tts_speak", shell::Json{{"text", 5}}, wrong_type("tts_speak", "text"), true},
      {"tts_speak", shell::Json{{"text", "x"}, {"lang", 5}}, wrong_type("tts_speak", "lang"), true},
      {"tts_speak", shell::Json{{"text", "x"}, {"rate", "fast"}}, wrong_type("tts_speak", "rate"),
       true},
      // "text" fails first: later keys are not looked at.
      {"tts_speak", shell::Json{{"rate", "fast"}}, missing("tts_speak", "text")},
      {"orvik_open_app_window", shell::Json{{"URL", "https://x/"}},
       missing("orvik_open_app_window", "url")},
      {"orvik_open_app_window", shell::Bytes{}, bytes_body("orvik_open_app_window", "url")},
      {"orvik_window_ctl", shell::Json::object(), missing("orvik_window_ctl", "op")},
      {"orvik_window_ctl", shell::Json{{"op", "close"}, {"width", "wide"}},
       wrong_type("orvik_window_ctl", "width"), true},
      {"orvik_window_ctl", shell::Json{{"op", "size"}, {"height", true}},
       wrong_type("orvik_window_ctl", "height"), true},
      {"orvik_window_ctl", shell::Bytes{1}, bytes_body("orvik_window_ctl", "op")},
      {"orvik_open_window", shell::Json{{"url", 1}}, wrong_type("orvik_open_window", "url"), true},
      {"orvik_open_window", shell::Json{{"url", "x"}, {"width", "1"}},
       wrong_type("orvik_open_window", "width"), true},
      {"orvik_open_window", shell::Json{{"url", "x"}, {"label", 7}},
       wrong_type("orvik_open_window", "label"), true},
      {"orvik_open_window", shell::Json{{"url", "x"}, {"title", {1}}},
       wrong_type("orvik_open_window", "title"), true},
      {"orvik_update_begin", shell::Json::object(), missing("orvik_update_begin", "filename")},
      {"orvik_update_begin", shell::Json{{"filename", "a.deb"}, {"total", "10"}},
       wrong_type("orvik_update_begin", "total"), true},
      {"orvik_update_begin", shell::Json{{"filename", "a.deb"}, {"total", -1}},
       "invalid args `total` for command `orvik_update_begin`: ", true},
      {"orvik_update_chunk", shell::Json::object(), missing("orvik_update_chunk", "data")},
      {"orvik_update_chunk", shell::Bytes{'Q', 'Q'}, bytes_body("orvik_update_chunk", "data")},
  };
  for (const auto& [command, payload, text, prefix] : cases) {
    // Waits for the settlement, so asynchronous commands are compared here in the same way as
    // synchronous ones.
    const auto [handled, result] = dispatch(std::string(command), payload, window, &app, desktop);
    ASSERT_TRUE(handled) << command;
    ASSERT_FALSE(result) << command << ": " << text_of(result);
    if (prefix)
      EXPECT_TRUE(result.error().starts_with(text)) << result.error();
    else
      EXPECT_EQ(result.error(), text);
  }
  // Nothing ran: the window saw no operation and no download began.
  EXPECT_TRUE(window->calls().empty());
  EXPECT_FALSE(desktop.update_slot.path.has_value());
}

TEST(CommandHandler, ArgumentFailureComesBeforeTheSpeechLookup) {
  // Set up before the calls, so that a lookup or a start of the speech program would leave a line
  // behind.
  test::StandIns bin;
  bin.add_which();
  bin.add_recorder("spd-say");
  EXPECT_FALSE(dispatch("tts_speak", shell::Json::object()).result);
  // The text is good here, so this shows that a later argument is checked before the lookup as
  // well.
  EXPECT_FALSE(dispatch("tts_speak", shell::Json{{"text", "x"}, {"rate", "1"}}).result);
  EXPECT_TRUE(bin.lines("which.log").empty());
  EXPECT_TRUE(bin.calls("spd-say").empty());
}

TEST(CommandHandler, SynchronousOnTheCallingThreadAsynchronousAsATask) {
  auto window = std::make_shared<orvik::fakes::FakeWindow>("main");
  orvik::fakes::FakeApp app;

  test::CallRecorder sync_call;
  shell::Invoke ready =
      test::make_call("orvik_app_ready", shell::Json::object(), window, &app, sync_call);
  ASSERT_TRUE(command_handler(test::default_desktop(), ready));
  // Asks settled() and not wait(), which would also accept a settlement that came late.
  EXPECT_TRUE(sync_call.settled());  // before command_handler returned
  EXPECT_EQ(sync_call.thread(), std::this_thread::get_id());

  test::CallRecorder async_call;
  shell::Invoke ctl = test::make_call("orvik_window_ctl", shell::Json{{"op", "maximize"}}, window,
                                      &app, async_call);
  ASSERT_TRUE(command_handler(test::default_desktop(), ctl));
  // Waiting comes first: until the task settles, its thread and the window's record may not be
  // there yet. An unset thread id would also differ from this thread's, so the next check means
  // something only after a settlement.
  EXPECT_EQ(text_of(async_call.wait()), "(value) null");
  EXPECT_NE(async_call.thread(), std::this_thread::get_id());
  // One entry in all, so orvik_app_ready made no recorded operation on the same window.
  EXPECT_EQ(window->calls(), (std::vector<std::string>{"maximize"}));
}

}  // namespace
}  // namespace orvik::main
