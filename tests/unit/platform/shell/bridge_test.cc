// Routing of page calls: the permission check comes first and keeps refused calls away from
// every handler; bare keys reach the application's handler, "plugin:" keys the core sets.
#include <gtest/gtest.h>

#include <functional>
#include <ios>
#include <new>
#include <stdexcept>

#include "platform/shell/bridge/bridge.h"
#include "platform/shell/core/core_commands.h"
#include "tests/unit/platform/shell/test_permissions.h"
#include "tests/unit/support/fake_app.h"

namespace orvik::shell::bridge {
namespace {

using fakes::FakeApp;

// A default result counts as a success holding a null value, so calls must be checked before
// result means anything. Counting also exposes a call that is answered twice.
struct Outcome {
  int calls = 0;
  CommandResult result;
};

// The Outcome is captured by reference and must outlive the Responder and whatever the Responder
// is moved into.
Responder recorder(Outcome& o) {
  return Responder([&o](CommandResult r) {
    ++o.calls;
    o.result = std::move(r);
  });
}

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppContext context;
    // Some of these keys are granted although no handler answers them (kavu_devtools,
    // plugin:tray|new, plugin:app|nothing_here, plugin:noset). They pass the permission check, so
    // a "not found" result can be told from a refusal. The window pattern lets orvik-battle-7
    // through but not orvik-game.
    context.permissions.resolved = testing::local_only_set(
        {"orvik_app_ready", "kavu_devtools", "plugin:app|name", "plugin:tray|new",
         "plugin:menu|new", "plugin:app|nothing_here", "plugin:noset"},
        {"main", "orvik-battle-*"});
    context.config.product_name = "Orvik-starlingkeep";
    app.set_context(std::move(context));
    main = app.add_window("main");
    CommandSets sets;
    services = std::make_shared<core::CoreServices>();
    services->events = &events;
    services->resources = &resources;
    core::register_core_command_sets(sets, services);
    bridge = std::make_unique<bridge::CommandBridge>(
        app,
        [this](Invoke& call) {
          // Recorded before the handler decides, so seen lists every command offered to it,
          // including those it declines by returning false. An empty seen is the proof that a call
          // was stopped earlier or went to the core sets.
          seen.push_back(call.command);
          if (call.command != "orvik_app_ready") return false;
          call.responder.resolve(Json("ready"));
          return true;
        },
        std::move(sets));
  }

  // The default address is a local page, which the local-only grant needs. The answer has to
  // arrive during dispatch, because the Outcome is a local of this method.
  Outcome call(std::string key, std::shared_ptr<Window> window,
               std::string url = "orvik-asset://localhost/index.html") {
    Outcome o;
    // The window is copied, not moved, because the initialiser after it still reads the label from
    // the same pointer; braces evaluate their members from left to right.
    bridge::PageCall page{std::move(key), Json::object(), window, window ? window->label() : "",
                          PageDocument::make(std::move(url))};
    bridge->dispatch(std::move(page), recorder(o));
    return o;
  }

  FakeApp app;
  // CoreServices keeps plain addresses of events and resources. Declared before services and
  // bridge, they are destroyed after them.
  core::EventHub events;
  core::ResourceTable resources;
  std::shared_ptr<core::CoreServices> services;
  std::shared_ptr<fakes::FakeWindow> main;
  std::unique_ptr<bridge::CommandBridge> bridge;
  std::vector<std::string> seen;
};

TEST_F(BridgeTest, AllowedBareKeyReachesTheHandler) {
  Outcome o = call("orvik_app_ready", main);
  ASSERT_EQ(o.calls, 1);
  EXPECT_EQ(*o.result, Json("ready"));
  EXPECT_EQ(seen, std::vector<std::string>{"orvik_app_ready"});
}

TEST_F(BridgeTest, RefusalsNeverReachAHandler) {
  struct Case {
    const char* key;
    const char* window;
    const char* url;
  };
  // Each row breaks the grant in one respect: key, window label or page address. Keys and labels
  // are matched exactly, so another case or a trailing space is enough for a refusal.
  const Case cases[] = {
      {"orvik_window_ctl", "main", "orvik-asset://localhost/index.html"},       // not in the set
      {"ORVIK_APP_READY", "main", "orvik-asset://localhost/index.html"},        // case differs
      {"orvik_app_ready ", "main", "orvik-asset://localhost/index.html"},       // trailing space
      {"orvik_app_ready", "orvik-game", "orvik-asset://localhost/index.html"},  // label
      {"orvik_app_ready", "Main", "orvik-asset://localhost/index.html"},
      {"orvik_app_ready", "main", "https://elsewhere.test/"},  // remote page, local-only grant
      {"orvik_app_ready", "main", "orvik-asset://otherhost/index.html"},
      {"orvik_app_ready", "main", "not a url"},
      {"plugin:window|close", "main", "orvik-asset://localhost/index.html"},
  };
  for (const auto& c : cases) {
    // The fixture has already added "main"; other labels get a window on first use.
    auto window = app.get_window(c.window) ? app.get_window(c.window) : app.add_window(c.window);
    Outcome o = call(c.key, window, c.url);
    ASSERT_EQ(o.calls, 1) << c.key;
    ASSERT_FALSE(o.result.has_value()) << c.key;
    // The text repeats the key as it was sent, with its trailing space or changed case.
    EXPECT_EQ(o.result.error(), std::string("Command ") + c.key + " not allowed by ACL")
        << c.window << " " << c.url;
  }
  EXPECT_TRUE(seen.empty());
}

