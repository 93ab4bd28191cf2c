// The resolved permission set: its 112 keys and their four entries, checked against a
// resolution done here from the manifests the context carries, and the resolver's own rules.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "context/asset_store.h"
#include "context/generate_context.h"
#include "context/internal_fault.h"
#include "context/permission_builder.h"
#include "context/resolve.h"
#include "orvik/build_settings.h"

namespace orvik::context {
namespace {

// Built on the first call and kept until the process ends, so the tests that call this share one
// generated context and the returned reference stays valid. It is const, so no test can change
// what a later one reads.
const acl::PermissionSet& permissions() {
  static const shell::AppContext context = generate_context(make_asset_store());
  return context.permissions;
}

// The 112 keys in byte order, grouped as the table runs: shell commands led by "kavu_" and
// "orvik_", the core sets, then the "tts_" commands.
const std::vector<std::string>& expected_keys() {
  // The list is a vector in insertion order and nothing sorts it, so a new command must be put at
  // its byte-order place within its group, and a new group at its place among the calls below.
  static const std::vector<std::string> keys = [] {
    // These 17 bare keys come first because "kavu_" and "orvik_" sort before "plugin:". Where one
    // name is the start of another, the shorter sorts first, as with "orvik_signin_forget" and
    // "orvik_signin_forget_here".
    std::vector<std::string> out = {"kavu_devtools",         "kavu_private_window",
                                    "kavu_set_options",      "orvik_app_ready",
                                    "orvik_gate_open",       "orvik_gate_show",
                                    "orvik_open_app_window", "orvik_open_window",
                                    "orvik_signin_forget",   "orvik_signin_forget_here",
                                    "orvik_signin_mint",     "orvik_signin_share",
                                    "orvik_signin_state",    "orvik_update_begin",
                                    "orvik_update_chunk",    "orvik_update_install",
                                    "orvik_window_ctl"};
    // Appends one key per command: add("event", {"emit"}) would give "plugin:event|emit".
    auto add = [&](std::string_view set, std::initializer_list<std::string_view> commands) {
      for (std::string_view c : commands)
        out.push_back("plugin:" + std::string(set) + "|" + std::string(c));
    };
    add("app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
                "shell_version", "supports_multiple_windows", "version"});
    add("event", {"emit", "emit_to", "listen", "unlisten"});
    add("image", {"from_bytes", "from_path", "new", "rgba", "size"});
    // '_' sorts before 's', so "set_as_window_menu" precedes "set_as_windows_menu_for_nsapp".
    add("menu", {"append",
                 "create_default",
                 "get",
                 "insert",
                 "is_checked",
                 "is_enabled",
                 "items",
                 "new",
                 "popup",
                 "prepend",
                 "remove",
                 "remove_at",
                 "set_accelerator",
                 "set_as_app_menu",
                 "set_as_help_menu_for_nsapp",
                 "set_as_window_menu",
                 "set_as_windows_menu_for_nsapp",
                 "set_checked",
                 "set_enabled",
                 "set_icon",
                 "set_text",
                 "text"});
    add("path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
                 "resolve_directory"});
    add("resources", {"close"});
    add("tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                 "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
                 "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"});
    add("webview",
        {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"});
    add("window",
        {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
         "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
         "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
         "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
         "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
         "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
         "scale_factor",       "scene_identifier",   "theme",           "title"});
    // Pushed directly rather than through add, since these keys carry no "plugin:" prefix. They
    // bring the sum to 17 + 92 + 3 = 112.
    for (const char* c : {"tts_available", "tts_speak", "tts_stop"}) out.push_back(c);
    return out;
  }();
  return keys;
}

// The resolution rule applied by hand: "core"'s default set names each set's default set,
// whose allow- permissions give "plugin:" + set + "|" + command; each allow- permission of the
// application's manifest gives its bare command.
std::set<std::string> resolve_by_hand(const std::map<std::string, acl::Manifest>& manifests) {
  // A std::set orders the keys by byte and drops repeats, so the result does not depend on the
  // order in which the manifests list their permissions.
  std::set<std::string> keys;
  for (const std::string& set_ref : manifests.at("core").default_set->permissions) {
    // Cuts at the last colon, because the manifest's own key contains one: "core:window:default"
    // gives "core:window", where the first colon would give just "core".
    std::string manifest_key = set_ref.substr(0, set_ref.rfind(':'));
    const acl::Manifest& m = manifests.at(manifest_key);
    // Each id is looked up as a permission, not as a nested set, so a default set that named
    // another set would make at() throw and fail the test. substr(5) drops "core:", so
    // "core:window" and "inner_size" give "plugin:window|inner_size".
    for (const std::string& id : m.default_set->permissions)
      for (const std::string& c : m.permissions.at(id).commands_allow)
        keys.insert("plugin:" + manifest_key.substr(5) + "|" + c);
  }
  // The application's permissions are taken from its whole manifest, without going through a
  // default set. Those whose id does not start with "allow-" add nothing.
  for (const auto& [id, p] : manifests.at("__app-acl__").permissions)
    if (id.starts_with("allow-"))
      for (const std::string& c : p.commands_allow) keys.insert(c);
  return keys;
}

TEST(ResolvedSet, HoldsThe112KeysInByteOrder) {
  const acl::ResolvedSet& set = permissions().resolved;
  std::vector<std::string> keys;
  for (const auto& [key, entries] : set.allowed) keys.push_back(key);
  // Comparing vectors checks the order as well as the contents: two swapped keys fail here even
  // though the count below still holds.
  EXPECT_EQ(keys, expected_keys());
  EXPECT_EQ(keys.size(), 112u);
  EXPECT_TRUE(set.denied.empty());

  // A second check that does not rest on the typed list. If it holds while the comparison above
  // fails, the manifests and the resolver agree and the list is what differs.
  std::set<std::string> by_hand = resolve_by_hand(permissions().manifests);
  EXPECT_EQ(std::vector<std::string>(by_hand.begin(), by_hand.end()), keys);
}

TEST(ResolvedSet, EveryKeyHasTheSameFourEntries) {
  // The order matters: entry i of a key is compared with remote[i - 1], so the exact hosts come
  // before the wildcard for subdomains.
  const std::vector<std::string> remote = {"https://" + std::string(build::kServiceHost),
                                           "https://" + std::string(build::kSecondServiceHost),
                                           "https://*." + std::string(build::kDomain)};
  const std::vector<std::string> windows = {"main", "orvik-battle-*", "private-*"};
  std::size_t total = 0;
  for (const auto& [key, entries] : permissions().resolved.allowed) {
    SCOPED_TRACE(key);
    // An ASSERT rather than an EXPECT, because the loop below indexes entries 0 to 3 and would
    // read past the end of a shorter list.
    ASSERT_EQ(entries.size(), 4u);
    total += entries.size();
    for (std::size_t i = 0; i < 4; ++i) {
      const acl::ResolvedEntry& e = entries[i];
      // Entry 0 is the local one and has no remote pattern. Entries 1 to 3 are remote only, so
      // entry 2 must carry remote[1], the second service host.
      EXPECT_EQ(e.local, i == 0);
      EXPECT_EQ(e.remote.has_value(), i != 0);
      EXPECT_EQ(e.remote_text, i == 0 ? "" : remote[i - 1]);
      std::vector<std::string> labels;
      for (const auto& w : e.windows) labels.push_back(w.text());
      EXPECT_EQ(labels, windows);
      EXPECT_TRUE(e.webviews.empty());
      EXPECT_FALSE(e.scope_id.has_value());
    }
  }
  // 112 keys with 4 entries each make 448.
  EXPECT_EQ(total, 448u);
}

TEST(ResolvedSet, RemotePatternsCoverEveryPathQueryAndFragment) {
  // One exact host and one wildcard host, both without a path, so the "*" components checked below
  // come from the compilation and not from the text.
  for (std::string text : {"https://" + std::string(build::kServiceHost),
                           "https://*." + std::string(build::kDomain)}) {
    auto pattern = compile_remote_pattern(text);
    ASSERT_TRUE(pattern.has_value()) << text << ": " << pattern.error();
    const url::UrlPatternInit& c = pattern->components();
    EXPECT_EQ(c.protocol, "https") << text;
    EXPECT_EQ(c.pathname, "*") << text;
    EXPECT_EQ(c.search, "*") << text;
    EXPECT_EQ(c.hash, "*") << text;
  }
  // A given path stays as written; only an empty one, or "/", is widened.
  auto with_path = compile_remote_pattern("https://example.org/app");
  ASSERT_TRUE(with_path.has_value()) << with_path.error();
  EXPECT_EQ(with_path->components().pathname, "/app");
  // The slash alone counts as no path: it must become "*", not a pattern that matches just the
  // root page.
  auto with_slash = compile_remote_pattern("https://example.org/");
  ASSERT_TRUE(with_slash.has_value()) << with_slash.error();
  EXPECT_EQ(with_slash->components().pathname, "*");
}

TEST(ResolvedSet, CommandKeys) {
  // The application's manifest gives the bare command. Another manifest gives "plugin:", its key
  // without "core:", a bar and the command.
  EXPECT_EQ(command_key("__app-acl__", "orvik_window_ctl"), "orvik_window_ctl");
  EXPECT_EQ(command_key("core:window", "inner_size"), "plugin:window|inner_size");
}

// The resolver on a small fixture: sets inside sets across manifests, a deny list, a
// permission reached twice, and the failures that end start-up.
TEST(Resolve, ExpandsSetsAcrossManifestsAndReportsUnknownNames) {
  std::map<std::string, acl::Manifest> manifests;
  acl::Manifest app;
  app.permissions["allow-a"] = allow_permission("a");
  app.permissions["deny-b"] = deny_permission("b");
  manifests["__app-acl__"] = app;
  acl::Manifest win;
  add_command_permissions(win, "x");
  add_command_permissions(win, "y");
  // A set that the default set names in turn, so "core:default" reaches "allow-x" through three
  // sets: core's default, core:win's default, then "pair".
  win.sets["pair"] = {"pair", std::nullopt, {"allow-x", "allow-y"}};
  win.default_set = acl::PermissionSetDef{"default", std::nullopt, {"pair"}};
  manifests["core:win"] = win;
  acl::Manifest core;
  core.default_set = acl::PermissionSetDef{"default", std::nullopt, {"core:win:default"}};
  manifests["core"] = core;

  Capability cap;
  cap.windows = {"w"};
  cap.local = true;
  // "allow-a" and "deny-b" have no manifest prefix and are found in "__app-acl__".
  // "core:win:allow-x" is already reached through "core:default", and its key must still appear
  // once.
  cap.permissions = {"core:default", "allow-a", "deny-b", "core:win:allow-x"};
  auto resolved = resolve_capability(cap, manifests);
  ASSERT_TRUE(resolved.has_value()) << resolved.error();
  std::vector<std::string> allowed, denied;
  for (const auto& [k, e] : resolved->allowed) allowed.push_back(k);
  for (const auto& [k, e] : resolved->denied) denied.push_back(k);
  EXPECT_EQ(allowed, (std::vector<std::string>{"a", "plugin:win|x", "plugin:win|y"}));
  EXPECT_EQ(denied, std::vector<std::string>{"b"});
  ASSERT_EQ(resolved->allowed.at("a").size(), 1u);  // local only: no remote URLs given
  EXPECT_TRUE(resolved->allowed.at("a")[0].local);

  // One name for each way a lookup can miss: a permission absent from the application's manifest,
  // one absent from a manifest that exists, and a manifest that does not exist.
  for (const char* unknown : {"allow-none", "core:win:allow-z", "core:nothing:default"}) {
    // Works on a copy, so cap keeps its valid permissions for the origin case further down.
    Capability bad = cap;
    bad.permissions = {unknown};
    auto failed = resolve_capability(bad, manifests);
    ASSERT_FALSE(failed.has_value()) << unknown;
    EXPECT_NE(failed.error().find("unknown permission"), std::string::npos) << failed.error();
  }

  Capability bad_origin = cap;
  // The permissions are still the valid ones, so the failure can come from this URL alone, and the
  // message must begin by naming it.
  bad_origin.remote_urls = {"https://example.org/:section(a|b)"};
  auto failed = resolve_capability(bad_origin, manifests);
  ASSERT_FALSE(failed.has_value());
  EXPECT_TRUE(failed.error().starts_with("remote URL https://example.org/")) << failed.error();
}

// Built-in data that stops parsing ends the process with one line on standard error.
TEST(ResolveDeathTest, InternalFaultIsOneLineThenAbort) {
  // The pattern is searched for within standard error, so the anchors are what rule out further
  // output before or after the line. The dot is escaped to match just a dot.
  EXPECT_DEATH(internal_fault("built-in version does not parse", "1.0"),
               "^internal fault: built-in version does not parse: 1\\.0\n$");
}

}  // namespace
}  // namespace orvik::context
