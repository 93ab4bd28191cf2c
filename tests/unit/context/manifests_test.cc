// The permission manifests the context carries: the shell's own "__app-acl__" and the ten core
// manifests, with their identifiers, order and contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "context/asset_store.h"
#include "context/generate_context.h"

namespace orvik::context {
namespace {

const acl::PermissionSet& permissions() {
  static const shell::AppContext context = generate_context(make_asset_store());
  return context.permissions;
}

void expect_bare(const acl::Permission& p) {
  EXPECT_FALSE(p.version.has_value()) << p.identifier;
  EXPECT_FALSE(p.description.has_value()) << p.identifier;
  EXPECT_FALSE(p.scope_allow.has_value()) << p.identifier;
  EXPECT_FALSE(p.scope_deny.has_value()) << p.identifier;
  EXPECT_FALSE(p.platforms.has_value()) << p.identifier;
}

// Checks that the map holds "allow-"/"deny-" + kebab(command) for each command, with the
// command (underscores kept) in the allowed or denied list alone.
void expect_command_permissions(const acl::Manifest& m, const std::vector<std::string>& commands) {
  EXPECT_EQ(m.permissions.size(), commands.size() * 2);
  for (const std::string& command : commands) {
    std::string kebab = command;
    std::replace(kebab.begin(), kebab.end(), '_', '-');
    auto allow = m.permissions.find("allow-" + kebab);
    auto deny = m.permissions.find("deny-" + kebab);
    ASSERT_NE(allow, m.permissions.end()) << command;
    ASSERT_NE(deny, m.permissions.end()) << command;
    EXPECT_EQ(allow->second.identifier, allow->first);
    EXPECT_EQ(allow->second.commands_allow, std::vector<std::string>{command});
    EXPECT_TRUE(allow->second.commands_deny.empty());
    EXPECT_EQ(deny->second.identifier, deny->first);
    EXPECT_TRUE(deny->second.commands_allow.empty());
    EXPECT_EQ(deny->second.commands_deny, std::vector<std::string>{command});
    expect_bare(allow->second);
    expect_bare(deny->second);
  }
}

TEST(Manifests, KeysInOrder) {
  std::vector<std::string> keys;
  for (const auto& [key, manifest] : permissions().manifests) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "__app-acl__", "core", "core:app", "core:event", "core:image", "core:menu",
                      "core:path", "core:resources", "core:tray", "core:webview", "core:window"}));
}

TEST(Manifests, AppManifestHasFortyPermissionsAllowFirst) {
  const acl::Manifest& m = permissions().manifests.at("__app-acl__");
  EXPECT_FALSE(m.default_set.has_value());
  EXPECT_TRUE(m.sets.empty());
  EXPECT_FALSE(m.global_scope_schema.has_value());

  const std::vector<std::string> commands = {"kavu_devtools",
                                             "kavu_private_window",
                                             "kavu_set_options",
                                             "orvik_app_ready",
                                             "orvik_gate_open",
                                             "orvik_gate_show",
                                             "orvik_open_app_window",
                                             "orvik_open_window",
                                             "orvik_signin_forget",
                                             "orvik_signin_forget_here",
                                             "orvik_signin_mint",
                                             "orvik_signin_share",
                                             "orvik_signin_state",
                                             "orvik_update_begin",
                                             "orvik_update_chunk",
                                             "orvik_update_install",
                                             "orvik_window_ctl",
                                             "tts_available",
                                             "tts_speak",
                                             "tts_stop"};
  expect_command_permissions(m, commands);

  // Enumeration by identifier: the twenty allow- names in command order, then the deny- ones.
  std::vector<std::string> ids;
  for (const auto& [id, p] : m.permissions) ids.push_back(id);
  ASSERT_EQ(ids.size(), 40u);
  EXPECT_EQ(ids[0], "allow-kavu-devtools");
  EXPECT_EQ(ids[8], "allow-orvik-signin-forget");
  EXPECT_EQ(ids[9], "allow-orvik-signin-forget-here");
  EXPECT_EQ(ids[16], "allow-orvik-window-ctl");
  EXPECT_EQ(ids[19], "allow-tts-stop");
  EXPECT_EQ(ids[20], "deny-kavu-devtools");
  EXPECT_EQ(ids[39], "deny-tts-stop");
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(m.permissions.at(ids[i]).commands_allow.front(), commands[i]);
    EXPECT_EQ(m.permissions.at(ids[20 + i]).commands_deny.front(), commands[i]);
  }
}

