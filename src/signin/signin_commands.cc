// The sign-in commands' bodies and their blocking work. Every change of the shared record
// happens on a blocking worker under the device lock; the context of each piece of work is built
// on that worker and released before its result line is written.
#include "src/signin/signin_commands.h"

#include "desktop-shell/shared-signin/src/device_lock.h"
#include "desktop-shell/shared-signin/src/net/ticket.h"
#include "desktop-shell/shared-signin/src/signin_dir.h"
#include "desktop-shell/shared-signin/src/signout_stamp.h"
#include "desktop-shell/shared-signin/src/vault.h"
#include "platform/text/utf8.h"
#include "platform/url/url.h"
#include "src/signin/shared_signout.h"
#include "src/signin/signin_context.h"
#include "src/signin/signin_failure.h"
#include "src/signin/signin_log.h"
#include "src/signin/signout_watch.h"

namespace orvik::signin {
namespace {

using WorkResult = std::expected<bool, SigninFailure>;

shell::CommandResult rejected(std::string_view text) { return std::unexpected(std::string(text)); }

// Trades the ticket for a session and stores the session's user id and refresh token as the
// shared record; its access token is not kept. Runs under the device lock.
WorkResult store_session(const SigninContext& context, std::string_view ticket) {
  const auto session = shared_signin::exchange_ticket(context.http_client, ticket);
  if (!session) return std::unexpected(failure_from(session.error()));
  const auto record =
      shared_signin::new_shared_record(session->user_id, session->refresh_token.view());
  if (!record) return std::unexpected(SigninFailure::no_vault());
  if (!shared_signin::vault_store(context.vault_service, context.vault_user,
                                  shared_signin::shared_record_to_json(*record).view()))
    return std::unexpected(SigninFailure::no_vault());
  return true;
}

enum class Publish { mint, share };

// mint_task and share_task: they differ only in the first exchange, the code of an empty input
// and their log lines.
WorkResult publish_task(Publish kind, std::filesystem::path signin_dir, secrets::SecretText given) {
  WorkResult result;
  {
    const SigninContext context = make_signin_context(std::move(signin_dir));
    result = [&]() -> WorkResult {
      if (text::trim_white_space(given.view()).empty())
        return std::unexpected(SigninFailure::with_text(
            kind == Publish::mint ? signin_code::kBadToken : signin_code::kBadTicket));
      auto lock = shared_signin::acquire_device_lock(context.signin_dir, context.lock_timeout);
      if (!lock) return std::unexpected(failure_from(lock.error()));
      WorkResult stored;
      if (kind == Publish::mint) {
        // The token goes out exactly as the page gave it; trimming only decides emptiness.
        const auto ticket = shared_signin::mint_ticket(context.http_client, given.view());
        stored = ticket ? store_session(context, ticket->view())
                        : WorkResult(std::unexpected(failure_from(ticket.error())));
      } else {
        stored = store_session(context, given.view());
      }
      shared_signin::release_device_lock(*lock);
      return stored;
    }();
  }
  if (result) {
    signin_log(kind == Publish::mint ? kMintWrittenLine : kAdoptWrittenLine);
  } else {
    std::string line(kind == Publish::mint ? kMintFailedLead : kAdoptFailedLead);
    line += code_word(result.error());
    signin_log(line);
  }
  return result;
}

// Runs `work` on a blocking worker and answers the call from its continuation: true, the
// failure's code word, or "worker" when the run time dropped the work unrun.
void answer_from_worker(std::function<WorkResult()> work, CommandReply reply,
                        runtime::Runtime& runtime) {
  runtime.spawn_blocking<WorkResult>(
      std::move(work),
      [reply = std::move(reply)](std::expected<WorkResult, runtime::Dropped> done) {
        if (!done) return reply(rejected(signin_code::kWorker));
        if (!*done) return reply(std::unexpected(code_word(done->error())));
        reply(shell::Json(**done));
      });
}

// orvik_signin_mint and orvik_signin_share: the own page, the switch, then the work. The
// sign-in directory is computed here and moved into the work.
void publish_command(Publish kind, bool own_page, secrets::SecretText given, CommandReply reply,
                     runtime::Runtime& runtime) {
  if (!own_page) return reply(rejected(signin_code::kNotOwnPage));
  if (!shared_signin_enabled()) return reply(shell::Json(false));
  answer_from_worker([kind, dir = shared_signin::signin_dir(),
                      given = std::move(given)] { return publish_task(kind, dir, given); },
                     std::move(reply), runtime);
}

}  // namespace

std::expected<bool, SigninFailure> mint_task(std::filesystem::path signin_dir,
                                             secrets::SecretText access_token) {
  return publish_task(Publish::mint, std::move(signin_dir), std::move(access_token));
}

std::expected<bool, SigninFailure> share_task(std::filesystem::path signin_dir,
                                              secrets::SecretText ticket) {
  return publish_task(Publish::share, std::move(signin_dir), std::move(ticket));
}

std::expected<bool, SigninFailure> forget_task(std::filesystem::path signin_dir) {
  WorkResult result;
  {
    SigninContext context = make_signin_context(std::move(signin_dir));
    result = shared_signout(context);
  }
  if (!result) {
    signin_log(std::string(kForgetFailedLead) + code_word(result.error()));
  } else {
    signin_log(*result ? kForgetRemovedLine : kForgetNoRecordLine);
  }
  return result;
}

void run_forget(std::function<void(std::expected<bool, std::string>)> done,
                runtime::Runtime& runtime) {
  if (!shared_signin_enabled()) return done(false);
  runtime.spawn_blocking<WorkResult>(
      [dir = shared_signin::signin_dir()] { return forget_task(dir); },
      [done = std::move(done)](std::expected<WorkResult, runtime::Dropped> result) {
        if (!result) return done(std::unexpected(std::string(signin_code::kWorker)));
        if (!*result) return done(std::unexpected(code_word(result->error())));
        done(**result);
      });
}

shell::CommandResult orvik_signin_state(bool own_page) {
  if (!own_page) return rejected(signin_code::kNotOwnPage);
  bool signed_in = false;
  if (shared_signin_enabled()) {
    const SigninContext context = make_signin_context();
    const auto record =
        shared_signin::read_shared_record(context.vault_service, context.vault_user);
    signed_in = record && record->has_value();
  }
  return shell::Json{{"signed_in", signed_in}};
}

void orvik_signin_mint(bool own_page, secrets::SecretText access_token, CommandReply reply,
                       runtime::Runtime& runtime) {
  publish_command(Publish::mint, own_page, std::move(access_token), std::move(reply), runtime);
}

void orvik_signin_share(bool own_page, secrets::SecretText ticket, CommandReply reply,
                        runtime::Runtime& runtime) {
  publish_command(Publish::share, own_page, std::move(ticket), std::move(reply), runtime);
}

void orvik_signin_forget(CommandReply reply, runtime::Runtime& runtime) {
  run_forget(
      [reply = std::move(reply)](std::expected<bool, std::string> result) {
        if (!result) return reply(std::unexpected(std::move(result.error())));
        reply(shell::Json(*result));
      },
      runtime);
}

void orvik_signin_forget_here(std::shared_ptr<shell::Window> window, bool own_page,
                              std::string builtin_start_address, CommandReply reply,
                              runtime::Runtime& runtime, SignoutBaseline& baseline) {
  if (!own_page) return reply(rejected(signin_code::kNotOwnPage));
  run_forget(
      [window = std::move(window), address = std::move(builtin_start_address),
       reply = std::move(reply), &baseline](std::expected<bool, std::string> result) {
        if (!result) return reply(std::unexpected(std::move(result.error())));
        // The stamp this sign-out just wrote counts as seen, so the watcher does not wipe this
        // window a second time for it.
        baseline.exchange(shared_signin::read_signed_out_at(shared_signin::signin_dir()));
        signin_log(kForgetHereWipeLine);
        if (const auto view = window->webview()) {
          (void)view->clear_all_browsing_data();
          if (const auto parsed = url::parse(address)) (void)view->navigate(parsed->href());
        }
        reply(shell::Json(*result));
      },
      runtime);
}

}  // namespace orvik::signin
