// Program entry: mode selection, the start address rule, the WebKit switches and the title.
#include <gtest/gtest.h>

#include <pthread.h>
#include <stdlib.h>

#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include "orvik/build_settings.h"
#include "platform/os/environment.h"
#include "src/main/context_thread.h"
#include "src/main/desktop_state.h"
#include "src/main/mode.h"
#include "src/main/start_address.h"
#include "src/main/webkit_environment.h"
#include "src/main/window_title.h"

namespace orvik::main {
namespace {

// Checks the decisions taken when the program starts: the mode the arguments select, the address
// to open, the WebKit switches and the title's language, and also the thread that builds the
// application context. Mode and address are computed from a plain argument list, and the service
// host comes from the build settings, so the expected addresses follow it. The WebKit and title
// tests work through the environment of the test process, so each first puts the variables it
// depends on into a known state.
const std::string kHost(build::kServiceHost);

TEST(ModeSelection, FlagsAreExactAtAnyPositionAndStateWins) {
  struct Case {
    std::vector<std::string> argv;
    Mode mode;
  };
  const std::string address = "https://" + kHost + "/app/starlingkeep";
  // Flags count only as whole arguments. The last case has 16 bytes, the 15 of the flag and a NUL;
  // comparing C strings would stop at the NUL and wrongly see a sign-out.
  const std::array cases = {
      Case{{}, Mode::window},
      Case{{"prog"}, Mode::window},
      Case{{"prog", address}, Mode::window},
      Case{{"prog", "--orvik-signin-state"}, Mode::signin_state},
      Case{{"prog", "--orvik-signout"}, Mode::signout},
      Case{{"prog", address, "--orvik-signout"}, Mode::signout},
      Case{{"--orvik-signout"}, Mode::signout},  // the program path counts too
      Case{{"prog", "--orvik-signout", "--orvik-signin-state"}, Mode::signin_state},
      Case{{"prog", "--orvik-signin-state", "x", "--orvik-signout"}, Mode::signin_state},
      Case{{"prog", "--ORVIK-SIGNOUT"}, Mode::window},
      Case{{"prog", "--orvik-signout=1"}, Mode::window},
      Case{{"prog", "--orvik-signin-state=yes"}, Mode::window},
      Case{{"prog", "--orvik-sign"}, Mode::window},
      Case{{"prog", "--orvik-signout "}, Mode::window},
      Case{{"prog", std::string("--orvik-signout\0", 16)}, Mode::window},
  };
  for (const auto& [argv, mode] : cases) {
    std::string shown;
    for (const auto& a : argv) shown += "[" + a + "]";
    EXPECT_EQ(select_mode(argv), mode) << shown;
  }
}

TEST(StartAddress, BuiltInAddressIsTheServicePanel) {
  EXPECT_EQ(builtin_start_address(),
            "https://" + kHost + "/app/starlingkeep?standalone=1&sv=1.0.0.17");
}

TEST(StartAddress, FirstArgumentOnlyWhenHttpsOnTheServiceHost) {
  std::string upper_host;
  for (const char c : kHost)
    upper_host += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::vector<std::string> argv;
    bool accepted;  // argv[1] exactly as written, else the built-in address
  };
  // Scheme and host decide, without regard to case; port, user part, path and fragment do not
  // matter. The host must match as a whole, so the service host followed by .evil.example is
  // refused. The last case holds a good address one place later, where it is not looked at.
  const std::array cases = {
      Case{{"prog", "https://" + kHost + "/app/other?x=1#f"}, true},
      Case{{"prog", "https://" + kHost + ":8443/app/starlingkeep"}, true},
      Case{{"prog", "https://user:pw@" + kHost + "/"}, true},
      Case{{"prog", "HTTPS://" + upper_host + "/App/X"}, true},
      Case{{"prog", "https://" + kHost}, true},
      Case{{"prog", "http://" + kHost + "/app/starlingkeep"}, false},
      Case{{"prog", "https://other.example/app/starlingkeep"}, false},
      Case{{"prog", "https://" + kHost + ".evil.example/"}, false},
      Case{{"prog", "wss://" + kHost + "/"}, false},
      Case{{"prog", "index.html"}, false},
      Case{{"prog", "--orvik-signout=1"}, false},
      Case{{"prog", ""}, false},
      Case{{"prog", "https://"}, false},
      Case{{"prog", "not an address", "https://" + kHost + "/app/x"}, false},
  };
  for (const auto& [argv, accepted] : cases) {
    const std::string expected = accepted ? argv[1] : builtin_start_address();
    EXPECT_EQ(choose_start_address(argv), expected) << argv[1];
  }
  // Kept out of the loop, which reads argv[1]: these lists are too short for it.
  EXPECT_EQ(choose_start_address({}), builtin_start_address());
  EXPECT_EQ(choose_start_address({"prog"}), builtin_start_address());
}

TEST(StartAddress, FixedInTheProgramStateForItsWholeRun) {
  // One text, never changed, read by everyone through the state.
  static_assert(std::is_const_v<decltype(DesktopState::start_address)>);
  const std::string given = "https://" + kHost + "/app/given";
  const DesktopState desktop(choose_start_address({"prog", given}));
  EXPECT_EQ(desktop.start_address, given);
}

TEST(WebKitEnvironment, SetsOnlyAbsentSwitches) {
  struct Case {
    const char* dmabuf;  // nullptr: absent
    const char* compositing;
    std::string expect_dmabuf, expect_compositing;
  };
  // A variable set to the empty string counts as present and stays empty.
  const std::array cases = {
      Case{nullptr, nullptr, "1", "1"}, Case{"0", nullptr, "0", "1"}, Case{"", "0", "", "0"},
      Case{nullptr, "", "1", ""},       Case{"yes", "1", "yes", "1"},
  };
  for (const auto& c : cases) {
    // Sets or removes a variable for each case, since a value left by the case before would
    // otherwise count as already present.
    const auto put = [](const char* name, const char* value) {
      if (value)
        ::setenv(name, value, 1);
      else
        ::unsetenv(name);
    };
    put("WEBKIT_DISABLE_DMABUF_RENDERER", c.dmabuf);
    put("WEBKIT_DISABLE_COMPOSITING_MODE", c.compositing);
    ASSERT_TRUE(prepare_webkit_environment().has_value());
    EXPECT_EQ(os::env("WEBKIT_DISABLE_DMABUF_RENDERER"), c.expect_dmabuf);
    EXPECT_EQ(os::env("WEBKIT_DISABLE_COMPOSITING_MODE"), c.expect_compositing);
  }
}

TEST(WindowTitle, PersianForEveryPersianLanguageIdentifier) {
  struct Case {
    std::uint16_t langid;
    std::string_view title;
  };
  // The low ten bits name the language: 0x0429, 0x0029 and 0x0829 all give 0x29, while 0x0428
  // gives 0x28.
  constexpr std::array cases = {
      Case{0x0429, kPersianTitle}, Case{0x0029, kPersianTitle}, Case{0x0829, kPersianTitle},
      Case{0x0409, kEnglishTitle}, Case{0x0C01, kEnglishTitle}, Case{0x0000, kEnglishTitle},
      Case{0x0428, kEnglishTitle},  // Tajik: a neighbour, not Persian
  };
  for (const auto& [langid, title] : cases) EXPECT_EQ(window_title_for(langid), title) << langid;
}

// LC_ALL and LC_MESSAGES outrank LANG in the usual locale order, so both are removed to let LANG
// decide.
TEST(WindowTitle, FollowsTheUserInterfaceLanguage) {
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANG", "fa_IR.UTF-8", 1);
  EXPECT_EQ(window_title(), kPersianTitle);
  ::setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(window_title(), kEnglishTitle);
  ::setenv("LANG", "ar_EG.UTF-8", 1);
  EXPECT_EQ(window_title(), kEnglishTitle);
}

TEST(ContextThread, RunsOnItsOwnNamedThreadWithAnEightMiBStack) {
  // Filled in by the other thread through references and read after run_on_own_thread, so that
  // call must not return before the body has finished.
  std::size_t stack = 0;
  char name[16] = {};
  pthread_t thread{};
  ASSERT_TRUE(run_on_own_thread(kContextThreadStack, kContextThreadName, [&] {
    thread = pthread_self();
    pthread_attr_t attr;
    // A failure here leaves the lambda, not the test; stack then stays 0 and the size check below
    // fails too.
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    pthread_getname_np(pthread_self(), name, sizeof name);
  }));
  EXPECT_FALSE(pthread_equal(thread, pthread_self()));
  // 0x800000 is 8 MiB; the size reported may be somewhat larger, so anything less than 1 MiB more
  // is accepted.
  EXPECT_GE(stack, 0x800000u);
  EXPECT_LT(stack, 0x800000u + 0x100000u);
  EXPECT_STREQ(name, "orvik-context");
}

TEST(ContextThread, AStackTheSystemRefusesIsAFailureNotARun) {
  bool ran = false;
  // One byte is below the smallest stack a thread may have. The flag shows that the body was not
  // run on the calling thread instead.
  EXPECT_FALSE(run_on_own_thread(1, "tiny", [&] { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST(ContextThread, BuildsTheBuiltInContext) {
  const shell::AppContext context = build_context_on_its_thread();
  EXPECT_EQ(context.config.identifier, "io.orvik.desktop.starlingkeep");
  ASSERT_NE(context.assets, nullptr);
}

}  // namespace
}  // namespace orvik::main
