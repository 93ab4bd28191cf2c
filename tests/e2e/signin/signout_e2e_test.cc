// The shared sign-out with the real Secret Service and the stub service.
#include <gtest/gtest.h>

#include "desktop-shell/shared-signin/src/clock.h"
#include "desktop-shell/shared-signin/src/signout_stamp.h"
#include "desktop-shell/shared-signin/src/vault.h"
#include "signin_fixture.h"
#include "src/signin/shared_signout.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;

class SigninSignout : public SigninE2ETest {
 protected:
  void store_record(std::string_view token) {
    const auto record = shared_signin::new_shared_record("u1", token);
    ASSERT_TRUE(record.has_value());
    store_text(shared_signin::shared_record_to_json(*record).view());
  }
  std::size_t logout_requests() {
    auto requests = stub().requests("/api/auth/logout");
    EXPECT_TRUE(requests.has_value());
    return requests ? requests->size() : 0;
  }
};

TEST_F(SigninSignout, LogsOutDeletesStamps) {
  store_record("refresh-0123456789");
  auto context = signin::make_signin_context();
  const std::int64_t before = shared_signin::now_ms();
  const auto result = signin::shared_signout(context);
  ASSERT_TRUE(result.has_value()) << signin::code_word(result.error());
  EXPECT_TRUE(*result);
  const auto logout = stub().wait_for_request("/api/auth/logout", 1s);
  ASSERT_TRUE(logout.has_value()) << logout.error();
  EXPECT_EQ(logout->body, R"({"everywhere":true,"refreshToken":"refresh-0123456789"})");
  EXPECT_EQ(logout->header("Authorization"), "");
  EXPECT_EQ(stored_text(), std::nullopt);
  EXPECT_GE(shared_signin::read_signed_out_at(signin_dir()), before);
  EXPECT_FALSE(std::filesystem::exists(signin_dir() / "device.lock"));
  // The sign-in directory is the sandbox's runtime folder's, named after its HOME.
  EXPECT_EQ(signin_dir().parent_path(), sandbox().runtime_dir());
}

TEST_F(SigninSignout, NoValidRecord) {
  for (const bool invalid_stored : {false, true}) {
    if (invalid_stored) store_text("not a record");
    auto context = signin::make_signin_context();
    const std::int64_t stored_stamp = shared_signin::read_signed_out_at(signin_dir());
    const auto result = signin::shared_signout(context);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_EQ(logout_requests(), 0u);
    EXPECT_EQ(stored_text(), std::nullopt);  // an invalid text is deleted too
    EXPECT_GT(shared_signin::read_signed_out_at(signin_dir()), stored_stamp);
  }
}

TEST_F(SigninSignout, ServiceUnreachable) {
  store_record("refresh-0123456789");
  ASSERT_TRUE(stub().set_listen_mode(ListenMode::Blackhole).has_value());
  auto context = signin::make_signin_context();
  std::expected<bool, signin::SigninFailure> result;
  const auto took = time_of([&] { result = signin::shared_signout(context); });
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(*result);
  EXPECT_GE(took, 3900ms);  // the logout waited for the connection time-out
  EXPECT_EQ(stored_text(), std::nullopt);
  EXPECT_GT(shared_signin::read_signed_out_at(signin_dir()), 0);
}

TEST_F(SigninSignout, StoreNotChangeable) {
  store_record("refresh-0123456789");
  auto context = signin::make_signin_context();
  signin::SignoutStore store = signin::context_store(context);
  store.remove = [] {
    return std::expected<void, std::string>(std::unexpected("read-only store"));
  };
  const auto result = signin::shared_signout(context, store);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(signin::code_word(result.error()), "no-vault");
  EXPECT_EQ(logout_requests(), 1u);  // the service was told already
  EXPECT_TRUE(stored_text().has_value());
  EXPECT_FALSE(std::filesystem::exists(signin_dir() / "signed-out-at"));
}

TEST_F(SigninSignout, StampWraps) {
  std::filesystem::create_directories(signin_dir());
  ASSERT_TRUE(
      shared_signin::write_signed_out_at(signin_dir(), std::numeric_limits<std::int64_t>::max()));
  auto context = signin::make_signin_context();
  const std::int64_t before = shared_signin::now_ms();
  ASSERT_TRUE(signin::shared_signout(context).has_value());
  const std::int64_t stamp = shared_signin::read_signed_out_at(signin_dir());
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, shared_signin::now_ms());
}

}  // namespace
}  // namespace orvik::e2e
