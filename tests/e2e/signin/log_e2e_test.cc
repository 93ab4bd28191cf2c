// No token, ticket or record text reaches standard error on a full mint and sign-out.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "desktop-shell/shared-signin/src/net/signin_http_client.h"
#include "desktop-shell/shared-signin/src/net/ticket.h"
#include "desktop-shell/shared-signin/src/vault.h"
#include "signin_fixture.h"
#include "src/signin/shared_signout.h"
#include "src/signin/signin_log.h"

namespace orvik::e2e {
namespace {

class SigninLogSafety : public SigninE2ETest {};

TEST_F(SigninLogSafety, NoSecretInStderr) {
  const std::string access = "access-SECRET-0123456789";
  const std::string ticket = "ticket-SECRET-0123456789";
  const std::string refresh = "refresh-SECRET-0123456789";
  ASSERT_TRUE(stub()
                  .script("/api/sso/ticket", StubReply::with_json(200, {{"ticket", ticket}}))
                  .has_value());
  ASSERT_TRUE(stub()
                  .script("/api/sso/client-session",
                          StubReply::with_json(200, {{"user", {{"id", "u1"}}},
                                                     {"token", "session-SECRET-0123456789"},
                                                     {"refreshToken", refresh}}))
                  .has_value());

  const auto err_path = sandbox().logs_dir() / "signin-stderr.log";
  std::filesystem::create_directories(err_path.parent_path());
  fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ::dup2(fd, STDERR_FILENO);
  ::close(fd);

  std::string record_text;
  {
    auto context = signin::make_signin_context();
    auto minted = shared_signin::mint_ticket(context.http_client, access);
    auto session = minted
                       ? shared_signin::exchange_ticket(context.http_client, minted->view())
                       : std::expected<shared_signin::ClientSession, shared_signin::ExchangeError>(
                             std::unexpected(minted.error()));
    auto record =
        session ? shared_signin::new_shared_record(session->user_id, session->refresh_token.view())
                : std::nullopt;
    if (record) {
      record_text = shared_signin::shared_record_to_json(*record).str();
      if (shared_signin::vault_store(context.vault_service, context.vault_user, record_text))
        signin::signin_log("mint: shared record written");
    }
    const auto out = signin::shared_signout(context);
    signin::signin_log(out && *out ? "forget: record removed" : "forget: no record");
    // A message that carries a credential by mistake is still cleaned by the formatter.
    signin::signin_log("mint: " + record_text);
  }

  fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ASSERT_FALSE(record_text.empty()) << "the mint did not complete";

  std::ifstream in(err_path);
  const std::string err{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(err.find("[orvik-signin] mint: shared record written\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[orvik-signin] forget: record removed\n"), std::string::npos) << err;
  for (const std::string& secret :
       {access, ticket, refresh, std::string("session-SECRET"), record_text})
    EXPECT_EQ(err.find(secret), std::string::npos) << "found " << secret << " in:\n" << err;
  EXPECT_EQ(err.find("SECRET"), std::string::npos) << err;
}

}  // namespace
}  // namespace orvik::e2e
