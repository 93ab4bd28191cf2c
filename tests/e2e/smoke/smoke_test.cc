// The harness works end to end: inside it, curl (OpenSSL) and a WebKitGTK window (GnuTLS)
// reach the stub under the service's real host names over verified TLS, and a page's report
// comes back to the test.
#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "orvik/build_settings.h"
#include "tests/support/e2e.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPanelPath = "/app/starlingkeep";

class HarnessSmokeTest : public E2ETest {};

// curl's -w variables: the address it connected to and the verification result (0 = verified).
RunResult curl(Sandbox& sandbox, const std::string& url) {
  // --fail turns an HTTP error status into a failed exit, and -sS hides the progress meter but
  // keeps error messages. The -w text starts with a line feed, which separates it from the body.
  auto r = run(sandbox, "curl",
               {.args = {"-sS", "--fail", "--max-time", "10", "-w",
                         "\n%{remote_ip} %{ssl_verify_result}", url}});
  EXPECT_TRUE(r) << r.error();
  return r ? *r : RunResult{};
}

TEST_F(HarnessSmokeTest, CurlReachesEveryHostOfTheStubOverVerifiedTls) {
  ASSERT_TRUE(stub().add_page(kPanelPath, "<p>panel</p>"));
  // The same path with another body for the foreign host, so an answer meant for the wrong host is
  // noticed.
  ASSERT_TRUE(stub().add_page(kPanelPath, "<p>foreign</p>", harness_env().foreign_host));
  struct Case {
    std::string url, host, body, address;
  };
  // Both service hosts share one page and one address; the foreign host has its own of each.
  const std::array cases = {
      Case{service_url(kPanelPath), std::string(build::kServiceHost), "<p>panel</p>", "127.0.0.1"},
      Case{second_service_url(kPanelPath), std::string(build::kSecondServiceHost), "<p>panel</p>",
           "127.0.0.1"},
      Case{foreign_url(kPanelPath), harness_env().foreign_host, "<p>foreign</p>", "127.0.0.2"},
  };
  for (const auto& [url, host, body, address] : cases) {
    SCOPED_TRACE(url);
    auto r = curl(sandbox(), url);
    ASSERT_TRUE(r.status.success()) << to_string(r.status) << ": " << r.err;
    EXPECT_EQ(r.out, body + "\n" + address + " 0");
  }
  auto requests = stub().requests(kPanelPath);
  ASSERT_TRUE(requests) << requests.error();
  // The sizes must agree before the loop indexes both lists. The curl runs follow one another, so
  // request i belongs to case i.
  ASSERT_EQ(requests->size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ((*requests)[i].method, "GET");
    EXPECT_EQ((*requests)[i].host, cases[i].host);
    EXPECT_EQ((*requests)[i].remote_addr, "127.0.0.1");
  }
}

TEST_F(HarnessSmokeTest, ANameTheCertificateDoesNotHoldFailsVerification) {
  // The stub's address without a name: if this passed, verification would be off.
  auto r = run(sandbox(), "curl",
               {.args = {"-sS", "--max-time", "10", "https://127.0.0.1/app/starlingkeep"}});
  // Asserts only that curl could be run; its own failure is the expected result and is checked by
  // exit code.
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->status.code, 60) << r->err;  // CURLE_PEER_FAILED_VERIFICATION
}

TEST_F(HarnessSmokeTest, AWebKitWindowLoadsThePanelPageAndItsReportComesBack) {
  constexpr std::string_view kPage = R"(<!doctype html>
<title>starlingkeep smoke</title>
<body style="font: 32px sans-serif; background: #dfe8f0"><h1>starlingkeep smoke page</h1>
<script>
// Reports once the page has been painted, so that the screenshot shows it.
requestAnimationFrame(() => requestAnimationFrame(() => fetch('/__stub/report', {
  method: 'POST',
  headers: {'Content-Type': 'application/json'},
  body: JSON.stringify({href: location.href, secure: window.isSecureContext})
})));
</script>)";
  // The page has to be in place before the probe starts, as the probe opens the address right
  // away.
  ASSERT_TRUE(stub().add_page(kPanelPath, kPage));
  const std::string url = service_url(kPanelPath);
  auto probe = start(ORVIK_WEBVIEW_PROBE, {.args = {url}});
  ASSERT_TRUE(probe) << probe.error();

  auto report = stub().wait_for_report(60s);
  ASSERT_TRUE(report) << report.error() << "\n" << probe->stderr_text();
  // The defaults make a missing member fail the comparison instead of throwing.
  EXPECT_EQ(report->json.value("href", ""), url);
  EXPECT_EQ(report->json.value("secure", false), true);
  EXPECT_EQ(report->host, build::kServiceHost);
  // With an empty path service_url gives the bare origin, scheme and host without a trailing
  // slash, as browsers send it in the Origin header.
  EXPECT_EQ(report->origin, service_url(""));
  // The page's script can report before the load has finished, so the end of the load is awaited
  // separately.
  EXPECT_TRUE(probe->wait_for_output(Stream::Stdout, "load-finished " + url, 30s))
      << probe->stderr_text();
  // Looked at only after the load has finished, so that TLS errors printed on the way are
  // included.
  EXPECT_EQ(probe->stderr_text().find("tls-errors"), std::string::npos) << probe->stderr_text();
  screenshot("panel-page");
}

}  // namespace
}  // namespace orvik::e2e
