// The credential store's refusals that need no Secret Service, and its behaviour when none is
// reachable: no session bus at all, a bus without the service, and a service that never answers.
#include "platform/secrets/entry.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/glib/glib_ptr.h"
#include "platform/os/process.h"

namespace orvik::secrets {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Entry test_entry() {
  auto entry = open_entry("ir.orvik.test.unit", "shared");
  EXPECT_TRUE(entry) << entry.error();
  return *entry;
}

TEST(Entry, NamesMustBeNonEmptyUtf8) {
  using namespace std::string_view_literals;
  for (auto [service, user] :
       {std::pair{""sv, "u"sv}, {"s"sv, ""sv}, {"s\xFF"sv, "u"sv}, {"s"sv, "u\0v"sv}}) {
    EXPECT_FALSE(open_entry(service, user)) << ::testing::PrintToString(std::string(service));
  }
  auto entry = open_entry("ir.orvik.desktop.signin", "shared");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->service(), "ir.orvik.desktop.signin");
  EXPECT_EQ(entry->user(), "shared");
}

// A private D-Bus session bus that offers no services, for the duration of one test.
class PrivateBus : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (saved != nullptr) saved_address_ = saved;
    config_ = std::filesystem::path(ORVIK_BINARY_DIR) / "secrets-test-bus.conf";
    std::ofstream(config_)
        << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/></policy>
</busconfig>
)";
    auto started = os::run({.program = "dbus-daemon",
                            .args = {"--config-file=" + config_.string(), "--fork",
                                     "--print-address=1", "--print-pid=1"},
                            .out = os::Stdio::piped});
    if (!started || started->exit_status != 0) GTEST_SKIP() << "dbus-daemon cannot be started";
    std::istringstream lines(started->out);
    std::getline(lines, address_);
    lines >> pid_;
  }
  void TearDown() override {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    if (saved_address_)
      setenv("DBUS_SESSION_BUS_ADDRESS", saved_address_->c_str(), 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  std::filesystem::path config_;
  std::string address_;
  pid_t pid_ = 0;
  std::optional<std::string> saved_address_;
};

// Runs all three operations and checks that each fails with a text, and how long they took.
void expect_all_fail(const Entry& entry, Clock::duration at_most, std::string_view text = {}) {
  auto started = Clock::now();
  auto read = entry.read();
  auto written = entry.write("{\"v\":1}");
  auto removed = entry.remove();
  auto took = Clock::now() - started;
  ASSERT_FALSE(read);
  ASSERT_FALSE(written);
  ASSERT_FALSE(removed);
  for (const auto& error : {read.error(), written.error(), removed.error()}) {
    EXPECT_FALSE(error.empty());
    if (!text.empty()) {
      EXPECT_EQ(error, text);
    }
  }
  EXPECT_LT(took, at_most);
}

// One test, in this order, because GLib keeps the first session bus it connects to for the life of
// the process: first no bus at all, then a bus on which nobody provides the Secret Service.
TEST_F(PrivateBus, NoSecretServiceFailsWithATextWithoutWaiting) {
  const Entry entry = test_entry();
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvik-test-bus", 1);
  expect_all_fail(entry, 3s);  // nothing to wait for: well inside the operation time-out

  setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  expect_all_fail(entry, 3s);
}

// A peer that owns the Secret Service's name on its own connection and drops every call sent to
// it, as a hung service would.
class SilentService {
 public:
  explicit SilentService(const std::string& address) {
    connection_ = glib::GObjectPtr<GDBusConnection>::adopt(g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr));
    if (!connection_) return;
    g_dbus_connection_add_filter(connection_.get(), drop_calls, nullptr, nullptr);
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 4u /* DO_NOT_QUEUE */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply != nullptr) {
      guint32 result = 0;
      g_variant_get(reply, "(u)", &result);
      owned_ = result == 1;  // PRIMARY_OWNER
    }
  }
  ~SilentService() {
    if (connection_) g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
  }
  bool owned() const { return owned_; }

 private:
  static GDBusMessage* drop_calls(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                  gpointer) {
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
      g_object_unref(message);  // the filter owns the message: dropping it is releasing it
      return nullptr;
    }
    return message;
  }
  glib::GObjectPtr<GDBusConnection> connection_;
  bool owned_ = false;
};

TEST_F(PrivateBus, AServiceThatNeverAnswersIsGivenUpAtTheDeadline) {
  // A separate test program run: GLib may already hold another session bus in this process.
  if (getenv("ORVIK_SECRETS_SILENT_BUS") == nullptr) {
    auto self = std::filesystem::read_symlink("/proc/self/exe");
    std::string filter =
        "--gtest_filter=" +
        std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "." +
        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    auto ran = os::run({.program = "env",
                        .args = {"ORVIK_SECRETS_SILENT_BUS=1",
                                 "DBUS_SESSION_BUS_ADDRESS=" + address_, self.string(), filter},
                        .out = os::Stdio::piped,
                        .err = os::Stdio::piped});
    ASSERT_TRUE(ran) << ran.error();
    EXPECT_EQ(ran->exit_status, 0) << ran->out << ran->err;
    EXPECT_NE(ran->out.find("[  PASSED  ] 1 test"), std::string::npos) << ran->out;
    return;
  }
  // In the child run: the bus of this fixture is unused; the parent's bus is in the environment.
  SilentService silent(getenv("DBUS_SESSION_BUS_ADDRESS"));
  ASSERT_TRUE(silent.owned());
  const Entry entry = test_entry();
  auto started = Clock::now();
  auto read = entry.read();
  auto took = Clock::now() - started;
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "the Secret Service did not answer in time");
  EXPECT_GE(took, 4s);   // it did wait for the service ...
  EXPECT_LT(took, 15s);  // ... but not for D-Bus's own 25 s default
}

TEST(Entry, WritesThatCannotFitOrAreNotUtf8AreRefusedBeforeTheServiceIsAsked) {
  // No bus is needed for these: the refusal comes first. The bus variable points nowhere, so a
  // write that went on would fail with a different text.
  const char* saved = getenv("DBUS_SESSION_BUS_ADDRESS");
  std::optional<std::string> saved_value = saved ? std::optional<std::string>(saved) : std::nullopt;
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvik-test-bus", 1);
  const Entry entry = test_entry();
  std::string emoji_1281;
  for (int i = 0; i < 640; ++i) emoji_1281 += "\xF0\x9F\x98\x80";
  emoji_1281 += "a";
  struct Case {
    std::string secret;
    std::string_view text;
  };
  const Case cases[] = {
      {std::string(1281, 'a'),
       "the secret takes 1281 UTF-16 code units; the credential store holds 1280"},
      {emoji_1281, "the secret takes 1281 UTF-16 code units; the credential store holds 1280"},
      {"{\"user_id\":\"\xFF\"}", "the secret is not valid UTF-8"},
  };
  for (const auto& [secret, text] : cases) {
    auto written = entry.write(secret);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), text);
  }
  auto fits = entry.write(std::string(1280, 'a'));  // goes on to the (missing) service
  ASSERT_FALSE(fits);
  EXPECT_EQ(fits.error().find("UTF-16"), std::string::npos) << fits.error();
  if (saved_value)
    setenv("DBUS_SESSION_BUS_ADDRESS", saved_value->c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace orvik::secrets
