// The start-up hand-off's table of outcomes, over stand-ins for the store and the service (the
// real ones are met end to end): what it returns, its one start line, what becomes of the stored
// record, and the sign-out baseline it leaves.
#include "src/signin/startup_handoff.h"

#include <gtest/gtest.h>

#include <array>

#include "desktop-shell/shared-signin/src/device_lock.h"
#include "desktop-shell/shared-signin/src/url/service_origin.h"
#include "src/signin/signout_watch.h"
#include "tests/unit/src/signin/scaffold.h"

namespace orvik::signin {
namespace {

// The baseline of the process these tests stand for.
SignoutBaseline signout_baseline{0};

using namespace std::chrono_literals;
using shared_signin::ExchangeError;
using signin_test::SigninSandbox;
using signin_test::stderr_lines_of;

// The stored and the renewed token differ, so the tests can tell from a record alone whether the
// renewal was written.
constexpr std::string_view kStoredToken = "stored-refresh-0123456789";
constexpr std::string_view kNewToken = "renewed-refresh-0123456789";
// Contains "+", "/" and "=", which have to be percent-encoded in a query value, so the expected
// address shows whether the ticket was escaped.
constexpr std::string_view kTicket = "ticket+/=0123456789";
const std::string kStart = "https://panel.example/app/starlingkeep?standalone=1&sv=1.0.0.17";

// The store and the service in memory, recording what the hand-off asked of them and checking
// that the device lock is held whenever the store or the service is used.
struct Stand {
  explicit Stand(std::filesystem::path dir) : lock_dir(std::move(dir)) {}

  // Must be the directory that the context under test uses, since note() looks for the lock file
  // there.
  std::filesystem::path lock_dir;
  std::optional<shared_signin::SharedRecord> record;
  bool read_fails = false, store_fails = false;
  std::expected<shared_signin::RefreshedTokens, ExchangeError> refresh_reply;
  // Minting succeeds unless a case replaces this. The refresh reply has no such useful default and
  // is set by each test that gets as far as refreshing.
  std::expected<secrets::SecretText, ExchangeError> mint_reply =
      secrets::SecretText(std::string(kTicket));
  // "read", "refresh <token>", "store", "mint <token>", "remove", in the order asked.
  std::vector<std::string> asked;
  // Once set it stays set, so one check at the end covers every call made during the hand-off.
  bool used_without_lock = false;

  // Runs first in each operation, before its failure switch is looked at, so operations that fail
  // also appear in the list.
  void note(std::string what) {
    if (!std::filesystem::exists(lock_dir / "device.lock")) used_without_lock = true;
    asked.push_back(std::move(what));
  }

