// The sign-in end-to-end fixture.
#include "signin_fixture.h"

#include <cstdlib>

#include "desktop-shell/shared-signin/src/signin_dir.h"

namespace orvik::e2e {

void SigninE2ETest::SetUp() {
  E2ETest::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  for (const char* name : {"ORVIK_SIGNIN_DIR", "ORVIK_SHARED_SIGNIN"}) ::unsetenv(name);
  for (const auto& [name, value] : sandbox().environment())
    ::setenv(name.c_str(), value.c_str(), 1);
  // The proxy look-up reads the desktop's settings through dconf, whose connection to the
  // session bus ends the process when that bus goes away; the sandbox's bus goes away at the end
  // of every test, while this process lives on to report. The sandbox has no proxy settings, so
  // settings kept in memory read the same.
  ::setenv("GSETTINGS_BACKEND", "memory", 1);
}

SecretAttributes SigninE2ETest::record_attributes() {
  return {{"service", "ir.orvik.desktop.signin"}, {"username", "shared"}};
}

std::optional<std::string> SigninE2ETest::stored_text() {
  auto text = secret_lookup(sandbox(), record_attributes());
  EXPECT_TRUE(text.has_value()) << text.error();
  return text ? *text : std::nullopt;
}

void SigninE2ETest::store_text(std::string_view text) {
  auto stored = secret_store(sandbox(), record_attributes(), text);
  ASSERT_TRUE(stored.has_value()) << stored.error();
}

std::filesystem::path SigninE2ETest::signin_dir() const { return shared_signin::signin_dir(); }

}  // namespace orvik::e2e
