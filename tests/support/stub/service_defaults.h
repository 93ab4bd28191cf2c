// What the stub answers on the service's sign-in endpoints when a test scripted nothing:
// a well-formed success, so that tests only script the exchanges they are about.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tests/support/stub/reply.h"

namespace orvik::stub {

// The default reply for `path`, or nothing when the path is not one of the service's endpoints.
// `next` is the "next" query parameter (used by the hand-off address); `serial` makes each
// issued token distinct, as a real service's would be.
std::optional<Reply> default_reply(std::string_view path, std::string_view next,
                                   std::uint64_t serial);

}  // namespace orvik::stub
