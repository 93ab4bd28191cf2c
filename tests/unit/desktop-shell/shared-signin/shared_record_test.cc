// The shared record's rules, its JSON text and the parsing of stored texts.
#include "desktop-shell/shared-signin/src/shared_record.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "desktop-shell/shared-signin/src/clock.h"

namespace orvik::shared_signin {
namespace {

// Exactly the shortest length a token may have. Adding one character keeps the length valid, so a
// refusal then comes from the character alone.
const std::string kToken16 = "abcdefghijklmnop";

TEST(SharedRecord, NewRecordChecksTheRules) {
  struct Case {
    std::string user_id, token;
    bool ok;
  };
  // Both limits are tested on either side: user ids of 1 to 64 bytes and tokens of 16 to 4096
  // pass, while 0, 65, 15 and 4097 fail. A user id takes letters, digits, - and _ but no dot; a
  // token does take the dot. The punctuation case is 13 listed characters plus 3 x, which makes
  // 16.
  const std::array kCases = {
      Case{"ab", kToken16, true},
      Case{std::string(64, 'u'), kToken16, true},
      Case{std::string(65, 'u'), kToken16, false},
      Case{"", kToken16, false},
      Case{"a.b", kToken16, false},
      Case{"\xC3\xA9", kToken16, false},
      Case{"A-z_09", kToken16, true},
      Case{"u", std::string(16, 't'), true},
      Case{"u", std::string(4096, 't'), true},
      Case{"u", std::string(15, 't'), false},
      Case{"u", std::string(4097, 't'), false},
      Case{"u", "AZaz09+-./=_~" + std::string(3, 'x'), true},
      Case{"u", kToken16 + " ", false},
      Case{"u", kToken16 + "%", false},
      Case{"u", kToken16 + "*", false},
      Case{"u", kToken16 + "\x80", false},
  };
  for (const auto& c : kCases) {
    // Taken before the call, so that the record's time must lie between this reading and the one
    // made after it.
    const std::int64_t before = now_ms();
    const auto record = new_shared_record(c.user_id, c.token);
    // Prints the token's size instead of its text, since some cases hold thousands of characters.
    ASSERT_EQ(record.has_value(), c.ok) << c.user_id << " / " << c.token.size();
    if (!record) continue;
    EXPECT_EQ(record->v, 1);
    EXPECT_EQ(record->user_id, c.user_id);
    EXPECT_EQ(record->refresh_token, c.token);
    EXPECT_GE(record->updated_at, before);
    EXPECT_LE(record->updated_at, now_ms());
  }
}

TEST(SharedRecord, TokenCharsetAcceptsOnlyTheTokenBytes) {
  // The character check says nothing about length: an empty token passes here and is refused by
  // the length rule of new_shared_record.
  EXPECT_TRUE(token_charset_ok(""));
  EXPECT_TRUE(token_charset_ok("AZaz09+-./=_~"));
  using namespace std::string_view_literals;
  // The sv suffix keeps the length of each literal. Without it "\0" would turn into an empty view,
  // which the check accepts, and the NUL byte would go untested.
  for (std::string_view bad :
       {" "sv, "%"sv, "*"sv, "\""sv, "\\"sv, ","sv, "\x7F"sv, "\xC3\xA9"sv, "\0"sv})
    EXPECT_FALSE(token_charset_ok(bad)) << bad;
}

TEST(SharedRecord, JsonTextIsCompactInFieldOrder) {
  const SharedRecord record{1, "ab", secrets::SecretText(kToken16), 5};
  const auto text = shared_record_to_json(record);
  EXPECT_EQ(text.view(),
            R"({"v":1,"user_id":"ab","refresh_token":"abcdefghijklmnop","updated_at":5})");
  // The length has to cover the whole text and nothing after it: 57 bytes up to the comma behind
  // the token, 14 for "updated_at":5 and 1 for the closing brace.
  EXPECT_EQ(text.size(), 72u);
  const SharedRecord negative{1, "ab", secrets::SecretText(kToken16), -1700000000000};
  EXPECT_TRUE(shared_record_to_json(negative).view().ends_with(R"("updated_at":-1700000000000})"));
}

TEST(SharedRecord, RoundTripsThroughItsText) {
  // Uses the longest user id and token the rules allow, so a writer or parser that cuts long
  // values shows up here.
  const auto record = new_shared_record(std::string(64, 'u'), std::string(4096, '~'));
  ASSERT_TRUE(record.has_value());
  const auto back = parse_shared_record(shared_record_to_json(*record).view());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->user_id, record->user_id);
  EXPECT_EQ(back->refresh_token, record->refresh_token);
  EXPECT_EQ(back->updated_at, record->updated_at);
}

TEST(SharedRecord, ParsesStoredTextsByTheRules) {
  struct Case {
    std::string text;
    bool ok;
    // Doubles as the expected result when the text has no updated_at: the field is optional and
    // reads as 0.
    std::int64_t updated_at = 0;
    std::string user_id = "ab";
  };
  // The token with its JSON quotes, ready to be pasted into the raw texts below.
  const std::string t = "\"" + kToken16 + "\"";
  const std::array kCases = {
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t + R"(,"updated_at":5})", true, 5},
      Case{R"({"updated_at":7,"refresh_token":)" + t + R"(,"user_id":"ab","v":1})", true, 7},
      Case{R"({"v":1,"x":{"a":[1,{"b":null}],"c":"d"},"user_id":"ab","refresh_token":)" + t + "}",
           true},
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t + "}", true, 0},
      Case{R"({"user_id":"ab","refresh_token":)" + t + "}", false},
      Case{R"({"v":1,"refresh_token":)" + t + "}", false},
      Case{R"({"v":1,"user_id":"ab"})", false},
      Case{R"({"v":2,"user_id":"ab","refresh_token":)" + t + "}", false},
      Case{R"({"v":0,"user_id":"ab","refresh_token":)" + t + "}", false},
      // Array form: three or four values in field order.
      Case{R"([1,"ab",)" + t + "]", true, 0},
      Case{R"([1,"ab",)" + t + ",9]", true, 9},
      Case{R"([1,"ab",)" + t + ",9,9]", false},
      Case{R"([1,"ab"])", false},
      Case{"[]", false},
      Case{R"(["ab",1,)" + t + "]", false},
      // White space around the value only.
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t + "}x", false},
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t + "}  \n", true},
      Case{" \t\r\n{ \"v\" : 1 , \"user_id\" : \"ab\" , \"refresh_token\" : " + t + " } ", true},
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t + "}\f", false},
      Case{"\xEF\xBB\xBF"
           R"({"v":1,"user_id":"ab","refresh_token":)" +
               t + "}",
           false},
      // A key given twice, even one that is otherwise skipped.
      Case{R"({"v":1,"user_id":"ab","user_id":"ab","refresh_token":)" + t + "}", false},
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t + R"(,"x":1,"x":1})", false},
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t + R"(,"\u0076":1})", false},
      // Escapes are decoded before the checks.
      Case{R"({"v":1,"user_id":"\u0061b","refresh_token":)" + t + "}", true},
      Case{R"({"v":1,"user_id":"a\u002eb","refresh_token":)" + t + "}", false},
      Case{R"({"v":1,"user_id":"ab","refresh_token":"abcdefghijklmno\/"})", true},
      Case{R"({"v":1,"user_id":"ab","refresh_token":"abcdefghijklmnop\ud800"})", false},
      Case{R"({"v":1,"user_id":"ab","refresh_token":"abcdefghijklmnop\q"})", false},
      // Types: integers where integers stand, strings where strings stand.
      Case{R"({"v":"1","user_id":"ab","refresh_token":)" + t + "}", false},
      Case{R"({"v":1.0,"user_id":"ab","refresh_token":)" + t + "}", false},
      Case{R"({"v":1e0,"user_id":"ab","refresh_token":)" + t + "}", false},
      Case{R"({"v":null,"user_id":"ab","refresh_token":)" + t + "}", false},
      Case{R"({"v":257,"user_id":"ab","refresh_token":)" + t + "}", false},
      Case{R"({"v":01,"user_id":"ab","refresh_token":)" + t + "}", false},
      Case{R"({"v":1,"user_id":7,"refresh_token":)" + t + "}", false},
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t + R"(,"updated_at":"5"})", false},
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t + R"(,"updated_at":5.5})", false},
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t + R"(,"updated_at":null})", false},
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t +
               R"(,"updated_at":-9223372036854775808})",
           true, std::numeric_limits<std::int64_t>::min()},
      Case{
          R"({"v":1,"user_id":"ab","refresh_token":)" + t + R"(,"updated_at":9223372036854775808})",
          false},
      // Values that break the record rules.
      Case{R"({"v":1,"user_id":"a b","refresh_token":)" + t + "}", false},
      Case{R"({"v":1,"user_id":"ab","refresh_token":"short"})", false},
      // Not a record at all.
      Case{"", false},
      Case{"null", false},
      Case{R"("text")", false},
      Case{"{", false},
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t + R"(,"x":tru})", false},
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t + ",}", false},
      Case{R"({"v":1,"user_id":"ab","refresh_token":)" + t + R"(,"x":)" + std::string(500, '[') +
               std::string(500, ']') + "}",
           true},
  };
  for (const auto& c : kCases) {
    const auto record = parse_shared_record(c.text);
    // Stops at the first wrong verdict; the fields below are compared only for texts that were
    // accepted.
    ASSERT_EQ(record.has_value(), c.ok) << c.text;
    if (!record) continue;
    EXPECT_EQ(record->v, 1);
    EXPECT_EQ(record->user_id, c.user_id);
    EXPECT_EQ(record->updated_at, c.updated_at) << c.text;
  }
}

