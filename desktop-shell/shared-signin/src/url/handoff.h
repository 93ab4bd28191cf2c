// The hand-off address through which a shell gives a signed-in session to its page at start-up:
// the service's session address with a one-time ticket and the page to show next.
#pragma once

#include <string>
#include <string_view>

namespace orvik::shared_signin {

// Every byte other than A-Z a-z 0-9 - . _ ~ as "%" and two upper-case hexadecimal digits.
std::string pct_encode(std::string_view text);

// The path, query and fragment of an address, always starting with "/": white space trimmed,
// everything up to the first "://" dropped, the rest from its first "/", "?" or "#" ("/" when
// there is none, a "/" put before a leading "?" or "#"), then leading slashes cut to one.
std::string next_path(std::string_view address);

// The service origin + "/api/sso/session?ticket=" + pct_encode(ticket) + "&next=" +
// pct_encode(next).
std::string handoff_url(std::string_view ticket, std::string_view next);

}  // namespace orvik::shared_signin