TEST_F(BridgeTest, AllowedButUnansweredKeysAreNotFound) {
  // Two ways lead to the same answer: the application's handler returns false for the bare key,
  // and the "plugin:" keys find no core command.
  for (const char* key :
       {"kavu_devtools", "plugin:tray|new", "plugin:app|nothing_here", "plugin:noset"}) {
    Outcome o = call(key, main);
    ASSERT_EQ(o.calls, 1);
    EXPECT_EQ(o.result.error(), std::string("Command ") + key + " not found");
  }
  EXPECT_EQ(seen, std::vector<std::string>{"kavu_devtools"});  // only the bare key was offered
}

TEST_F(BridgeTest, PluginKeysReachTheCoreSets) {
  Outcome name = call("plugin:app|name", main);
  EXPECT_EQ(*name.result, Json("Orvik-starlingkeep"));
  Outcome menu = call("plugin:menu|new", main);
  // This error comes from the menu command itself, which shows that the call was routed there; an
  // unrouted key would end in "not found".
  EXPECT_EQ(menu.result.error(), core::kMenusUnsupportedText);
  auto battle = app.add_window("orvik-battle-7");
  EXPECT_TRUE(call("plugin:app|name", battle).result.has_value());
  EXPECT_TRUE(seen.empty());
}

// The tray has a granted key in this fixture but no registered set, which is why plugin:tray|new
// is not found in the test above.
TEST_F(BridgeTest, CoreSetsAreRegisteredInOrderWithoutTray) {
  const std::vector<std::string> expected{"path", "event",     "window", "webview",
                                          "app",  "resources", "image",  "menu"};
  EXPECT_EQ(bridge->sets().names(), expected);
  // The sizes add up to 80 commands. Adding or removing a core command means changing its number
  // here.
  EXPECT_EQ(bridge->sets().size("menu"), 22u);
  EXPECT_EQ(bridge->sets().size("path"), 8u);
  EXPECT_EQ(bridge->sets().size("event"), 4u);
  EXPECT_EQ(bridge->sets().size("app"), 8u);
  EXPECT_EQ(bridge->sets().size("image"), 5u);
  EXPECT_EQ(bridge->sets().size("resources"), 1u);
  EXPECT_EQ(bridge->sets().size("webview"), 4u);
  EXPECT_EQ(bridge->sets().size("window"), 28u);
}

// Returning true tells the bridge that the call was taken, so it does not answer "not found". The
// page still gets its one answer when the moved Invoke, and the Responder in it, is destroyed at
// the end of the handler.
TEST_F(BridgeTest, AHandlerThatDropsItsCallStillAnswersThePage) {
  bridge::CommandBridge dropping(
      app,
      [](Invoke& call) {
        Invoke taken = std::move(call);  // taken, then lost without an answer
        return true;
      },
      CommandSets{});
  Outcome o;
  dropping.dispatch(bridge::PageCall{"orvik_app_ready", Json::object(), main, "main",
                                     PageDocument::make("orvik-asset://localhost/index.html")},
                    recorder(o));
  ASSERT_EQ(o.calls, 1);
  EXPECT_EQ(o.result.error(), kDroppedCallText);
}

// Key and label are both granted here; the null document alone causes the refusal, as there is no
// address to hold against the local-only grant.
TEST_F(BridgeTest, ACallWhoseDocumentCannotBeToldIsRefused) {
  Outcome o;
  bridge->dispatch(bridge::PageCall{"orvik_app_ready", Json::object(), main, "main", nullptr},
                   recorder(o));
  ASSERT_EQ(o.calls, 1);
  EXPECT_EQ(o.result.error(), "Command orvik_app_ready not allowed by ACL");
  EXPECT_TRUE(seen.empty());
}

TEST_F(BridgeTest, AnExceptionFromAHandlerRejectsTheCallAndLeavesTheBridgeWorking) {
  struct Case {
    const char* name;
    std::function<bool(Invoke&)> handler;
    std::string expected;
  };
  // An exception derived from std::exception contributes its what() text, and for
  // ios_base::failure that includes the message of its error code. A thrown int has no text, so a
  // fixed one stands in. In the last row the answer given before the throw stands, and the count
  // stays at one.
  const Case cases[] = {
      {"standard exception", [](Invoke&) -> bool { throw std::ios_base::failure("read error"); },
       std::string(kCommandFaultText) + "read error: iostream error"},
      {"anything else", [](Invoke&) -> bool { throw 7; },
       std::string(kCommandFaultText) + "unknown error"},
      {"after settling",
       [](Invoke& call) -> bool {
         call.responder.resolve(Json("first"));
         throw std::runtime_error("late");
       },
       "first"},
  };
  for (const auto& [name, handler, expected] : cases) {
    bridge::CommandBridge throwing(app, handler, CommandSets{});
    Outcome o;
    throwing.dispatch(bridge::PageCall{"orvik_app_ready", Json::object(), main, "main",
                                       PageDocument::make("orvik-asset://localhost/index.html")},
                      recorder(o));
    ASSERT_EQ(o.calls, 1) << name;
    // Rows may end in a value or an error, so whichever is present is compared as text.
    EXPECT_EQ(o.result ? o.result->get<std::string>() : o.result.error(), expected) << name;
  }
  // The same for a core command.
  CommandSets sets;
  sets.add("app", "name", [](Invoke&) { throw std::bad_alloc(); });
  // A "plugin:" key does not need the application's handler, so a null one will do here.
  bridge::CommandBridge core(app, nullptr, std::move(sets));
  Outcome o;
  core.dispatch(bridge::PageCall{"plugin:app|name", Json::object(), main, "main",
                                 PageDocument::make("orvik-asset://localhost/index.html")},
                recorder(o));
  ASSERT_EQ(o.calls, 1);
  EXPECT_EQ(o.result.error(), std::string(kCommandFaultText) + "std::bad_alloc");
}

}  // namespace
}  // namespace orvik::shell::bridge
