// Every core command against what a hostile page can send: arguments of every wrong kind, huge
// and deeply nested values, and paths to folders, devices and FIFOs. Each call is answered once,
// none reaches the bridge's last-resort catch, and none waits on a file that never ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/shell/bridge/bridge.h"
#include "platform/shell/core/core_commands.h"
#include "tests/unit/support/fake_app.h"

namespace orvik::shell {
namespace {

using fakes::FakeApp;

// Every argument key any core command reads.
constexpr std::string_view kKeys[] = {"path",    "paths",   "ext",    "directory", "event",
                                      "handler", "eventId", "target", "payload",   "label",
                                      "x",       "y",       "rid",    "rgba",      "width",
                                      "height",  "bytes",   "id",     "items",     "text"};

// Wraps the number 1 in the given count of arrays, so nested(2) is [[1]]. The inner value is moved
// at each step, which spares a copy of the whole structure per level.
Json nested(std::size_t levels) {
  Json value = 1;
  for (std::size_t i = 0; i < levels; ++i) value = Json::array({std::move(value)});
  return value;
}

// The numbers sit at the ends of the signed and unsigned 64-bit ranges, far outside both, or
// between integers. The short string is built with an explicit length of 7 because it starts with
// a NUL, which would otherwise end it at once; it also carries a byte that is not valid UTF-8. The
// last value has the form of an event target, with a label and kind of the wrong types.
std::vector<Json> hostile_values() {
  return {nullptr,
          true,
          -1,
          Json(std::int64_t{INT64_MIN}),
          Json(std::uint64_t{UINT64_MAX}),
          1e308,
          -1e308,
          0.5,
          "",
          std::string(1 << 20, 'a'),
          std::string("\0/../\xff", 7),
          Json::object(),
          Json::array(),
          Json::array({1, -1, 256, "x", nullptr}),
          Json::array({std::string(1 << 16, '/')}),
          nested(500),
          Json{{"label", nested(200)}, {"kind", 7}}};
}

// Grants each registered command to the window "main", so calls in these tests get past the
// permission check and the handlers themselves meet the arguments.
class HostileInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services = std::make_shared<core::CoreServices>();
    services->events = &events;
    services->resources = &resources;
    // Only two directory numbers are known here, so other numbers exercise the lookup of a
    // directory that does not exist.
    services->base_dirs = {{1, "/tmp/audio"}, {12, "/tmp"}};
    services->cwd = "/tmp";
    CommandSets sets;
    core::register_core_command_sets(sets, services);
    // The keys are collected from the sets themselves, so a newly registered command is covered
    // without a change here. This must come before the sets are moved into the bridge.
    for (const std::string& set : sets.names()) {
      for (const std::string& command : sets.commands(set)) {
        const std::string key = "plugin:" + set + "|" + command;
        keys.push_back(key);
        acl::ResolvedEntry entry;
        entry.local = true;
        entry.windows.emplace_back("main");
        allowed.allowed[key].push_back(std::move(entry));
      }
    }
    AppContext context;
    context.permissions.resolved = allowed;
    app.set_context(std::move(context));
    main = app.add_window("main");
    app.add_window("private-1");
    bridge = std::make_unique<bridge::CommandBridge>(app, nullptr, std::move(sets));
  }

  // The one answer of a call, or a failure of the test when there were none or several.
  CommandResult call(const std::string& key, Payload payload) {
    int answers = 0;
    // Stays in place if the command never answers, so a failure message shows that rather than an
    // empty success.
    CommandResult out = std::unexpected(std::string("(no answer)"));
    bridge->dispatch(bridge::PageCall{key, std::move(payload), main, "main",
                                      PageDocument::make("orvik-asset://localhost/index.html")},
                     Responder([&](CommandResult r) {
                       ++answers;
                       out = std::move(r);
                     }));
    // An EXPECT, since the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(answers, 1) << key;
    return out;
  }

  FakeApp app;
  core::EventHub events;
  core::ResourceTable resources;
  std::shared_ptr<core::CoreServices> services;
  acl::ResolvedSet allowed;
  std::vector<std::string> keys;
  std::shared_ptr<fakes::FakeWindow> main;
  std::unique_ptr<bridge::CommandBridge> bridge;
};

