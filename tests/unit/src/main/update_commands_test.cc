// The update download from begin to install: the slot's states, the files, the progress events,
// the three kinds of installer start and the exit timer. TMPDIR points into the test's own
// directory, and stand-ins for "xdg-open" and "cmd" record how they were started.
#include "src/main/update_commands.h"

#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "src/main/download_file.h"
#include "src/main/installer_name.h"
#include "src/main/installer_start.h"
#include "tests/unit/src/main/base64_encode.h"
#include "tests/unit/src/main/command_call.h"
#include "tests/unit/src/main/standins.h"
#include "tests/unit/support/fake_app.h"

namespace orvik::main {
namespace {

namespace fs = std::filesystem;
using test::dispatch;
using test::text_of;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class UpdateCommands : public ::testing::Test {
 protected:
  UpdateCommands() {
    tmp_ = bin_.root() / "tmp";
    fs::create_directories(tmp_);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
  }
  ~UpdateCommands() override { ::unsetenv("TMPDIR"); }

  shell::CommandResult call(std::string command, shell::Json args = shell::Json::object()) {
    return dispatch(std::move(command), std::move(args), nullptr, &app_, desktop_).result;
  }
  shell::CommandResult begin(std::string name, shell::Json total = nullptr) {
    return call("orvik_update_begin", {{"filename", name}, {"total", total}});
  }
  shell::CommandResult chunk(std::string data) {
    return call("orvik_update_chunk", {{"data", std::move(data)}});
  }
  UpdateSlot& slot() { return desktop_.update_slot; }
  fs::path dir() const { return tmp_ / "orvik-update"; }

  test::StandIns bin_;
  fs::path tmp_;
  fakes::FakeApp app_;
  DesktopState desktop_{builtin_start_address()};
};

TEST_F(UpdateCommands, NothingBeforeBegin) {
  EXPECT_EQ(text_of(chunk("QQ==")), kNoDownloadInProgress);
  EXPECT_EQ(text_of(call("orvik_update_install")), kNoDownloadInProgress);
  EXPECT_TRUE(app_.emitted().empty());
}

TEST_F(UpdateCommands, BeginCreatesTheFileInTheDownloadDirectory) {
  const auto path = begin("C:\\Users\\x\\Downloads\\..\\Orvik Setup.EXE", 10);
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, (dir() / "OrvikSetup.EXE").string());
  EXPECT_TRUE(fs::exists(dir() / "OrvikSetup.EXE"));
  EXPECT_EQ(fs::file_size(dir() / "OrvikSetup.EXE"), 0u);
  std::lock_guard lock(slot().mutex);
  EXPECT_EQ(slot().path, dir() / "OrvikSetup.EXE");
  EXPECT_EQ(slot().total, 10u);
  EXPECT_EQ(slot().received, 0u);
}

TEST_F(UpdateCommands, RefusedNameCreatesNothingAndKeepsTheSlot) {
  ASSERT_TRUE(begin("first.deb", 3));
  ASSERT_TRUE(chunk("YWJj"));
  fs::remove_all(dir());
  EXPECT_EQ(text_of(begin("../")), kBadInstallerName);
  EXPECT_EQ(text_of(begin("notes.txt")), kUnsupportedInstallerKind);
  EXPECT_FALSE(fs::exists(dir()));
  std::lock_guard lock(slot().mutex);
  EXPECT_EQ(slot().path, dir() / "first.deb");
  EXPECT_EQ(slot().total, 3u);
  EXPECT_EQ(slot().received, 3u);
}

TEST_F(UpdateCommands, ChunksAppendAndReportProgress) {
  ASSERT_TRUE(begin("orvik.deb", 200));
  EXPECT_EQ(text_of(chunk("QQ")), "(value) 1");              // 1 of 200: 0.5 rounds up
  EXPECT_EQ(text_of(chunk("")), "(value) 1");                // empty: nothing appended
  EXPECT_EQ(text_of(chunk("Q\r\nkNE\nRA==")), "(value) 5");  // "BCD" then "D"
  EXPECT_EQ(text_of(chunk("bad-base64")), kBadBase64);
  const auto events = app_.emitted();
  ASSERT_EQ(events.size(), 3u);
  for (const auto& e : events) EXPECT_EQ(e.event, "orvik://update-progress");
  EXPECT_EQ(events[0].payload, R"({"received":1,"total":200,"percent":1})");
  EXPECT_EQ(events[1].payload, R"({"received":1,"total":200,"percent":1})");
  EXPECT_EQ(events[2].payload, R"({"received":5,"total":200,"percent":3})");
  EXPECT_EQ(read_file(dir() / "orvik.deb"), "ABCDD");
}

TEST_F(UpdateCommands, UnannouncedTotalReportsMinusOne) {
  ASSERT_TRUE(begin("orvik.deb"));
  ASSERT_TRUE(chunk("YWJj"));
  EXPECT_EQ(app_.emitted().back().payload, R"({"received":3,"total":0,"percent":-1})");
}

TEST_F(UpdateCommands, SecondBeginTruncatesAndResets) {
  ASSERT_TRUE(begin("orvik.deb", 3));
  ASSERT_TRUE(chunk("YWJj"));
  ASSERT_TRUE(begin("orvik.deb", 6));
  EXPECT_EQ(fs::file_size(dir() / "orvik.deb"), 0u);
  EXPECT_EQ(text_of(chunk("eHl6")), "(value) 3");
  EXPECT_EQ(read_file(dir() / "orvik.deb"), "xyz");
}

TEST_F(UpdateCommands, FileDeletedBetweenChunks) {
  ASSERT_TRUE(begin("orvik.deb"));
  ASSERT_TRUE(chunk("YWJj"));
  fs::remove(dir() / "orvik.deb");
  EXPECT_EQ(text_of(chunk("YWJj")), std::strerror(ENOENT));
  EXPECT_FALSE(fs::exists(dir() / "orvik.deb"));  // not created again
  std::lock_guard lock(slot().mutex);
  EXPECT_EQ(slot().received, 3u);
}

TEST_F(UpdateCommands, InstallChecks) {
  ASSERT_TRUE(begin("orvik.deb"));
  EXPECT_EQ(text_of(call("orvik_update_install")), kIncompleteDownload);  // nothing received
  ASSERT_TRUE(begin("orvik.deb", 2));
  ASSERT_TRUE(chunk("YWJj"));  // 3 bytes of an announced 2
  EXPECT_EQ(app_.emitted().back().payload, R"({"received":3,"total":2,"percent":100})");
  EXPECT_EQ(text_of(call("orvik_update_install")), kSizeMismatch);
  ASSERT_TRUE(begin("orvik.deb", 3));
  ASSERT_TRUE(chunk("YWJj"));
  std::ofstream(dir() / "orvik.deb", std::ios::app) << "extra";  // changed behind our back
  EXPECT_EQ(text_of(call("orvik_update_install")), kIncompleteDownload);
  fs::remove(dir() / "orvik.deb");
  EXPECT_EQ(text_of(call("orvik_update_install")), kIncompleteDownload);
  EXPECT_TRUE(bin_.calls("xdg-open").empty());
  EXPECT_TRUE(app_.exit_codes().empty());
}

TEST_F(UpdateCommands, InstallOpensADebAndExits900msLater) {
  bin_.add_recorder("xdg-open");
  ASSERT_TRUE(begin("orvik_1.1.deb", 3));
  ASSERT_TRUE(chunk("YWJj"));
  const auto started = std::chrono::steady_clock::now();
  const auto path = call("orvik_update_install");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, (dir() / "orvik_1.1.deb").string());
  EXPECT_EQ(app_.wait_for_exit(std::chrono::seconds(5)), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - started, kInstallerExitDelay);
  EXPECT_EQ(app_.cleanups(), 0);
  const auto calls = bin_.wait_for_calls("xdg-open", 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{path->get<std::string>()}));
  std::lock_guard lock(slot().mutex);
  EXPECT_EQ(slot().path, dir() / "orvik_1.1.deb");  // install leaves the slot as it was
}

