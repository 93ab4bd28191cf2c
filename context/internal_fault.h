// Ends the process on a broken invariant of the built-in data (a fixed value that does not
// parse, an embedded stream that does not inflate): one line on standard error, then abort.
#pragma once

#include <string_view>

namespace orvik::context {

[[noreturn]] void internal_fault(std::string_view what, std::string_view detail = {});

}  // namespace orvik::context
