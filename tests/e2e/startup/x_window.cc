/*
 * Finds and measures windows on the test display by running the X command-line tools and picking
 * values out of their text, and reads single pixels from screenshots with ImageMagick. The X
 * queries go through one helper that adds the display and turns a failed run or a non-zero exit
 * into an error string. A search by title polls the window tree until its deadline, then reads the
 * state and size of the window it found.
 */
#include "tests/e2e/startup/x_window.h"

#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/harness_env.h"
#include "tests/support/process.h"

namespace orvik::e2e {
namespace {

std::expected<std::string, std::string> output_of(const Sandbox& sandbox,
                                                  const std::string& program,
                                                  std::vector<std::string> args) {
  args.insert(args.begin(), {"-display", harness_env().display});
  auto r = run(sandbox, program, {.args = std::move(args)}, std::chrono::seconds(20));
  if (!r) return std::unexpected(r.error());
  if (!r->status.success())
    return std::unexpected(program + ": " + to_string(r->status) + " " + r->err);
  return r->out;
}

std::vector<std::string> top_level_ids(const std::string& tree) {
  std::vector<std::string> ids;
  // The id must be the first thing after the indent. That picks child lines such as `
  // 0x1a00003 "Title"` and skips the "Root window id:" and "Parent window id:" lines, whose ids
  // come later.
  static const std::regex line(R"(^\s+(0x[0-9a-f]+) )");
  std::istringstream in(tree);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_search(l, m, line)) ids.push_back(m[1]);
  }
  return ids;
}

}  // namespace

std::expected<XWindow, std::string> read_window(const Sandbox& sandbox, const std::string& id) {
  auto props = output_of(sandbox, "xprop", {"-id", id, "_NET_WM_STATE"});
  if (!props) return std::unexpected(props.error());
  auto info = output_of(sandbox, "xwininfo", {"-id", id});
  if (!info) return std::unexpected(info.error());
  XWindow w{.id = id, .state = *props};
  std::smatch m;
  // The capital W matters: xwininfo also prints a "Border width:" line, which must not match.
  static const std::regex width(R"(Width: (\d+))"), height(R"(Height: (\d+))");
  if (std::regex_search(*info, m, width)) w.width = std::stoi(m[1]);
  if (std::regex_search(*info, m, height)) w.height = std::stoi(m[1]);
  return w;
}

std::expected<XWindow, std::string> find_window(const Sandbox& sandbox, std::string_view title,
                                                std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The closing quote makes this a match on the whole title: "Starling Keep" does not match a
  // window called "Starling Keep 2".
  const std::string wanted = "_NET_WM_NAME(UTF8_STRING) = \"" + std::string(title) + "\"";
  std::string last_error = "no window titled " + std::string(title);
  // The deadline is checked only between rounds, so a round under way can run past it, and a zero
  // time-out never looks at all.
  while (std::chrono::steady_clock::now() < deadline) {
    auto tree = output_of(sandbox, "xwininfo", {"-root", "-children"});
    if (tree) {
      for (const auto& id : top_level_ids(*tree)) {
        auto name = output_of(sandbox, "xprop", {"-id", id, "_NET_WM_NAME"});
        // A window can close between the listing and this query. The failed query then counts as
        // no match, and the search goes on.
        if (name && name->find(wanted) != std::string::npos) return read_window(sandbox, id);
        // Window managers put the client inside a frame: look one level down too.
        auto children = output_of(sandbox, "xwininfo", {"-id", id, "-children"});
        if (!children) continue;
        for (const auto& child : top_level_ids(*children)) {
          auto child_name = output_of(sandbox, "xprop", {"-id", child, "_NET_WM_NAME"});
          if (child_name && child_name->find(wanted) != std::string::npos)
            return read_window(sandbox, child);
        }
      }
    } else {
      last_error = tree.error();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // waiting for a window to map
  }
  return std::unexpected(last_error);
}

std::expected<std::pair<int, int>, std::string> screen_size(const Sandbox& sandbox) {
  auto info = output_of(sandbox, "xwininfo", {"-root"});
  if (!info) return std::unexpected(info.error());
  std::smatch w, h;
  static const std::regex width(R"(Width: (\d+))"), height(R"(Height: (\d+))");
  if (!std::regex_search(*info, w, width) || !std::regex_search(*info, h, height))
    return std::unexpected("no size in xwininfo -root");
  return std::pair{std::stoi(w[1]), std::stoi(h[1])};
}

std::expected<std::string, std::string> pixel_hex(const Sandbox& sandbox,
                                                  const std::filesystem::path& png, int x, int y) {
  auto r =
      run(sandbox, "convert",
          {.args = {png.string(), "-format",
                    "%[hex:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:-"}},
          std::chrono::seconds(20));
  if (!r) return std::unexpected(r.error());
  if (!r->status.success()) return std::unexpected("convert: " + r->err);
  std::string hex = r->out;
  while (!hex.empty() && (hex.back() == '\n' || hex.back() == ' ')) hex.pop_back();
  // Six digits are red, green and blue. An image with an alpha channel gives eight, so "0B1220FF"
  // is cut to "0B1220".
  return hex.substr(0, 6);
}

}  // namespace orvik::e2e