TEST_F(UpdateCommands, InstallStartsExeThroughTheCommandInterpreter) {
  bin_.add_recorder("cmd");
  ASSERT_TRUE(begin("Setup.MSI"));
  ASSERT_TRUE(chunk("YWJj"));
  const auto path = call("orvik_update_install");
  ASSERT_TRUE(path) << path.error();
  const auto calls = bin_.wait_for_calls("cmd", 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"/C", "start", "", path->get<std::string>(), "/S",
                                                "/UPDATE", "/R"}));
  EXPECT_EQ(installer_process(dir() / "a.exe").windows_creation_flags, os::kCreateNoWindow);
  EXPECT_EQ(app_.wait_for_exit(std::chrono::seconds(5)), 0);
}

TEST_F(UpdateCommands, InstallRunsAFreshAppImage) {
  const auto marker = bin_.logs() / "appimage-ran";
  const std::string script = "#!/bin/sh\necho ran > '" + marker.string() + "'\n";
  ASSERT_TRUE(begin("Orvik.AppImage", static_cast<std::uint64_t>(script.size())));
  ASSERT_TRUE(chunk(test::encode_base64(script)));
  const auto path = call("orvik_update_install");
  ASSERT_TRUE(path) << path.error();
  EXPECT_TRUE((fs::status(dir() / "Orvik.AppImage").permissions() & fs::perms::owner_exec) !=
              fs::perms::none);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(fs::exists(marker));
  EXPECT_EQ(app_.wait_for_exit(std::chrono::seconds(5)), 0);
}

