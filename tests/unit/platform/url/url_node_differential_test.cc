// Differential test against Node's URL, which follows the same standard: a few thousand generated
// addresses of the kinds that decide security checks go through both parsers in one Node process.
// Host and origin must agree on every input (a parse failure on one side only counts as a host
// difference); differences in the whole href are listed.
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/url/url.h"

namespace orvik::url {
namespace {

constexpr std::string_view kNodeScript = R"js(
const fs = require("fs");
const inputs = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
const out = inputs.map((s) => {
  try {
    const u = new URL(s);
    return { href: u.href, host: u.host, origin: u.origin };
  } catch (e) {
    return null;
  }
});
process.stdout.write(JSON.stringify(out));
)js";

bool node_available() { return std::system("command -v node >/dev/null 2>&1") == 0; }

std::vector<std::string> generate_inputs() {
  constexpr std::array kSchemes = {
      "https://", "http://",       "HTTPS://",        "HtTp://",      "https:",
      "https:/",  "https:\\\\",    "https:\\/",       "wss://",       "ftp://",
      "sc://",    "blob:https://", " \t\x01https://", "https://\t\n",
  };
  constexpr std::array kHosts = {
      "app.example.org",
      "APP.Example.ORG",
      "app%2Eexample.org",
      "app%2eexample%2Eorg",
      "%61pp.example.org",
      "app.example.org.",
      "app..example.org",
      ".example.org",
      "example.org",
      "app.example.org:443",
      "app.example.org:8443",
      "app.example.org:",
      "app.example.org:0",
      "app.example.org:65536",
      "app.example.org:99999999999",
      "user@app.example.org",
      "user:pw@app.example.org",
      "@app.example.org",
      "a@b@app.example.org",
      ":@app.example.org",
      "app.example.org@evil.example",
      "evil.example\\@app.example.org",
      "evil.example%40app.example.org",
      "app.example\t.org",
      "app.example\n.org",
      "ap\rp.example.org",
      "0x7f.1",
      "0x7F.0.0.1",
      "0177.0.0.1",
      "0177.1",
      "127.1",
      "127.0.1",
      "2130706433",
      "0x7F000001",
      "017700000001",
      "0x",
      "0X.0x.0",
      "1.2.3.4.5",
      "256.0.0.1",
      "1.256",
      "0x100000000",
      "4294967295",
      "4294967296",
      "1.2.3.08",
      "1.2.3.09.",
      "foo.0x4",
      "foo.09",
      "09.foo",
      "1.2.3.4.",
      "1.2.3.4..",
      "[::1]",
      "[::]",
      "[0:0:0:0:0:0:0:1]",
      "[::ffff:127.0.0.1]",
      "[::127.0.0.1]",
      "[0:0:0:0:0:0:13.1.68.3]",
      "[1:2::3]",
      "[1::2:0:0:3]",
      "[FEDC:BA98::]",
      "[::1.2.3.]",
      "[::1.2.3.4x]",
      "[::1",
      "[1:2:3:4:5:6:7:8:9]",
      "[::ffff:0x7f.1]",
      "[1:2:3:4:5:6:1.2.3.4]",
      "b\xC3\xBC"
      "cher.de",
      "xn--bcher-kva.de",
      "XN--BCHER-KVA.de",
      "fa\xC3\x9F.de",
      "\xC3\x84pp.example.org",
      "\xE6\x97\xA5\xE6\x9C\xAC.jp",
      "%F0%9F%92%A9.la",
      "\xE2\x98\x83.net",
      "a\xE3\x80\x82"
      "b.c",
      "a\xEF\xBC\x8E"
      "b",
      "\xEF\xBC\xA1\xEF\xBC\xB0\xEF\xBC\xB0.example.org",
      "xn--",
      "xn--a.com",
      "xn--zca.com",
      "%41pp.example.org",
      "app.example.org%00",
      "ex%ample.com",
      "exa mple.com",
      "%20",
      "%",
      "a%2",
      "x\xC2\xAD"
      "y.com",
      "a\xE2\x80\x8D"
      "b.com",
      "ho^st",
      "ho|st",
      "ho<st",
      "ho%7Cst",
      "host%5E",
  };
  constexpr std::array kPaths = {
      "",      "/",      "/a/../b",    "/%2e%2E/x",  "/.%2e/x",   "\\a\\b",
      "/./.",  "/a?b#c", "?q=1 2&x='", "#frag ment", "/\xC3\xBC", "/a/%2e./b",
      "//x//", "/..",    "?#",         "#?",         "/a b",      "/%zz",
  };
  std::vector<std::string> inputs;
  inputs.reserve(kSchemes.size() * kHosts.size() * 4 + 200);
  for (std::size_t s = 0; s < kSchemes.size(); ++s) {
    for (std::size_t h = 0; h < kHosts.size(); ++h) {
      // Every host with every scheme, each time with a few of the paths.
      for (std::size_t k = 0; k < 4; ++k) {
        const char* path = kPaths[(s * 7 + h * 3 + k * 5) % kPaths.size()];
        inputs.push_back(std::string(kSchemes[s]) + kHosts[h] + path);
      }
    }
  }
  for (const char* path : kPaths) {
    inputs.push_back(std::string("https://app.example.org") + path + " \x1F");
    inputs.push_back(std::string("file://") + path);
    inputs.push_back(std::string("sc:") + path);
  }
  return inputs;
}

TEST(UrlNodeDifferential, HostAndOriginAgree) {
  if (!node_available()) GTEST_SKIP() << "node is not on PATH";
  std::vector<std::string> inputs = generate_inputs();
  auto dir =
      std::filesystem::temp_directory_path() / ("orvik-url-diff-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream(dir / "inputs.json") << nlohmann::json(inputs).dump();
    std::ofstream(dir / "parse.js") << kNodeScript;
  }
  std::string command =
      "node " + (dir / "parse.js").string() + " " + (dir / "inputs.json").string();
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;)
    output.append(chunk, n);
  pipe.reset();
  std::filesystem::remove_all(dir);
  nlohmann::json theirs = nlohmann::json::parse(output, nullptr, false);
  ASSERT_TRUE(theirs.is_array() && theirs.size() == inputs.size()) << "node gave no answer";

  std::string host_differences, href_differences;
  int href_count = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    auto ours = parse(inputs[i]);
    const nlohmann::json& node = theirs[i];
    std::string label = nlohmann::json(inputs[i]).dump();
    if (!ours || node.is_null()) {
      if (ours.has_value() != !node.is_null()) {
        host_differences +=
            label + ": " + (ours ? "parsed as " + ours->href() : "failed (" + ours.error() + ")") +
            ", node " + (node.is_null() ? std::string("failed") : node["href"].get<std::string>()) +
            "\n";
      }
      continue;
    }
    std::string host(ours->hostname());
    if (ours->port()) host += ":" + std::to_string(*ours->port());
    if (host != node["host"] || ours->origin().serialize() != node["origin"]) {
      host_differences += label + ": host " + host + " origin " + ours->origin().serialize() +
                          ", node " + node["host"].dump() + " " + node["origin"].dump() + "\n";
    }
    if (ours->href() != node["href"]) {
      ++href_count;
      href_differences +=
          label + ": " + ours->href() + " / node " + node["href"].get<std::string>() + "\n";
    }
  }
  std::cout << inputs.size() << " inputs compared with node; " << href_count
            << " href differences\n"
            << href_differences;
  EXPECT_TRUE(host_differences.empty()) << host_differences;
}

}  // namespace
}  // namespace orvik::url
