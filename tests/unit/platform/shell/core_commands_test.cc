// The core command sets against a fake application: each answers the commands its permissions
// grant, events reach only web views that listen, images live in the resource table until
// closed, window queries read the window's state.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/shell/core/command_names.h"
#include "platform/shell/core/core_commands.h"
#include "tests/unit/support/fake_app.h"

namespace orvik::shell::core {
namespace {

using fakes::FakeApp;

// Runs the registered handlers directly, without a bridge, so no permission check stands between a
// test and the command.
class CoreCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services = std::make_shared<core::CoreServices>();
    services->events = &events;
    services->resources = &resources;
    services->cwd = "/home/u";
    // The table is keyed by the number of the directory. PathCommandsResolveBaseDirectories passes
    // that number as 14, so the two have to agree.
    services->base_dirs[static_cast<int>(core::path_ops::BaseDirectory::app_data)] =
        "/home/u/.local/share/io.orvik.desktop.starlingkeep";
    // Each targeted event is flattened to "label event payload", for example "main e 5", so one
    // string comparison covers all three.
    services->emit_to = [this](std::string_view label, std::string_view event, const Json& p) {
      targeted.emplace_back(std::string(label) + " " + std::string(event) + " " + p.dump());
    };
    core::register_core_command_sets(sets, services);
    main = app.add_window("main");
    other = app.add_window("private-2");
  }

  // Calls come from main unless another window is given. A result of "no such command" means the
  // set lacks the command, and "unsettled" means the handler returned without answering. The
  // Responder writes to a local by reference, so the answer must come before this method returns.
  CommandResult run(std::string_view set, std::string_view command, Json args,
                    std::shared_ptr<Window> from = nullptr) {
    const CoreCommand* fn = sets.find(set, command);
    if (fn == nullptr) return std::unexpected(std::string("no such command"));
    CommandResult out = std::unexpected(std::string("unsettled"));
    Invoke call{std::string(command),
                std::move(args),
                from ? from : main,
                nullptr,
                &app,
                Responder([&out](CommandResult r) { out = std::move(r); }),
                {}};
    (*fn)(call);
    return out;
  }

  FakeApp app;
  core::EventHub events;
  core::ResourceTable resources;
  std::shared_ptr<core::CoreServices> services;
  CommandSets sets;
  std::shared_ptr<fakes::FakeWindow> main, other;
  std::vector<std::string> targeted;
};

// The handler number doubles as the event id: listen answers 3, and unlisten passes 3 back as
// eventId. Removing it leaves the other window's listener in place, and forget then drops that one
// by its label.
TEST_F(CoreCommandsTest, ListenRegistersTheCallingWebViewUntilUnlisten) {
  EXPECT_EQ(*run("event", "listen", {{"event", "orvik://update-progress"}, {"handler", 3}}),
            Json(3));
  EXPECT_TRUE(
      run("event", "listen", {{"event", "orvik://update-progress"}, {"handler", 1}}, other));
  EXPECT_EQ(events.listeners_of("orvik://update-progress"),
            (std::vector<std::string>{"main", "private-2"}));
  EXPECT_TRUE(run("event", "unlisten", {{"event", "orvik://update-progress"}, {"eventId", 3}}));
  EXPECT_EQ(events.listeners_of("orvik://update-progress"), std::vector<std::string>{"private-2"});
  events.forget("private-2");
  EXPECT_TRUE(events.listeners_of("orvik://update-progress").empty());
}

TEST_F(CoreCommandsTest, EmitGoesToTheAppAndEmitToToOneTarget) {
  EXPECT_TRUE(run("event", "emit", {{"event", "e"}, {"payload", {{"a", 1}}}}));
  ASSERT_EQ(app.emitted().size(), 1u);
  EXPECT_EQ(Json::parse(app.emitted()[0].payload), Json({{"a", 1}}));
  // A target may be a plain label or an object with a label. A missing payload is sent as null,
  // hence "private-2 e null" below.
  EXPECT_TRUE(run("event", "emit_to", {{"target", "private-2"}, {"event", "e"}}));
  EXPECT_TRUE(run("event", "emit_to",
                  {{"target", {{"kind", "WebviewWindow"}, {"label", "main"}}},
                   {"event", "e"},
                   {"payload", 5}}));
  EXPECT_EQ(targeted, (std::vector<std::string>{"private-2 e null", "main e 5"}));
  // A number is neither of the two accepted forms of a target.
  EXPECT_FALSE(run("event", "emit_to", {{"target", 4}, {"event", "e"}}));
  // The error names `listen` without its set, because run passes the bare command name in the
  // Invoke.
  auto missing = run("event", "listen", {{"event", "e"}});
  EXPECT_EQ(
      missing.error(),
      "invalid args `handler` for command `listen`: command listen missing required key handler");
}