TEST_F(HostileInputTest, EveryCoreCommandAnswersEveryKindOfArgumentsWithoutAFault) {
  // Payloads that are not objects at all, including raw and empty bytes, come first; the loop then
  // adds one object per hostile value.
  std::vector<Payload> payloads = {Json(nullptr), Json(7),        Json("text"), Json::array(),
                                   Json(true),    Bytes{1, 2, 3}, Bytes{}};
  for (const Json& value : hostile_values()) {
    Json args = Json::object();
    // The same value goes under every key, so whichever keys a command reads, it meets that value.
    // With 17 values and the 7 payloads above, each command is called 24 times.
    for (std::string_view key : kKeys) args[std::string(key)] = value;
    payloads.emplace_back(std::move(args));
  }
  // Guards against a registration that yields few or no keys, which would let the loops below pass
  // without testing much.
  ASSERT_GT(keys.size(), 60u);
  for (const std::string& key : keys) {
    for (const Payload& payload : payloads) {
      CommandResult r = call(key, payload);
      if (!r) {
        // Refusing the arguments is fine. This prefix marks an exception that the bridge had to
        // catch, and that is what fails the test.
        EXPECT_FALSE(r.error().starts_with(kCommandFaultText)) << key << ": " << r.error();
      }
    }
  }
  // Still answering after all of it.
  EXPECT_EQ(*call("plugin:path|join", Json{{"paths", {"a", "b"}}}), Json("a/b"));
}

class ImageFileTest : public HostileInputTest {
 protected:
  void SetUp() override {
    // The base fixture builds the bridge that call uses, so it has to run as well.
    HostileInputTest::SetUp();
    // The process id keeps test processes that run side by side out of each other's folder; the
    // removal below clears what an earlier process with the same id may have left.
    dir = std::filesystem::temp_directory_path() /
          ("orvik-image-files-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(ImageFileTest, OnlyBoundedRegularFilesAreRead) {
  const auto fifo = dir / "fifo";
  // Nobody opens this FIFO for writing, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto big = dir / "big.png";
  {
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // 32 << 20 is 33554432, the limit named in the expected error, so the file is too large by
    // exactly one byte.
    ASSERT_EQ(::ftruncate(fd, (off_t{32} << 20) + 1), 0);  // sparse: nothing is written
    ::close(fd);
  }
  const auto small = dir / "small.png";
  {
    std::FILE* f = std::fopen(small.c_str(), "wb");
    std::fputs("not an image", f);
    std::fclose(f);
  }
  const auto link = dir / "link";
  // The link itself is harmless to look at; what matters is the kind of file it leads to, so the
  // check has to follow it.
  std::filesystem::create_symlink("/dev/zero", link);

  struct Case {
    std::string path;
    std::string expected;
  };
  // The error text tells how far each path came. "cannot read" means it was stopped while opening
  // or reading, and the decoder's text means the contents were read. /proc/self/status reports
  // size 0 yet has contents, so the reported size cannot stand for the amount to read.
  const Case cases[] = {
      {"/etc", "cannot read /etc: not a regular file"},
      {"/dev/zero", "cannot read /dev/zero: not a regular file"},
      {"/dev/null", "cannot read /dev/null: not a regular file"},
      {link.string(), "cannot read " + link.string() + ": not a regular file"},
      {fifo.string(), "cannot read " + fifo.string() + ": not a regular file"},
      {big.string(), "cannot read " + big.string() + ": larger than 33554432 bytes"},
      {(dir / "missing").string(),
       "cannot read " + (dir / "missing").string() + ": No such file or directory"},
      {"", "cannot read : No such file or directory"},
      // Read, then handed to the decoder (none in this test).
      {small.string(), "image decoding is not available"},
      {"/proc/self/status", "image decoding is not available"},  // a regular file of size 0
  };
  for (const auto& [path, expected] : cases) {
    CommandResult r = call("plugin:image|from_path", Json{{"path", path}});
    ASSERT_FALSE(r.has_value()) << path;
    EXPECT_EQ(r.error(), expected) << path;
  }
}

}  // namespace
}  // namespace orvik::shell
