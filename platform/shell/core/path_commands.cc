// "plugin:path|": base directories by number and path text operations.
#include "platform/shell/api/args.h"
#include "platform/shell/core/command_util.h"

namespace orvik::shell::core {

namespace {
// Registers the path commands, which read their arguments from the call, hand the text to path_ops
// and return the result as JSON. Only "resolve_directory" and "resolve" need the services, for the
// base directory table and the working directory; the others depend on their arguments alone.
constexpr std::string_view kSet = core::kPathSet;
constexpr std::string_view kUnknownDirText = "unknown path";

// Adds `name` (a constant), an operation on the one path the call's "path" gives.
template <class Op>
void add_one_path_op(CommandSets& sets, std::string_view name, Op op) {
  // The handler keeps `name` as a view, so the text must outlive the registration, as the string
  // literals passed below do.
  core::add(sets, kSet, std::string(name), [name, op](Invoke& call) -> CommandResult {
    auto path = args::required_text(call.payload, name, "path");
    if (!path) return std::unexpected(path.error());
    return Json(op(*path));
  });
}

}  // namespace

void register_path_commands(CommandSets& sets, std::shared_ptr<CoreServices> services) {
  sets.add_set(std::string(kSet));
  core::add(sets, kSet, "resolve_directory", [services](Invoke& call) -> CommandResult {
    auto dir = args::required_u64(call.payload, "resolve_directory", "directory");
    if (!dir) return std::unexpected(dir.error());
    auto sub = args::optional_text(call.payload, "resolve_directory", "path");
    if (!sub) return std::unexpected(sub.error());
    // The bound comes before the narrowing to int, since 4294967297 would otherwise become 1 and
    // find a directory the page did not ask for. Numbers above it take the same unknown-path
    // answer as a missing entry.
    auto it =
        *dir <= 1000 ? services->base_dirs.find(static_cast<int>(*dir)) : services->base_dirs.end();
    if (it == services->base_dirs.end()) return std::unexpected(std::string(kUnknownDirText));
    // Without a sub-path the stored directory is returned as it stands, not normalised.
    if (!*sub || (*sub)->empty()) return Json(it->second);
    // An absolute sub-path replaces the base. Joining would nest it instead: "/home/u" and "/etc"
    // would give "/home/u/etc".
    if (path_ops::is_absolute(**sub)) return Json(path_ops::normalize(**sub));
    return Json(path_ops::join({it->second, **sub}));
  });
  core::add(sets, kSet, "resolve", [services](Invoke& call) -> CommandResult {
    auto parts = args::required_text_list(call.payload, "resolve", "paths");
    if (!parts) return std::unexpected(parts.error());
    // Relative results start from the directory held in the services, not from one asked of the
    // system at each call.
    return Json(path_ops::resolve(*parts, services->cwd));
  });
  add_one_path_op(sets, "normalize",
                  [](const std::string& path) { return path_ops::normalize(path); });
  core::add(sets, kSet, "join", [](Invoke& call) -> CommandResult {
    auto parts = args::required_text_list(call.payload, "join", "paths");
    if (!parts) return std::unexpected(parts.error());
    return Json(path_ops::join(*parts));
  });
  add_one_path_op(sets, "dirname", [](const std::string& path) { return path_ops::dirname(path); });
  add_one_path_op(sets, "extname", [](const std::string& path) { return path_ops::extname(path); });
  core::add(sets, kSet, "basename", [](Invoke& call) -> CommandResult {
    auto path = args::required_text(call.payload, "basename", "path");
    if (!path) return std::unexpected(path.error());
    auto ext = args::optional_text(call.payload, "basename", "ext");
    // Two layers are unpacked here: an error ends the call, while a missing "ext" is a valid empty
    // optional and leaves the suffix on.
    if (!ext) return std::unexpected(ext.error());
    return Json(
        path_ops::basename(*path, *ext ? std::optional<std::string_view>(**ext) : std::nullopt));
  });
  add_one_path_op(sets, "is_absolute",
                  [](const std::string& path) { return path_ops::is_absolute(path); });
}

}  // namespace orvik::shell::core
