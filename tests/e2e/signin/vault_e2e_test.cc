// The shared record in the real Secret Service: what the library stores is what secret-tool
// reads, replacing and deleting work, and the size and encoding limits hold.
#include <gtest/gtest.h>

#include "desktop-shell/shared-signin/src/vault.h"
#include "signin_fixture.h"
#include "src/signin/shared_signout.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;
using shared_signin::kVaultService;
using shared_signin::kVaultUser;

class SigninVault : public SigninE2ETest {};

TEST_F(SigninVault, StoreReplaceDelete) {
  const auto first = shared_signin::new_shared_record("u1", "first-token-0123456789");
  ASSERT_TRUE(first.has_value());
  const auto first_text = shared_signin::shared_record_to_json(*first);
  ASSERT_TRUE(shared_signin::vault_store(kVaultService, kVaultUser, first_text.view()).has_value());
  EXPECT_EQ(stored_text(), first_text.str());

  auto read = shared_signin::read_shared_record(kVaultService, kVaultUser);
  ASSERT_TRUE(read.has_value()) << read.error();
  ASSERT_TRUE(read->has_value());
  EXPECT_EQ((*read)->user_id, "u1");
  EXPECT_EQ((*read)->refresh_token, "first-token-0123456789");
  EXPECT_EQ((*read)->updated_at, first->updated_at);

  const auto second = shared_signin::new_shared_record("u2", "second-token-0123456789");
  const auto second_text = shared_signin::shared_record_to_json(*second);
  ASSERT_TRUE(
      shared_signin::vault_store(kVaultService, kVaultUser, second_text.view()).has_value());
  EXPECT_EQ(stored_text(), second_text.str());

  ASSERT_TRUE(shared_signin::vault_delete(kVaultService, kVaultUser).has_value());
  EXPECT_EQ(stored_text(), std::nullopt);
  EXPECT_TRUE(
      shared_signin::vault_delete(kVaultService, kVaultUser).has_value());  // nothing to delete
  read = shared_signin::read_shared_record(kVaultService, kVaultUser);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_FALSE(read->has_value());
}

TEST_F(SigninVault, ReadsOtherWriters) {
  ASSERT_NO_FATAL_FAILURE(store_text("[1,\"other-shell\",\"abcdefghijklmnop\"] \n"));
  auto read = shared_signin::read_shared_record(kVaultService, kVaultUser);
  ASSERT_TRUE(read.has_value()) << read.error();
  ASSERT_TRUE(read->has_value());
  EXPECT_EQ((*read)->user_id, "other-shell");
  EXPECT_EQ((*read)->updated_at, 0);

  ASSERT_NO_FATAL_FAILURE(
      store_text(R"({"v":2,"user_id":"u","refresh_token":"abcdefghijklmnop"})"));
  read = shared_signin::read_shared_record(kVaultService, kVaultUser);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_FALSE(read->has_value());  // not a valid record: no record, not a failure
}

TEST_F(SigninVault, NonUtf8SecretFails) {
  // A valid record first, so that the keyring has made its collection before secret-tool
  // replaces the record with bytes that are not UTF-8.
  ASSERT_TRUE(shared_signin::vault_store(kVaultService, kVaultUser, "{}").has_value());
  ASSERT_NO_FATAL_FAILURE(store_text("{\"v\":1,\"user_id\":\"u\xFF\"}"));
  const auto read = shared_signin::read_shared_record(kVaultService, kVaultUser);
  ASSERT_FALSE(read.has_value());
  EXPECT_FALSE(read.error().empty());

  auto context = signin::make_signin_context();
  const auto result = signin::shared_signout(context);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(signin::code_word(result.error()), "no-vault");
  EXPECT_TRUE(stored_text().has_value());  // not deleted
  EXPECT_FALSE(std::filesystem::exists(signin_dir() / "signed-out-at"));
}

TEST_F(SigninVault, SizeLimit) {
  // 53 fixed characters + 64 + 1150 + 13 digits = 1280, the most a Windows shell can hold.
  for (const auto& [token_length, fits] : {std::pair{1150u, true}, std::pair{1151u, false}}) {
    shared_signin::SharedRecord record{1, std::string(64, 'u'),
                                       secrets::SecretText(std::string(token_length, 't')),
                                       1'700'000'000'000};
    const auto text = shared_signin::shared_record_to_json(record);
    const auto stored = shared_signin::vault_store(kVaultService, kVaultUser, text.view());
    EXPECT_EQ(stored.has_value(), fits) << token_length;
    if (fits) {
      EXPECT_EQ(stored_text(), text.str());
    }
  }
  // The refused record did not replace the stored one.
  EXPECT_EQ(stored_text()->size(), 1280u);
}

class SigninWithoutVault : public SigninE2ETest {
 protected:
  SandboxOptions sandbox_options() const override {
    return {.secret_service = SecretService::None};
  }
};

TEST_F(SigninWithoutVault, FailsAtOnce) {
  const auto took = time_of([&] {
    EXPECT_FALSE(shared_signin::read_shared_record(kVaultService, kVaultUser).has_value());
    EXPECT_FALSE(shared_signin::vault_store(kVaultService, kVaultUser, "{}").has_value());
    EXPECT_FALSE(shared_signin::vault_delete(kVaultService, kVaultUser).has_value());
    auto context = signin::make_signin_context();
    const auto result = signin::shared_signout(context);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(signin::code_word(result.error()), "no-vault");
  });
  EXPECT_LT(took, 5s);
}

}  // namespace
}  // namespace orvik::e2e
