// End-to-end test support: include this one header in an end-to-end test.
//
// Where the tests run
//   tests/support/harness.sh BUILD_DIR -- COMMAND runs COMMAND (scripts/test.sh: the e2e ctest,
//   one test at a time) as root inside private mount, network and PID namespaces, where:
//   - the service host and the second service host (from the build settings) resolve to
//     127.0.0.1 and the foreign host "evil.test" to 127.0.0.2, and the system CA bundle also
//     trusts a test authority, so WebKit (GnuTLS) and libcurl (OpenSSL) reach the stub over
//     verified TLS under the real names;
//   - the stub of the ecosystem's web service listens on 443 of both addresses, its control API
//     on ORVIK_STUB_CONTROL;
//   - a virtual screen (Xvfb, DISPLAY) runs openbox, so maximise, full screen, focus and
//     decorations behave as on a desktop;
//   - stand-ins for "spd-say", "reg", "xdg-open" and "cmd" come first on PATH (the real "which"
//     is used); every call appends its arguments to ORVIK_STANDINS_LOG_DIR/<program>.log.
//   Outside the harness every E2ETest skips.
//
// Writing a test
//   #include "tests/support/e2e.h"
//   using namespace orvik::e2e;
//   class MyTest : public E2ETest {};
//   TEST_F(MyTest, OpensThePanel) {
//     ASSERT_TRUE(stub().add_page("/app/starlingkeep", "<script>fetch('/__stub/report', "
//                 "{method: 'POST', body: JSON.stringify({href: location.href})})</script>"));
//     auto app = start(program, {.args = {service_url("/app/starlingkeep")}});
//     ASSERT_TRUE(app) << app.error();
//     auto report = stub().wait_for_report(std::chrono::seconds(20));
//     ASSERT_TRUE(report) << report.error();
//     EXPECT_EQ(report->json["href"], service_url("/app/starlingkeep"));
//     screenshot("panel");
//   }
//   Register the test with orvik_e2e_test(NAME SOURCES ... LIBS ...) in
//   tests/e2e/<area>/CMakeLists.txt; pass the program's path in with
//   target_compile_definitions(NAME PRIVATE PROGRAM="$<TARGET_FILE:...>").
//
// What each test gets (E2ETest)
//   - stub(): the stub reset before the test. Pages: add_page(path, html); sign-in endpoints:
//     script(path, StubReply{...}) or a list of replies (the last repeats); unscripted
//     endpoints answer a well-formed success; requests() / wait_for_request(); reports() /
//     wait_for_report(); set_listen_mode(Refuse | Blackhole | Accept) makes the service
//     unreachable (refused at once, or a connect that hangs).
//   - sandbox(): HOME, XDG_RUNTIME_DIR (0700), XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME,
//     TMPDIR and the stand-ins' log folder, fresh for the test, and a private D-Bus session with
//     an unlocked gnome-keyring (sandbox_options() can pick the harness's shared one, or none);
//     set_env() for variables every process of the test gets; hide_standin("spd-say");
//     script_reg_output("...REG_DWORD    1065\n"); standin_calls("cmd").
//   - start(program, {.args, .env, .stdin_text}): the process in that environment, its output
//     in the sandbox's logs; wait_for(), wait_for_output(), kill(); killed with its process
//     group when the Process goes out of scope. run() waits for a short program to end.
//   - secret_store() / secret_lookup() / secret_clear(): the sandbox's Secret Service through
//     secret-tool, the secret on standard input.
//   - screenshot(label): the screen as a PNG in ORVIK_E2E_ARTIFACTS, named after the test.
//     A failing test also gets one at its first failure, and its logs are kept there.
//   - service_url(path), second_service_url(path), foreign_url(path): https addresses on the
//     service host, the second service host and the foreign host.
//
// Debugging
//   ORVIK_E2E_KEEP=1 keeps every sandbox (under ORVIK_E2E_TMP, inside the run's private /tmp
//   folder, so only while the run lasts: look from the test, or run a shell in the harness:
//   tests/support/harness.sh build -- bash). The stub's log of every request is kept as
//   e2e-artifacts/stub.log in the build folder.
//
// Reports
//   A page reports with a POST of any body (JSON is parsed) to "/__stub/report" on its own
//   origin; CORS is allowed for other origins too.
#pragma once

#include "tests/support/e2e_test.h"
#include "tests/support/harness_env.h"
#include "tests/support/process.h"
#include "tests/support/sandbox.h"
#include "tests/support/screenshot.h"
#include "tests/support/secret_tool.h"
#include "tests/support/stub_client.h"
