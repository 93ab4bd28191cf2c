// Printing of the application context's values.
#include "platform/shell/api/context.h"

namespace orvik::shell {

// https://semver.org/spec/v2.0.0.html: MAJOR.MINOR.PATCH, then "-" pre-release and "+" build
// metadata when present.
std::string SemVer::to_string() const {
  std::string out =
      std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
  if (!pre_release.empty()) out += '-' + pre_release;
  if (!build_metadata.empty()) out += '+' + build_metadata;
  return out;
}

}  // namespace orvik::shell
