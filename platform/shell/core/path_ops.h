// POSIX path text operations of the "plugin:path|" commands, with the familiar semantics of
// script runtimes' path modules: pure text work, no file-system access.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::shell::core::path_ops {

std::string normalize(std::string_view path);  // "" -> "."; keeps one trailing '/'
std::string join(const std::vector<std::string>& parts);
// From right to left until an absolute path is formed, then `cwd` before it; normalised,
// without a trailing '/'.
std::string resolve(const std::vector<std::string>& parts, std::string_view cwd);
std::string dirname(std::string_view path);
std::string basename(std::string_view path, std::optional<std::string_view> ext = std::nullopt);
std::string extname(std::string_view path);
bool is_absolute(std::string_view path);

// The base directories a page can ask for by number ("plugin:path|resolve_directory").
enum class BaseDirectory {
  audio = 1,
  cache,
  config,
  data,
  local_data,
  document,
  download,
  picture,
  public_share,
  video,
  resource,
  temp,
  app_config,
  app_data,
  app_local_data,
  app_cache,
  app_log,
  desktop,
  executable,
  font,
  home,
  runtime,
  template_dir
};
using BaseDirs = std::map<int, std::string>;  // number -> absolute path; absent: not known here

}  // namespace orvik::shell::core::path_ops