TEST(SharedRecord, SkipsUnknownMembersOfAnyDepth) {
  // Each value stands for an unknown member between two known ones, so a skip that stops too
  // early or too late also loses the fields around it.
  struct Case {
    std::string value;
    bool ok;
  };
  constexpr std::size_t kDeep = 200'000;  // far past any stack a recursive skip could use
  // Builds the object counterpart of the nested arrays: with a depth of 2 the text would be
  // {"k":{"k":0}}.
  std::string objects;
  for (std::size_t i = 0; i < kDeep; ++i) objects += R"({"k":)";
  objects += "0";
  for (std::size_t i = 0; i < kDeep; ++i) objects += "}";
  // The skip has to check what it passes over. One bracket too few leaves the next member inside
  // an array, and one too many puts a ] where the record expects a comma or a brace. In [{]} the
  // counts match but the kinds do not, so counting depth alone is not enough. Brackets inside
  // strings must not count at all.
  const std::array kCases = {
      Case{std::string(kDeep, '[') + std::string(kDeep, ']'), true},
      Case{objects, true},
      Case{R"([ [ ] , [ { } ] , { "k" : [ 1 , "]" , "}" ] } , -2.5e3 ])", true},
      Case{std::string(kDeep, '[') + std::string(kDeep - 1, ']'), false},
      Case{std::string(kDeep, '[') + std::string(kDeep + 1, ']'), false},
      Case{"[{]}", false},
      Case{"[1,]", false},
      Case{"[1 2]", false},
      Case{R"({"k":1,})", false},
      Case{R"({"k"})", false},
      Case{"{1:2}", false},
      Case{R"({"k":[tru]})", false},
  };
  for (const auto& [value, ok] : kCases) {
    // The unknown member sits after user_id and before refresh_token, so a skip that ends in the
    // wrong place cannot still yield a full record.
    const std::string text = R"({"v":1,"user_id":"ab","x":)" + value + R"(,"refresh_token":")" +
                             kToken16 + R"(","updated_at":9})";
    const auto record = parse_shared_record(text);
    // Prints the first 40 characters only, as the deep values run to hundreds of thousands.
    ASSERT_EQ(record.has_value(), ok) << value.substr(0, 40);
    if (record) {
      // updated_at is the last member and would default to 0, so a 9 shows that parsing went on
      // correctly to the end.
      EXPECT_EQ(record->updated_at, 9);
    }
  }
}

}  // namespace
}  // namespace orvik::shared_signin