  // The functions capture this object, so it has to outlive the returned services. They are
  // matched to the members by position: read, store, remove, refresh, mint.
  HandoffServices services() {
    return HandoffServices{
        [this]() -> std::expected<std::optional<shared_signin::SharedRecord>, std::string> {
          note("read");
          if (read_fails) return std::unexpected("store locked");
          return record;
        },
        [this](std::string_view text) -> std::expected<void, std::string> {
          note("store");
          // Returns before the record is touched, so a failed store leaves the old record for the
          // test to find.
          if (store_fails) return std::unexpected("store read-only");
          // Parses the text back into a record, so the later checks on user and token also cover
          // the form in which the hand-off wrote it.
          record = shared_signin::parse_shared_record(text);
          return {};
        },
        [this]() -> std::expected<void, std::string> {
          note("remove");
          record.reset();
          return {};
        },
        [this](std::string_view token) {
          note("refresh " + std::string(token));
          return refresh_reply;
        },
        [this](std::string_view token) {
          note("mint " + std::string(token));
          return mint_reply;
        }};
  }
};

shared_signin::RefreshedTokens tokens(std::string_view access, std::string_view refresh) {
  return {secrets::SecretText(std::string(access)), secrets::SecretText(std::string(refresh))};
}

// The timeout can be shortened for the test in which the lock is never free; otherwise that test
// would wait the full kSigninLockTimeout.
SigninContext context_in(const std::filesystem::path& dir,
                         std::chrono::nanoseconds lock_timeout = kSigninLockTimeout) {
  return SigninContext{"svc", "user", dir, lock_timeout, nullptr};
}

std::string own_signin_line(std::string_view reason) {
  return "[orvik-signin] start: own sign-in (" + std::string(reason) + ")";
}

// What the stored record must look like afterwards, compared with the copy taken before the
// hand-off.
enum class Left { unchanged, renewed, deleted };

// The defaults describe a run in which everything works, so each row names only what differs. The
// designated initializers must follow the order of the members.
struct Case {
  std::string_view name;
  bool stored = true;
  bool read_fails = false;
  std::expected<shared_signin::RefreshedTokens, ExchangeError> refresh_reply =
      tokens("new-access", kNewToken);
  bool store_fails = false;
  std::optional<ExchangeError> mint_fails = std::nullopt;
  std::string_view reason;  // empty: the hand-off succeeds
  Left left = Left::unchanged;
  std::vector<std::string> asked;
};

TEST(StartupHandoff, OutcomesOfTheRenewalAndTheTicket) {
  const std::string refresh_stored = "refresh " + std::string(kStoredToken);
  // Only a refusal by the service deletes the record. An unreachable service or a bad reply keeps
  // it, so that a later start can try again. The 15-character token is turned down before "store"
  // is asked, so the old record survives. An empty access token is no obstacle: the record is
  // stored and "mint " is asked with nothing after the space.
  const std::vector<Case> cases = {
      {.name = "handed off",
       .reason = "",
       .left = Left::renewed,
       .asked = {"read", refresh_stored, "store", "mint new-access"}},
      {.name = "no record", .stored = false, .reason = "no-record", .asked = {"read"}},
      {.name = "store unreadable", .read_fails = true, .reason = "no-vault", .asked = {"read"}},
      {.name = "refresh refused",
       .refresh_reply = std::unexpected(ExchangeError::Refused),
       .reason = "refused",
       .left = Left::deleted,
       .asked = {"read", refresh_stored, "remove"}},
      {.name = "service unreachable",
       .refresh_reply = std::unexpected(ExchangeError::Unavailable),
       .reason = "offline",
       .asked = {"read", refresh_stored}},
      {.name = "reply without the tokens",
       .refresh_reply = std::unexpected(ExchangeError::BadReply),
       .reason = "offline",
       .asked = {"read", refresh_stored}},
      {.name = "15-character refresh token",
       .refresh_reply = tokens("a", "fifteen-chars-x"),
       .reason = "no-vault",
       .asked = {"read", refresh_stored}},
      {.name = "renewed record not stored",
       .store_fails = true,
       .reason = "no-vault",
       .asked = {"read", refresh_stored, "store"}},
      {.name = "empty access token, ticket refused",
       .refresh_reply = tokens("", kNewToken),
       .mint_fails = ExchangeError::Refused,
       .reason = "refused",
       .left = Left::deleted,
       .asked = {"read", refresh_stored, "store", "mint ", "remove"}},
      {.name = "ticket not minted",
       .mint_fails = ExchangeError::BadReply,
       .reason = "offline",
       .left = Left::renewed,
       .asked = {"read", refresh_stored, "store", "mint new-access"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SigninSandbox sandbox;
    Stand stand(sandbox.dir());
    if (c.stored) stand.record = shared_signin::new_shared_record("user-7", kStoredToken);
    const auto stored_before = stand.record;
    stand.read_fails = c.read_fails;
    stand.store_fails = c.store_fails;
    stand.refresh_reply = c.refresh_reply;
    if (c.mint_fails) stand.mint_reply = std::unexpected(*c.mint_fails);

    std::optional<std::string> address;
    const auto lines = stderr_lines_of([&] {
      address =
          startup_handoff(context_in(sandbox.dir()), kStart, stand.services(), signout_baseline);
    });

    // Checks the order as well: the renewed record is stored before the ticket is asked for. That
    // is why a failed mint still leaves the new refresh token in the store.
    EXPECT_EQ(stand.asked, c.asked);
    EXPECT_FALSE(stand.used_without_lock);
    // The lock must be given back on every path, the failing ones included.
    EXPECT_FALSE(sandbox.lock_file_exists());
    if (c.reason.empty()) {
      ASSERT_TRUE(address.has_value());
      // The next value is the path and query of kStart without its origin. Its own "&" becomes
      // %26; left bare, it would end the value early and sv would become a parameter of the
      // session address.
      EXPECT_EQ(*address, shared_signin::service_url(
                              "/api/sso/session?ticket=ticket%2B%2F%3D0123456789"
                              "&next=%2Fapp%2Fstarlingkeep%3Fstandalone%3D1%26sv%3D1.0.0.17"));
      EXPECT_EQ(lines,
                std::vector<std::string>{"[orvik-signin] start: shared session → ticket hand-off"});
    } else {
      EXPECT_EQ(address, std::nullopt);
      EXPECT_EQ(lines, std::vector<std::string>{own_signin_line(c.reason)});
    }
    switch (c.left) {
      case Left::unchanged:
        // Both sides are empty in the row without a record. The assertion also guards the
        // dereferences below.
        ASSERT_EQ(stand.record.has_value(), stored_before.has_value());
        if (stored_before) {
          EXPECT_EQ(stand.record->refresh_token, stored_before->refresh_token);
          EXPECT_EQ(stand.record->updated_at, stored_before->updated_at);
        }
        break;
      case Left::renewed:
        ASSERT_TRUE(stand.record.has_value());
        EXPECT_EQ(stand.record->user_id, "user-7");  // the refresh reply carries none
        EXPECT_EQ(stand.record->refresh_token, kNewToken);
        // Not strictly greater, because both times can fall on the same clock tick.
        EXPECT_GE(stand.record->updated_at, stored_before->updated_at);
        break;
      case Left::deleted:
        EXPECT_FALSE(stand.record.has_value());
        break;
    }
  }
}

TEST(StartupHandoff, BaselineIsTheStoredStampWhateverTheOutcome) {
  // Set before the lock: also when the lock is not taken, and also downwards.
  SigninSandbox sandbox;
  sandbox.write_stamp(1234);
  // Far above the stamp, so the baseline has to fall from 99999 to 1234. The running watch
  // differs: it leaves its baseline alone when the stamp is older.
  signout_baseline.store(99999);
  // Taken without waiting and held until the test returns. The hand-off's 100 ms therefore run out
  // while the lock is still in use, which gives "busy".
  const auto held = shared_signin::acquire_device_lock(sandbox.dir(), 0s);
  ASSERT_TRUE(held.has_value());
  Stand stand(sandbox.dir());
  std::optional<std::string> address;
  const auto lines = stderr_lines_of([&] {
    address = startup_handoff(context_in(sandbox.dir(), 100ms), kStart, stand.services(),
                              signout_baseline);
  });
  EXPECT_EQ(address, std::nullopt);
  EXPECT_EQ(lines, std::vector<std::string>{own_signin_line("busy")});
  // Without the lock, neither the store nor the service may be used.
  EXPECT_TRUE(stand.asked.empty());
  EXPECT_EQ(signout_baseline.load(), 1234);
  EXPECT_TRUE(sandbox.lock_file_exists());  // the other holder's lock is left alone
}

TEST(StartupHandoff, NextPathOfAStartAddressGivenOnTheCommandLine) {
  SigninSandbox sandbox;
  Stand stand(sandbox.dir());
  stand.record = shared_signin::new_shared_record("user-7", kStoredToken);
  stand.refresh_reply = tokens("new-access", kNewToken);
  std::optional<std::string> address;
  (void)stderr_lines_of([&] {
    // The query and the fragment both have to survive: "/app/other?x=1#top" becomes
    // %2Fapp%2Fother%3Fx%3D1%23top. Only the end of the address is compared, as the ticket part is
    // covered above.
    address = startup_handoff(context_in(sandbox.dir()), "https://panel.example/app/other?x=1#top",
                              stand.services(), signout_baseline);
  });
  ASSERT_TRUE(address.has_value());
  EXPECT_TRUE(address->ends_with("&next=%2Fapp%2Fother%3Fx%3D1%23top")) << *address;
}

TEST(StartupHandoff, SwitchedOffItOnlySaysSo) {
  // The second value shows that white space around the 0 does not matter.
  for (const char* value : {"0", " 0\n"}) {
    SigninSandbox sandbox;
    orvik::test::ScopedEnv off("ORVIK_SHARED_SIGNIN", value);
    // A stamp of 555 over a baseline of 0 would show if the baseline were still taken over. When
    // switched off, the hand-off returns before that step.
    sandbox.write_stamp(555);
    signout_baseline.store(0);
    // Starts with a value, so the check for nothing proves that the call assigned it.
    std::optional<std::string> address = "unset";
    const auto lines =
        stderr_lines_of([&] { address = startup_handoff(kStart, signout_baseline); });
    EXPECT_EQ(address, std::nullopt);
    EXPECT_EQ(lines, std::vector<std::string>{"[orvik-signin] start: off"});
    EXPECT_EQ(signout_baseline.load(), 0);
    EXPECT_FALSE(sandbox.lock_file_exists());
  }
}

TEST(StartupHandoff, OnTheRealStoreWithoutASecretService) {
  // The context's own store: unreachable here, so "no-vault", and the lock is released.
  SigninSandbox sandbox;
  std::optional<std::string> address;
  const auto lines = stderr_lines_of([&] { address = startup_handoff(kStart, signout_baseline); });
  EXPECT_EQ(address, std::nullopt);
  EXPECT_EQ(lines, std::vector<std::string>{own_signin_line("no-vault")});
  EXPECT_TRUE(std::filesystem::is_directory(sandbox.dir()));
  EXPECT_FALSE(sandbox.lock_file_exists());
}

}  // namespace
}  // namespace orvik::signin
