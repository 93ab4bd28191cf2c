// The credential store against the real Secret Service (the harness's gnome-keyring), checked
// from the outside with secret-tool, the way other programs see the same entries.
#include <string>

#include "platform/secrets/entry.h"
#include "tests/support/e2e.h"

namespace orvik::secrets {
namespace {

using namespace orvik::e2e;

// The test program itself talks to the harness's session (its DBUS_SESSION_BUS_ADDRESS), so the
// sandbox uses that one too, for secret-tool. Each test has its own service name, so tests that
// run at the same time never see each other's entries.
class SecretServiceTest : public E2ETest {
 protected:
  SandboxOptions sandbox_options() const override {
    return {.secret_service = e2e::SecretService::Harness};
  }

  void SetUp() override {
    E2ETest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    service_ = std::string("ir.orvik.test.") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    attributes_ = {{"service", service_}, {"username", "shared"}};
    auto entry = open_entry(service_, "shared");
    ASSERT_TRUE(entry) << entry.error();
    entry_ = *entry;
    auto removed = entry_->remove();
    ASSERT_TRUE(removed) << "the harness's Secret Service is not reachable: " << removed.error();
  }
  void TearDown() override {
    if (entry_) (void)entry_->remove();
    E2ETest::TearDown();
  }

  std::string read_text() {
    auto read = entry_->read();
    EXPECT_TRUE(read) << read.error();
    if (!read || !*read) return "(none)";
    return (*read)->str();
  }
  std::string looked_up() {
    auto found = secret_lookup(sandbox(), attributes_);
    EXPECT_TRUE(found) << found.error();
    return found && *found ? **found : "(none)";
  }
  // How many items carry this entry's attributes.
  int items() {
    auto found = run(sandbox(), "secret-tool",
                     {.args = {"search", "--all", "service", service_, "username", "shared"}});
    EXPECT_TRUE(found) << found.error();
    if (!found) return -1;
    const std::string all = found->out + found->err;
    int count = 0;
    for (std::size_t at = 0; (at = all.find("attribute.service = ", at)) != std::string::npos; ++at)
      ++count;
    return count;
  }

  std::string service_;
  SecretAttributes attributes_;
  std::optional<Entry> entry_;
};

TEST_F(SecretServiceTest, StoredSecretReadsBackHereAndThroughSecretTool) {
  const std::string record =
      R"({"v":1,"user_id":"ab","refresh_token":"0123456789abcdef","updated_at":5})";
  ASSERT_TRUE(entry_->write(record));
  EXPECT_EQ(read_text(), record);
  EXPECT_EQ(looked_up(), record);

  // The user name is part of the address: another user of the same service is another entry.
  auto other = open_entry(service_, "other");
  ASSERT_TRUE(other);
  auto none = other->read();
  ASSERT_TRUE(none) << none.error();
  EXPECT_FALSE(*none);
}

TEST_F(SecretServiceTest, WriteReplacesTheStoredSecret) {
  ASSERT_TRUE(entry_->write("first"));
  ASSERT_TRUE(entry_->write("second"));
  EXPECT_EQ(read_text(), "second");
  EXPECT_EQ(looked_up(), "second");
  EXPECT_EQ(items(), 1);
}

TEST_F(SecretServiceTest, WriteReplacesASecretStoredBySecretTool) {
  ASSERT_TRUE(secret_store(sandbox(), attributes_, "from secret-tool"));
  EXPECT_EQ(read_text(), "from secret-tool");
  ASSERT_TRUE(entry_->write("from the shell"));
  EXPECT_EQ(read_text(), "from the shell");
  EXPECT_EQ(looked_up(), "from the shell");
  EXPECT_EQ(items(), 1);
}

TEST_F(SecretServiceTest, RemoveDeletesAndSucceedsWhenNothingIsStored) {
  auto nothing = entry_->remove();
  EXPECT_TRUE(nothing) << nothing.error();
  ASSERT_TRUE(entry_->write("to be removed"));
  auto removed = entry_->remove();
  ASSERT_TRUE(removed) << removed.error();
  EXPECT_EQ(read_text(), "(none)");
  EXPECT_EQ(looked_up(), "(none)");
  EXPECT_TRUE(entry_->remove());
}

TEST_F(SecretServiceTest, AStoredSecretThatIsNotUtf8IsAFailureNotNone) {
  ASSERT_TRUE(secret_store(sandbox(), attributes_, "{\"v\":1,\"user_id\":\"\xFF\xFE\"}"));
  auto read = entry_->read();
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "the stored secret is not valid UTF-8");
}

TEST_F(SecretServiceTest, SizeLimitCountsUtf16CodeUnits) {
  std::string emoji_1280;  // 640 characters outside the BMP: two UTF-16 units each
  for (int i = 0; i < 640; ++i) emoji_1280 += "\xF0\x9F\x98\x80";
  for (const std::string& fits : {std::string(1280, 'a'), emoji_1280}) {
    auto written = entry_->write(fits);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(read_text(), fits);
  }
  for (const std::string& too_long : {std::string(1281, 'a'), emoji_1280 + "a"}) {
    EXPECT_FALSE(entry_->write(too_long));
    EXPECT_EQ(read_text(), emoji_1280);  // a refused write leaves the stored secret as it was
  }
}

}  // namespace
}  // namespace orvik::secrets
