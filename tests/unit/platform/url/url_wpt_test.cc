// Runs every entry of the web-platform-tests URL vectors (urltestdata.json) through the parser and
// compares the href, the origin and each component the URL API exposes, or the failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/url/url.h"

namespace orvik::url {
namespace {

std::filesystem::path testdata_path() {
  if (const char* env = std::getenv("ORVIK_URL_TESTDATA"); env != nullptr && *env != '\0')
    return env;
  return std::filesystem::path(ORVIK_SOURCE_DIR) / ".." / "shared" / "testdata" / "url" /
         "urltestdata.json";
}

// The vectors hold a few lone UTF-16 surrogates written as \uXXXX escapes. A URL API takes
// strings as USVString, which turns each lone surrogate into U+FFFD; the JSON reader refuses
// them, so they are rewritten the same way before reading.
std::string replace_lone_surrogates(const std::string& text) {
  auto escape_at = [&](std::size_t i) -> int {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    return std::stoi(text.substr(i + 2, 4), nullptr, 16);
  };
  std::string out;
  out.reserve(text.size());
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!in_string) {
      if (c == '"') in_string = true;
      out.push_back(c);
      continue;
    }
    if (c == '"') {
      in_string = false;
      out.push_back(c);
      continue;
    }
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (text[i + 1] != 'u') {
      out.append(text, i, 2);
      ++i;
      continue;
    }
    int unit = escape_at(i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      int next = escape_at(i + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        out.append(text, i, 12);
        i += 11;
        continue;
      }
      out += "\\uFFFD";
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      out += "\\uFFFD";
    } else {
      out.append(text, i, 6);
    }
    i += 5;
  }
  return out;
}

// What the URL API's getters give for a parsed URL.
nlohmann::json api_view(const Url& url) {
  std::string port = url.port() ? std::to_string(*url.port()) : "";
  std::string host(url.hostname());
  if (!port.empty()) host += ":" + port;
  std::string search = url.query() && !url.query()->empty() ? "?" + std::string(*url.query()) : "";
  std::string hash =
      url.fragment() && !url.fragment()->empty() ? "#" + std::string(*url.fragment()) : "";
  return {{"href", url.href()},
          {"origin", url.origin().serialize()},
          {"protocol", std::string(url.scheme()) + ":"},
          {"username", url.username()},
          {"password", url.password()},
          {"host", host},
          {"hostname", url.hostname()},
          {"port", port},
          {"pathname", url.pathname()},
          {"search", search},
          {"hash", hash}};
}

TEST(UrlWebPlatformTests, EveryEntryMatches) {
  std::filesystem::path path = testdata_path();
  std::ifstream file(path);
  if (!file) GTEST_SKIP() << "no URL test vectors at " << path;
  std::stringstream text;
  text << file.rdbuf();
  nlohmann::json entries = nlohmann::json::parse(replace_lone_surrogates(text.str()));

  int total = 0, passed = 0;
  std::string failures;
  for (const nlohmann::json& entry : entries) {
    if (!entry.is_object()) continue;
    ++total;
    std::string input = entry["input"].get<std::string>();
    std::string label = nlohmann::json(input).dump();
    std::optional<Url> base;
    if (entry.contains("base") && entry["base"].is_string()) {
      auto parsed_base = parse(entry["base"].get<std::string>());
      if (!parsed_base) {
        // Newer vector sets mark an unparsable base as a failure of the entry.
        if (entry.value("failure", false)) {
          ++passed;
        } else {
          failures += label + ": base does not parse\n";
        }
        continue;
      }
      base = std::move(*parsed_base);
      label += " against " + nlohmann::json(entry["base"]).dump();
    }
    auto result = parse(input, base ? &*base : nullptr);
    if (entry.value("failure", false)) {
      if (result) {
        failures += label + ": parsed as " + result->href() + ", expected failure\n";
      } else {
        ++passed;
      }
      continue;
    }
    if (!result) {
      failures += label + ": failed (" + result.error() + "), expected " +
                  entry["href"].get<std::string>() + "\n";
      continue;
    }
    nlohmann::json got = api_view(*result);
    std::string diff;
    for (const auto& [key, value] : got.items()) {
      if (entry.contains(key) && entry[key] != value) {
        diff += " " + key + "=" + value.dump() + " (expected " + entry[key].dump() + ")";
      }
    }
    // parse -> serialize -> parse must give the same href.
    auto again = parse(result->href());
    if (!again || again->href() != result->href()) diff += " href does not reparse to itself";
    if (diff.empty()) {
      ++passed;
    } else {
      failures += label + ":" + diff + "\n";
    }
  }
  RecordProperty("passed", passed);
  RecordProperty("total", total);
  std::cout << "URL vectors: " << passed << " of " << total << " entries pass\n" << failures;
  // Every entry is expected to pass; the differences this build accepts are listed by input.
  EXPECT_EQ(passed, total) << failures;
}

}  // namespace
}  // namespace orvik::url
