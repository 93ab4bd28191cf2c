// orvik_window_ctl and orvik_open_window through the dispatcher, as tasks, on fake windows.
#include "src/main/window_commands.h"

#include <gtest/gtest.h>

#include "orvik/build_settings.h"
#include "page-scripts/desktop_bridge.h"
#include "src/main/script_quote.h"
#include "src/main/start_address.h"
#include "tests/unit/src/main/command_call.h"
#include "tests/unit/support/fake_app.h"

namespace orvik::main {
namespace {

using Calls = std::vector<std::string>;
using test::dispatch;
using test::text_of;

std::string on_host(std::string_view before, std::string_view after) {
  return std::string(before) + std::string(build::kServiceHost) + std::string(after);
}

class WindowCtl : public ::testing::Test {
 protected:
  std::string ctl(shell::Json args) {
    return text_of(dispatch("orvik_window_ctl", std::move(args), window_).result);
  }
  std::shared_ptr<fakes::FakeWindow> window_ = std::make_shared<fakes::FakeWindow>("main");
};

TEST_F(WindowCtl, SizeRestoresResizesAndCentres) {
  fakes::FakeWindowState restored;
  restored.maximized = restored.fullscreen = true;
  window_->set_fake_state(restored);
  EXPECT_EQ(ctl({{"op", "size"}}), "(value) null");
  EXPECT_EQ(window_->calls(),
            (Calls{"set_fullscreen 0", "unmaximize", "set_inner_size 1280x800", "center"}));
  const auto state = window_->fake_state();
  EXPECT_FALSE(state.maximized);
  EXPECT_FALSE(state.fullscreen);
  EXPECT_EQ(ctl({{"op", "size"}, {"width", 100}, {"height", 100000}}), "(value) null");
  EXPECT_EQ(window_->calls()[6], "set_inner_size 320x4320");
  EXPECT_EQ(ctl({{"op", "size"}, {"width", 1000.5}, {"height", nullptr}}), "(value) null");
  EXPECT_EQ(window_->calls()[10], "set_inner_size 1000.5x800");
}

TEST_F(WindowCtl, SizeReportsOnlyTheResize) {
  window_->fail("set_fullscreen", "no");
  window_->fail("unmaximize", "no");
  window_->fail("center", "no");
  EXPECT_EQ(ctl({{"op", "size"}}), "(value) null");
  window_->fail("set_inner_size", "cannot resize");
  EXPECT_EQ(ctl({{"op", "size"}}), "cannot resize");
  EXPECT_EQ(window_->calls(), (Calls{"set_inner_size 1280x800"}));  // no centring after it
}

TEST_F(WindowCtl, EachOperation) {
  struct Case {
    std::string_view op;
    Calls calls;
  };
  const std::vector<Case> cases = {
      {"close", {"close"}},
      {"front", {"show", "focus"}},
      {"framed", {"set_decorations 1"}},
      {"frameless", {"set_decorations 0"}},
      {"maximize", {"maximize"}},
      {"fullscreen", {"set_fullscreen 1"}},
  };
  for (const auto& [op, calls] : cases) {
    auto window = std::make_shared<fakes::FakeWindow>("main");
    EXPECT_EQ(text_of(dispatch("orvik_window_ctl", shell::Json{{"op", op}}, window).result),
              "(value) null");
    EXPECT_EQ(window->calls(), calls) << op;
  }
}

TEST_F(WindowCtl, FailuresReportedAndIgnored) {
  struct Case {
    std::string_view op, failing;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"close", "close", "E"},
      {"front", "show", "(value) null"},
      {"front", "focus", "E"},
      {"framed", "set_decorations", "E"},
      {"frameless", "set_decorations", "E"},
      {"maximize", "maximize", "E"},
      {"fullscreen", "set_fullscreen", "E"},
  };
  for (const auto& [op, failing, result] : cases) {
    auto window = std::make_shared<fakes::FakeWindow>("main");
    window->fail(std::string(failing), "E");
    EXPECT_EQ(text_of(dispatch("orvik_window_ctl", shell::Json{{"op", op}}, window).result), result)
        << op << " with " << failing << " failing";
  }
}

TEST_F(WindowCtl, UnknownOperations) {
  for (const char* op : {"", "FRONT", "front ", "Size", "minimize"})
    EXPECT_EQ(ctl({{"op", op}}), kUnknownWindowOp) << op;
  EXPECT_TRUE(window_->calls().empty());
}

TEST_F(WindowCtl, BadSizeArgumentStopsEveryOperation) {
  EXPECT_TRUE(ctl({{"op", "close"}, {"width", "wide"}}).starts_with("invalid args `width`"));
  EXPECT_FALSE(window_->fake_state().close_requested);
}

class OpenWindow : public ::testing::Test {
 protected:
  OpenWindow() { main_ = app_.add_window("main", builtin_start_address()); }
  std::string open(shell::Json args) {
    return text_of(dispatch("orvik_open_window", std::move(args), main_, &app_).result);
  }
  fakes::FakeApp app_;
  std::shared_ptr<fakes::FakeWindow> main_;
};

TEST_F(OpenWindow, RefusesAddressesOffTheStartHost) {
  const std::vector<std::pair<std::string, std::string_view>> cases = {
      {on_host("http://", "/app/x"), kOpenWindowForeignHost},
      {"https://evil.test/", kOpenWindowForeignHost},
      {on_host("https://sub.", "/"), kOpenWindowForeignHost},
      {on_host("ftp://", "/"), kOpenWindowForeignHost},
      {"/app/x", kOpenWindowBadAddress},
      {"app/x", kOpenWindowBadAddress},
  };
  for (const auto& [url, text] : cases) EXPECT_EQ(open({{"url", url}}), text) << url;
  EXPECT_TRUE(app_.created_windows().empty());
}

TEST_F(OpenWindow, OpensAPanelWindowWithItsOptions) {
  EXPECT_EQ(open({{"url", on_host("HTTPS://", ":443/app/game?x=1")}}), "(value) null");
  const auto created = app_.created_windows();
  ASSERT_EQ(created.size(), 1u);
  const shell::WindowSettings& s = created[0];
  EXPECT_EQ(s.label, "orvik-game");
  EXPECT_EQ(s.title, kDefaultPanelTitle);
  EXPECT_EQ(s.url, on_host("https://", "/app/game?x=1"));
  EXPECT_FALSE(s.local);
  EXPECT_EQ(s.width, 1280);
  EXPECT_EQ(s.height, 800);
  EXPECT_TRUE(s.focused);
  EXPECT_TRUE(s.visible);
  EXPECT_TRUE(s.decorations);
  EXPECT_FALSE(s.maximized);
  EXPECT_FALSE(s.center);
  EXPECT_FALSE(s.min_inner_size.has_value());
  const std::string start = url::parse(builtin_start_address())->href();
  EXPECT_EQ(s.init_script, "window.__QX_PANEL_URL=" + quote_for_script(start) + ";\n" +
                               std::string(page_scripts::desktop_bridge_script()));
  EXPECT_EQ(app_.fake_window("orvik-game")->calls(), (Calls{"focus"}));
}

TEST_F(OpenWindow, LabelTitleAndClampedSize) {
  EXPECT_EQ(open({{"url", on_host("https://", ":8443/p")},
                  {"label", "orvik battle/7"},
                  {"title", "<Game> \"1\""},
                  {"width", 200},
                  {"height", 200}}),
            "(value) null");
  const auto s = app_.created_windows().at(0);
  EXPECT_EQ(s.label, "orvikbattle7");
  EXPECT_EQ(s.title, "<Game> \"1\"");
  EXPECT_EQ(s.width, 480);
  EXPECT_EQ(s.height, 360);
}

TEST_F(OpenWindow, ExistingLabelIsBroughtToTheFront) {
  ASSERT_EQ(open({{"url", on_host("https://", "/a")}, {"label", "private-1"}}), "(value) null");
  auto first = app_.fake_window("private-1");
  first->fail("show", "ignored");
  ASSERT_EQ(open({{"url", on_host("https://", "/b")}, {"label", "private-1"}, {"width", 500}}),
            "(value) null");
  EXPECT_EQ(app_.created_windows().size(), 1u);
  EXPECT_EQ(first->calls(), (Calls{"focus", "focus"}));
  EXPECT_EQ(first->fake_webview()->url().value(), on_host("https://", "/a"));

  EXPECT_EQ(open({{"url", on_host("https://", "/c")}, {"label", "main"}}), "(value) null");
  EXPECT_EQ(main_->calls(), (Calls{"show", "focus"}));
  EXPECT_EQ(app_.created_windows().size(), 1u);
}

TEST_F(OpenWindow, CreationFailureIsThePlatformText) {
  app_.fail_create_window("cannot create a window now");
  EXPECT_EQ(open({{"url", on_host("https://", "/")}}), "cannot create a window now");
}

}  // namespace
}  // namespace orvik::main
