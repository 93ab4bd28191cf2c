// The rejection texts a page sees when a command's arguments are missing or of the wrong kind.
#include <array>
#include <limits>

#include <gtest/gtest.h>

#include "platform/shell/api/args.h"

namespace orvik::shell::args {
namespace {

// Names the reader a case goes through. The readers return different result types, so the table
// holds this tag and error_of turns it into the matching call.
enum class Take { text, opt_text, f64, f32, u64 };

// A template because each reader has its own success type; only the error string is common to
// them. Success becomes "", so a taken argument and a refused one can be compared with the same
// string column of the table.
template <class R>
std::string error_text(const R& r) {
  return r ? std::string() : r.error();
}

// The command name is the same in each call, which is why the expected texts all speak of
// `tts_speak`. The value read is dropped here; ValuesComeThroughInTheCommandsWidth looks at the
// values.
std::string error_of(Take take, const Payload& p, std::string_view key) {
  constexpr std::string_view cmd = "tts_speak";
  switch (take) {
    case Take::text:
      return error_text(required_text(p, cmd, key));
    case Take::opt_text:
      return error_text(optional_text(p, cmd, key));
    case Take::f64:
      return error_text(optional_f64(p, cmd, key));
    case Take::f32:
      return error_text(optional_f32(p, cmd, key));
    case Take::u64:
      return error_text(optional_u64(p, cmd, key));
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return "";
}

struct Case {
  Take take;
  const char* args;  // JSON text
  const char* key;
  const char* error;  // "" when the argument is taken
};

// The array size is deduced, so a row can be added without touching a count. For a required key,
// `{}`, an array and a key in another case all read as missing, while null is a wrong type; an
// optional key takes null, and even a payload that is no object, as absent. For u64,
// 18446744073709551615 (2^64 - 1) is the largest number taken, -1 is an invalid value, and 1.5 and
// 2.0 are invalid types: a number written with a fraction is refused even when it is whole.
constexpr std::array kCases{
    Case{
        Take::text, R"({})", "text",
        "invalid args `text` for command `tts_speak`: command tts_speak missing required key text"},
    Case{
        Take::text, R"([1,2])", "text",
        "invalid args `text` for command `tts_speak`: command tts_speak missing required key text"},
    Case{
        Take::text, R"({"TEXT":"a"})", "text",
        "invalid args `text` for command `tts_speak`: command tts_speak missing required key text"},
    Case{Take::text, R"({"text":null})", "text",
         "invalid args `text` for command `tts_speak`: invalid type: null, expected a string"},
    Case{Take::text, R"({"text":5})", "text",
         "invalid args `text` for command `tts_speak`: invalid type: integer `5`, expected a "
         "string"},
    Case{Take::text, R"({"text":-5})", "text",
         "invalid args `text` for command `tts_speak`: invalid type: integer `-5`, expected a "
         "string"},
    Case{Take::text, R"({"text":1.5})", "text",
         "invalid args `text` for command `tts_speak`: invalid type: floating point `1.5`, "
         "expected a string"},
    Case{Take::text, R"({"text":true})", "text",
         "invalid args `text` for command `tts_speak`: invalid type: boolean `true`, expected a "
         "string"},
    Case{Take::text, R"({"text":{}})", "text",
         "invalid args `text` for command `tts_speak`: invalid type: map, expected a string"},
    Case{Take::text, R"({"text":[]})", "text",
         "invalid args `text` for command `tts_speak`: invalid type: sequence, expected a string"},
    Case{Take::text, R"({"text":"hi","other":1})", "text", ""},
    Case{Take::opt_text, R"({})", "lang", ""},
    Case{Take::opt_text, R"({"lang":null})", "lang", ""},
    Case{Take::opt_text, R"("not an object")", "lang", ""},
    Case{Take::opt_text, R"({"lang":7})", "lang",
         "invalid args `lang` for command `tts_speak`: invalid type: integer `7`, expected a "
         "string"},
    Case{
        Take::f32, R"({"rate":"fast"})", "rate",
        "invalid args `rate` for command `tts_speak`: invalid type: string \"fast\", expected f32"},
    Case{Take::f32, R"({"rate":"say \"hi\"\n"})", "rate",
         "invalid args `rate` for command `tts_speak`: invalid type: string \"say \\\"hi\\\"\\n\", "
         "expected f32"},
    Case{Take::f32, R"({"rate":2})", "rate", ""},
    Case{
        Take::f64, R"({"rate":false})", "rate",
        "invalid args `rate` for command `tts_speak`: invalid type: boolean `false`, expected f64"},
    Case{Take::f64, R"({"rate":1e3})", "rate", ""},
    Case{Take::u64, R"({"total":null})", "total", ""},
    Case{Take::u64, R"({"total":18446744073709551615})", "total", ""},
    Case{Take::u64, R"({"total":-1})", "total",
         "invalid args `total` for command `tts_speak`: invalid value: integer `-1`, expected u64"},
    Case{Take::u64, R"({"total":1.5})", "total",
         "invalid args `total` for command `tts_speak`: invalid type: floating point `1.5`, "
         "expected u64"},
    Case{Take::u64, R"({"total":2.0})", "total",
         "invalid args `total` for command `tts_speak`: invalid type: floating point `2.0`, "
         "expected u64"},
    Case{
        Take::u64, R"({"total":"200"})", "total",
        "invalid args `total` for command `tts_speak`: invalid type: string \"200\", expected u64"},
};

TEST(ArgsTest, RejectionTextsFollowTheKindFoundAndExpected) {
  for (const auto& [take, args, key, error] : kCases) {
    // Parsing here means a row with broken JSON text throws and fails the test instead of passing
    // as a refusal.
    Payload p = Json::parse(args);
    EXPECT_EQ(error_of(take, p, key), error) << args << " key " << key;
  }
}

// An optional key is refused as well, although the table above shows it taken as absent when the
// payload is a JSON string. Raw bytes are therefore told apart from JSON that merely lacks the
// key.
TEST(ArgsTest, BytesPayloadIsRefusedForEveryKeyKind) {
  const std::string expected =
      "invalid args `url` for command `tts_speak`: command tts_speak expected a value for key "
      "url but the IPC call used a bytes payload";
  Payload bytes = Bytes{1, 2, 3};
  for (Take take : {Take::text, Take::opt_text, Take::f64, Take::f32, Take::u64}) {
    EXPECT_EQ(error_of(take, bytes, "url"), expected);
  }
}

TEST(ArgsTest, ValuesComeThroughInTheCommandsWidth) {
  Payload p = Json::parse(R"({"text":"سلام","rate":0.1,"total":200,"w":3})");
  // One dereference opens the expected. The optional readers need two, the first for the expected
  // and the second for the optional inside it.
  EXPECT_EQ(*required_text(p, "c", "text"), "سلام");
  // The nearest float to 0.1 differs from the nearest double, so this line and the next fail if
  // either reader hands back the other's precision.
  EXPECT_EQ(**optional_f32(p, "c", "rate"), 0.1f);
  EXPECT_EQ(**optional_f64(p, "c", "rate"), 0.1);
  EXPECT_EQ(**optional_u64(p, "c", "total"), 200u);
  // An integer in the JSON is accepted where a floating point number is wanted: 3 arrives as 3.0.
  EXPECT_EQ(**optional_f64(p, "c", "w"), 3.0);
  // The arrow passes through the expected, so this checks an empty optional inside a success, not
  // an error.
  EXPECT_FALSE(optional_f32(p, "c", "absent")->has_value());
}

}  // namespace
}  // namespace orvik::shell::args
