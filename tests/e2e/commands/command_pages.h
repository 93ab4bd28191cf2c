// The test pages of the command tests: a script prelude that calls commands through the shell's
// global command interface and reports to the stub, and a handshake through which a page waits
// for the test to have looked at the screen before it goes on.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/stub_client.h"

namespace orvik::e2e {

// A page whose script runs `body` inside an async function, after the prelude. The prelude
// gives: call(cmd, args) -> {ok, value} or {ok: false, error}; report(object); sleep(ms);
// waitGo(name), which returns once the test has called go(name).
std::string command_page(std::string_view body);

// Lets a page's waitGo(name) return.
std::expected<void, std::string> go(StubClient& stub, std::string_view name);

}  // namespace orvik::e2e
