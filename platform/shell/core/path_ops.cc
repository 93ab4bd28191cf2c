// Path text operations; see path_ops.h.
#include "platform/shell/core/path_ops.h"

namespace orvik::shell::core::path_ops {

namespace {

// Works on path text by cutting it at each '/', resolving the segments and gluing them together
// again. normalize and resolve share normalize_segments, join ends in normalize, and extname
// builds on basename. Empty segments are produced freely by the split and dropped later, so
// repeated slashes need no special handling.
std::vector<std::string_view> segments(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t slash = path.find('/', i);
    if (slash == std::string_view::npos) slash = path.size();
    out.push_back(path.substr(i, slash - i));
    i = slash + 1;
  }
  return out;
}

// Resolves "." and ".." among the segments; ".." above the root of an absolute path vanishes,
// above the start of a relative one it stays.
std::string normalize_segments(std::string_view path, bool absolute) {
  std::vector<std::string_view> kept;
  for (std::string_view seg : segments(path)) {
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      // A ".." cancels only a real name before it, never another "..". So "a/../../b" becomes
      // "../b", while "/a/../../b" becomes "/b".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!absolute) {
        kept.push_back(seg);
      }
      continue;
    }
    kept.push_back(seg);
  }
  std::string out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i) out += '/';
    out.append(kept[i]);
  }
  return out;
}

std::string_view strip_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string normalize(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = is_absolute(path);
  // Noted before the split, which loses the final slash.
  const bool trailing = path.back() == '/';
  std::string body = normalize_segments(path, absolute);
  if (body.empty() && !absolute) body = ".";
  // The root has an empty body and gets no second slash, so "/" stays "/", whereas "a/../" becomes
  // "./".
  if (!body.empty() && trailing) body += '/';
  return absolute ? "/" + body : body;
}

std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    // A later part starting with '/' does not restart the path, unlike in resolve: "a" and "/b"
    // make "a//b", then "a/b".
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return joined.empty() ? "." : normalize(joined);
}

std::string resolve(const std::vector<std::string>& parts, std::string_view cwd) {
  std::string resolved;
  bool absolute = false;
  // Walks backwards and stops at the first absolute part. For "a", "/b", "c" it collects "c", then
  // "/b/c", and never looks at "a".
  for (auto it = parts.rbegin(); it != parts.rend() && !absolute; ++it) {
    if (it->empty()) continue;
    resolved = resolved.empty() ? *it : *it + "/" + resolved;
    absolute = is_absolute(*it);
  }
  if (!absolute) {
    resolved = resolved.empty() ? std::string(cwd) : std::string(cwd) + "/" + resolved;
  }
  // Treated as absolute throughout, so surplus ".." segments vanish at the root and the slash
  // added below is the only leading one.
  std::string body = normalize_segments(resolved, true);
  return "/" + body;
}

std::string dirname(std::string_view path) {
  if (path.empty()) return ".";
  std::string_view p = strip_trailing_slashes(path);
  if (p == "/") return "/";
  std::size_t slash = p.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // With the only slash at the front, one character is kept so that "/a" gives "/". The second
  // strip handles doubled separators: "a//b" is cut to "a/" and then to "a".
  std::string_view dir = strip_trailing_slashes(p.substr(0, slash == 0 ? 1 : slash));
  return std::string(dir);
}

std::string basename(std::string_view path, std::optional<std::string_view> ext) {
  std::string_view p = strip_trailing_slashes(path);
  if (p == "/") return "";
  std::size_t slash = p.rfind('/');
  std::string_view base = slash == std::string_view::npos ? p : p.substr(slash + 1);
  // The name must be longer than the suffix, so "a.txt" without ".txt" is "a", but a file called
  // ".txt" keeps its name.
  if (ext && !ext->empty() && base.size() > ext->size() && base.ends_with(*ext)) {
    base.remove_suffix(ext->size());
  }
  return std::string(base);
}

std::string extname(std::string_view path) {
  std::string base = basename(path);
  std::size_t dot = base.rfind('.');
  // A leading dot marks a hidden file, not an extension: ".profile" gives "", "a.tar.gz" gives
  // ".gz".
  if (dot == std::string::npos || dot == 0) return "";
  // ".." has no extension either: its last dot follows only dots.
  if (base.find_first_not_of('.') == std::string::npos) return "";
  return base.substr(dot);
}

}  // namespace orvik::shell::core::path_ops