TEST(Manifests, CoreNamesEachSetsDefaultInRegistrationOrder) {
  const acl::Manifest& core = permissions().manifests.at("core");
  EXPECT_TRUE(core.permissions.empty());
  EXPECT_TRUE(core.sets.empty());
  ASSERT_TRUE(core.default_set.has_value());
  EXPECT_EQ(core.default_set->identifier, "default");
  EXPECT_EQ(core.default_set->permissions,
            (std::vector<std::string>{
                "core:path:default", "core:event:default", "core:window:default",
                "core:webview:default", "core:app:default", "core:image:default",
                "core:resources:default", "core:menu:default", "core:tray:default"}));
}

TEST(Manifests, CoreSetsHaveTheirCommandsAndDefaults) {
  struct Case {
    const char* key;
    std::size_t commands, defaults;
    const char* first_default;
    const char* last_default;
  };
  constexpr std::array<Case, 9> cases = {{
      {"core:app", 15, 8, "allow-version", "allow-supports-multiple-windows"},
      {"core:event", 4, 4, "allow-listen", "allow-emit-to"},
      {"core:image", 5, 5, "allow-new", "allow-size"},
      {"core:menu", 22, 22, "allow-new", "allow-set-icon"},
      {"core:path", 8, 8, "allow-resolve-directory", "allow-is-absolute"},
      {"core:resources", 1, 1, "allow-close", "allow-close"},
      {"core:tray", 12, 12, "allow-new", "allow-set-show-menu-on-left-click"},
      {"core:webview", 18, 4, "allow-get-all-webviews", "allow-internal-toggle-devtools"},
      {"core:window", 78, 28, "allow-get-all-windows", "allow-internal-toggle-maximize"},
  }};
  for (const auto& [key, commands, defaults, first, last] : cases) {
    SCOPED_TRACE(key);
    const acl::Manifest& m = permissions().manifests.at(key);
    EXPECT_TRUE(m.sets.empty());
    EXPECT_FALSE(m.global_scope_schema.has_value());
    ASSERT_TRUE(m.default_set.has_value());
    EXPECT_EQ(m.default_set->identifier, "default");
    EXPECT_EQ(m.default_set->description.value_or(""), "");
    const auto& list = m.default_set->permissions;
    ASSERT_EQ(list.size(), defaults);
    EXPECT_EQ(list.front(), first);
    EXPECT_EQ(list.back(), last);

    // Every permission is one command; together they are the set's commands, each with both.
    std::vector<std::string> all;
    for (const auto& [id, p] : m.permissions)
      if (id.starts_with("allow-")) all.push_back(p.commands_allow.at(0));
    EXPECT_EQ(all.size(), commands);
    expect_command_permissions(m, all);
    for (const std::string& member : list) {
      EXPECT_TRUE(member.starts_with("allow-")) << member;
      EXPECT_TRUE(m.permissions.contains(member)) << member;
    }
  }
}

TEST(Manifests, CoreDefaultsGrantOnlyReadOnlyWindowAndWebviewCommands) {
  const auto& app = permissions().manifests.at("core:app").default_set->permissions;
  EXPECT_EQ(app[2], "allow-shell-version");
  const acl::Manifest& window = permissions().manifests.at("core:window");
  EXPECT_EQ(window.permissions.at("allow-set-position").commands_allow,
            std::vector<std::string>{"set_position"});
  const auto& defaults = window.default_set->permissions;
  for (const char* changing : {"allow-close", "allow-set-size", "allow-show", "allow-hide",
                               "allow-set-focus", "allow-set-title", "allow-toggle-maximize"}) {
    EXPECT_TRUE(window.permissions.contains(changing)) << changing;
    EXPECT_EQ(std::find(defaults.begin(), defaults.end(), changing), defaults.end()) << changing;
  }
  const auto& webview = permissions().manifests.at("core:webview").default_set->permissions;
  EXPECT_EQ(std::find(webview.begin(), webview.end(), "allow-create-webview-window"),
            webview.end());
}

}  // namespace
}  // namespace orvik::context