TEST_F(UpdateCommands, InstallStartFailure) {
  ASSERT_TRUE(begin("orvik.deb"));  // no xdg-open on PATH
  ASSERT_TRUE(chunk("YWJj"));
  const auto result = call("orvik_update_install");
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("Failed to start installer: ")) << result.error();
  EXPECT_GT(result.error().size(), kFailedToStartInstaller.size());
}

TEST_F(UpdateCommands, ExitTimerForcesTheExitWhenTheLoopIsGone) {
  class EndedApp : public fakes::FakeApp {
   public:
    void cleanup_before_exit() override { std::fputs("cleaned up\n", stderr); }
  };
  EXPECT_EXIT(
      {
        EndedApp app;
        app.end_loop();
        start_installer_exit_timer(app);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "cleaned up");
}

TEST_F(UpdateCommands, DownloadDirectoryMustBePrivate) {
  // Someone else's directory (here: a link to elsewhere, then one open to all) is refused, and
  // nothing is written through it.
  const auto elsewhere = bin_.root() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, dir());
  EXPECT_FALSE(begin("orvik.deb"));
  EXPECT_TRUE(fs::is_empty(elsewhere));
  fs::remove(dir());
  fs::create_directories(dir());
  fs::permissions(dir(), fs::perms::all);
  EXPECT_FALSE(begin("orvik.deb"));
  EXPECT_FALSE(fs::exists(dir() / "orvik.deb"));
}

TEST_F(UpdateCommands, LinkedDownloadFileIsNeverFollowed) {
  const auto target = bin_.root() / "precious";
  std::ofstream(target) << "keep me";
  fs::create_directories(dir());
  fs::permissions(dir(), fs::perms::owner_all, fs::perm_options::replace);
  fs::create_symlink(target, dir() / "orvik.deb");
  EXPECT_FALSE(begin("orvik.deb"));
  EXPECT_EQ(read_file(target), "keep me");
}

TEST_F(UpdateCommands, ConcurrentChunksNeverInterleave) {
  ASSERT_TRUE(begin("orvik.deb"));
  // Each thread sends chunks of one letter; every 3-byte group in the file must be one letter.
  auto sender = [this](std::string group) {
    for (int i = 0; i < 200; ++i)
      ASSERT_TRUE(orvik_update_chunk(app_, slot(), group + group + group + group));
  };
  std::thread a(sender, "YWFh"), b(sender, "YmJi");  // "aaa", "bbb"
  a.join();
  b.join();
  const std::string file = read_file(dir() / "orvik.deb");
  ASSERT_EQ(file.size(), 2u * 200 * 12);
  for (std::size_t i = 0; i < file.size(); i += 12)
    EXPECT_EQ(file.substr(i, 12), std::string(12, file[i])) << i;
}

}  // namespace
}  // namespace orvik::main
