// xprop readings of frame extents and the active window.
#include "tests/e2e/commands/x_props.h"

#include <regex>

#include "tests/support/harness_env.h"
#include "tests/support/process.h"

namespace orvik::e2e {
namespace {

std::expected<std::string, std::string> xprop(const Sandbox& sandbox,
                                              std::vector<std::string> args) {
  args.insert(args.begin(), {"-display", harness_env().display});
  auto r = run(sandbox, "xprop", {.args = std::move(args)}, std::chrono::seconds(20));
  if (!r) return std::unexpected(r.error());
  if (!r->status.success()) return std::unexpected("xprop: " + to_string(r->status) + " " + r->err);
  return r->out;
}

}  // namespace

std::expected<std::string, std::string> frame_extents(const Sandbox& sandbox,
                                                      const std::string& id) {
  auto out = xprop(sandbox, {"-id", id, "_NET_FRAME_EXTENTS"});
  if (!out) return out;
  static const std::regex numbers(R"(= ([0-9, ]+))");
  std::smatch m;
  if (!std::regex_search(*out, m, numbers)) return std::unexpected("no frame extents: " + *out);
  return m[1].str();
}

std::expected<std::string, std::string> active_window_title(const Sandbox& sandbox) {
  auto root = xprop(sandbox, {"-root", "_NET_ACTIVE_WINDOW"});
  if (!root) return root;
  static const std::regex id(R"(# (0x[0-9a-f]+))");
  std::smatch m;
  if (!std::regex_search(*root, m, id)) return std::unexpected("no active window: " + *root);
  auto name = xprop(sandbox, {"-id", m[1].str(), "_NET_WM_NAME"});
  if (!name) return name;
  static const std::regex title("= \"(.*)\"");
  if (!std::regex_search(*name, m, title)) return std::unexpected("no title: " + *name);
  return m[1].str();
}

}  // namespace orvik::e2e