TEST_F(CoreCommandsTest, ImagesLiveUntilClosed) {
  // Two pixels by one at four bytes each make the eight bytes given; the rgba length has to match
  // width and height.
  auto rid = run("image", "new", {{"rgba", {1, 2, 3, 4, 5, 6, 7, 8}}, {"width", 2}, {"height", 1}});
  ASSERT_TRUE(rid);
  EXPECT_EQ(*run("image", "size", {{"rid", *rid}}), Json({{"width", 2}, {"height", 1}}));
  EXPECT_EQ(*run("image", "rgba", {{"rid", *rid}}), Json({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(run("resources", "close", {{"rid", *rid}}));
  const std::string gone = "resource id " + rid->dump() + " is invalid";
  EXPECT_EQ(run("image", "size", {{"rid", *rid}}).error(), gone);
  // Closing twice is an error with the same text as using a closed image.
  EXPECT_EQ(run("resources", "close", {{"rid", *rid}}).error(), gone);
  // Three bytes are one short of a single pixel. The next line has the right length, but 256 does
  // not fit in a byte.
  EXPECT_FALSE(run("image", "new", {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}}));
  EXPECT_FALSE(run("image", "new", {{"rgba", {256, 0, 0, 0}}, {"width", 1}, {"height", 1}}));
  // No decoder in this build: a clear error rather than a crash.
  EXPECT_EQ(run("image", "from_bytes", {{"bytes", {137, 80}}}).error(),
            "image decoding is not available");
}

TEST_F(CoreCommandsTest, WindowQueriesReadTheTargetWindow) {
  // Only main gets this size. Without a label in its arguments, a window query reads the calling
  // window, which is main here.
  main->set_fake_state({.maximized = true, .width = 1280, .height = 800});
  fakes::FakeWindowState titled;
  titled.title = "battle";
  other->set_fake_state(titled);
  EXPECT_EQ(*run("window", "inner_size", Json::object()), Json({{"width", 1280}, {"height", 800}}));
  EXPECT_EQ(*run("window", "is_maximized", Json::object()), Json(true));
  EXPECT_EQ(*run("window", "title", {{"label", "private-2"}}), Json("battle"));
  EXPECT_EQ(run("window", "title", {{"label", "nope"}}).error(), "window not found");
  // Labels come back in the order in which the fixture added the windows.
  EXPECT_EQ(*run("window", "get_all_windows", Json::object()), Json({"main", "private-2"}));
  // The state was set to maximized above, so one toggle has to turn the next answer to false.
  EXPECT_TRUE(run("window", "internal_toggle_maximize", Json::object()));
  EXPECT_EQ(*run("window", "is_maximized", Json::object()), Json(false));
  EXPECT_EQ(run("window", "current_monitor", Json::object()).error(), kNotSupportedText);
  EXPECT_FALSE(run("window", "activity_name", Json::object()));
  // The web view reports 640 by 480 although the window was set to 1280 by 800, so the command
  // must read the web view's own size and not the window's.
  EXPECT_EQ(*run("webview", "webview_size", Json::object()),
            Json({{"width", 640}, {"height", 480}}));
  EXPECT_EQ(
      *run("webview", "get_all_webviews", Json::object()),
      Json::parse(
          R"([{"label":"main","windowLabel":"main"},{"label":"private-2","windowLabel":"private-2"}])"));
}

TEST_F(CoreCommandsTest, PathCommandsResolveBaseDirectories) {
  // The ".." cancels the "a" before it, so "a/../b" adds only "b" to the base directory.
  EXPECT_EQ(*run("path", "resolve_directory", {{"directory", 14}, {"path", "a/../b"}}),
            Json("/home/u/.local/share/io.orvik.desktop.starlingkeep/b"));
  EXPECT_EQ(run("path", "resolve_directory", {{"directory", 999}}).error(), "unknown path");
  // Relative parts start from the cwd set in the fixture: /home/u, then x, then y, which ".."
  // removes again.
  EXPECT_EQ(*run("path", "resolve", {{"paths", {"x", "y/.."}}}), Json("/home/u/x"));
  EXPECT_EQ(*run("path", "basename", {{"path", "/a/b.txt"}, {"ext", ".txt"}}), Json("b"));
  // A single element that is not a string refuses the whole list.
  EXPECT_FALSE(run("path", "join", {{"paths", {"a", 1}}}));
}

// The handlers are registered under their own names, apart from the lists the permission data is
// built from; the two must name the same commands. The tray set has permissions only.
TEST_F(CoreCommandsTest, EachSetAnswersExactlyTheCommandsItsDefaultPermissionsGrant) {
  for (const core::SetNames& set : core::kSetNames) {
    SCOPED_TRACE(set.name);
    std::vector<std::string> granted;
    // For the tray the expected list stays empty, so the comparison below also fails if tray
    // commands are ever registered without this exception being removed.
    if (set.name != core::kTraySet) granted.assign(set.defaults.begin(), set.defaults.end());
    // The permission lists keep their own order, while the registered commands are compared in
    // sorted order.
    std::ranges::sort(granted);
    EXPECT_EQ(sets.commands(set.name), granted);
  }
}

}  // namespace
}  // namespace orvik::shell::core
