// The speech commands with stand-in "which" and "spd-say" as the whole PATH.
#include "src/main/speech_commands.h"

#include <gtest/gtest.h>

#include "tests/unit/src/main/command_call.h"
#include "tests/unit/src/main/standins.h"

namespace orvik::main {
namespace {

using Args = std::vector<std::string>;
using test::dispatch;
using test::text_of;

class SpeechCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_.add_which();
    bin_.add_recorder("spd-say");
  }
  shell::CommandResult speak(shell::Json args) {
    return dispatch("tts_speak", std::move(args)).result;
  }
  test::StandIns bin_;
};

TEST_F(SpeechCommands, SpeaksAfterCancellingWithTheTextAfterTheMarker) {
  ASSERT_EQ(text_of(speak({{"text", "--help -C"}})), "(value) null");
  const auto calls = bin_.wait_for_calls("spd-say", 2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (Args{"-C"}));
  EXPECT_EQ(calls[1], (Args{"-r", "0", "--", "--help -C"}));
  EXPECT_EQ(bin_.lines("which.log"), (Args{"spd-say"}));
}

TEST_F(SpeechCommands, RateAndLanguageArguments) {
  struct Case {
    shell::Json args;
    Args spoken;
  };
  const std::vector<Case> cases = {
      {{{"text", "a"}, {"lang", "fa-IR"}, {"rate", 0.5}}, {"-r", "-50", "-l", "fa", "--", "a"}},
      {{{"text", "a"}, {"lang", "en_GB"}, {"rate", 1.125}}, {"-r", "13", "-l", "en", "--", "a"}},
      {{{"text", "a"}, {"lang", ""}, {"rate", 9}}, {"-r", "100", "-l", "", "--", "a"}},
      {{{"text", " a "}, {"lang", nullptr}, {"rate", nullptr}}, {"-r", "0", "--", " a "}},
      {{{"text", "a"}, {"rate", 0.875}, {"extra", {1, 2}}}, {"-r", "-13", "--", "a"}},
  };
  std::size_t expected_calls = 0;
  for (const auto& [args, spoken] : cases) {
    ASSERT_EQ(text_of(speak(args)), "(value) null") << args.dump();
    expected_calls += 2;
    const auto calls = bin_.wait_for_calls("spd-say", expected_calls);
    ASSERT_EQ(calls.size(), expected_calls);
    EXPECT_EQ(calls.back(), spoken) << args.dump();
  }
}

TEST_F(SpeechCommands, BlankTextStartsNothing) {
  for (const auto& text : {std::string(), std::string(" \t\n"), std::string(400, ' ') + "words",
                           std::string("\xE3\x80\x80")}) {
    EXPECT_EQ(text_of(speak({{"text", text}})), "(value) null");
  }
  EXPECT_TRUE(bin_.calls("spd-say").empty());
  EXPECT_EQ(bin_.lines("which.log").size(), 4u);  // looked up anew every time
}

TEST_F(SpeechCommands, CutTo400Characters) {
  std::string emoji;
  for (int i = 0; i < 400; ++i) emoji += "\xF0\x9F\x8E\xB5";
  ASSERT_TRUE(speak({{"text", emoji + "tail"}}));
  const auto calls = bin_.wait_for_calls("spd-say", 2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].back(), emoji);
}

TEST_F(SpeechCommands, WithoutTheProgram) {
  bin_.remove("spd-say");
  EXPECT_EQ(text_of(speak({{"text", "hello"}})), kNoTtsBackend);
  EXPECT_EQ(text_of(speak({{"text", "  "}})), kNoTtsBackend);
  EXPECT_EQ(text_of(dispatch("tts_stop", shell::Json::object()).result), "(value) null");
  bin_.remove("which");  // "which" that cannot be started means no program either
  EXPECT_EQ(text_of(speak({{"text", "hello"}})), kNoTtsBackend);
}

TEST_F(SpeechCommands, StartFailureIsTheSystemText) {
  bin_.write_script("which", "exit 0\n");  // claims a program that is not there
  bin_.remove("spd-say");
  const auto result = speak({{"text", "hello"}});
  ASSERT_FALSE(result);
  EXPECT_NE(result.error(), kNoTtsBackend);
  EXPECT_FALSE(result.error().empty());
}

TEST_F(SpeechCommands, StopCancelsWhenThereIsAProgram) {
  bin_.add_recorder("spd-say", 3);  // a failing cancel is ignored
  EXPECT_EQ(text_of(dispatch("tts_stop", shell::Bytes{1, 2}).result), "(value) null");
  EXPECT_EQ(bin_.calls("spd-say"), (std::vector<Args>{{"-C"}}));
}

// The only test that calls tts_available: its answer is fixed for the process.
TEST_F(SpeechCommands, AvailabilityIsComputedOnceButSpeechLooksAgain) {
  EXPECT_EQ(text_of(dispatch("tts_available", shell::Bytes{}).result), "(value) true");
  bin_.remove("spd-say");
  EXPECT_EQ(text_of(dispatch("tts_available", shell::Json::array()).result), "(value) true");
  EXPECT_EQ(bin_.lines("which.log").size(), 1u);
  EXPECT_EQ(text_of(speak({{"text", "hello"}})), kNoTtsBackend);
}

}  // namespace
}  // namespace orvik::main
