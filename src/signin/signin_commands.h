// The five sign-in commands of the page: whether a shared sign-in is stored, publishing the
// page's fresh sign-in (from its access token, or from a ticket the service handed it) as the
// shared record, and signing out of every shell. The dispatcher takes the inputs and runs the
// own-page check; the record-changing work runs on a blocking worker of the run time, and the
// page's call is settled from its continuation, so no task worker waits for the service.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/runtime.h"
#include "platform/secrets/secret_text.h"
#include "platform/shell/api/invoke.h"
#include "platform/shell/api/window.h"
#include "src/signin/signin_failure.h"
#include "src/signin/signout_watch.h"

namespace orvik::signin {

// Settles one page call; called exactly once, from whichever thread the command ends on.
using CommandReply = std::function<void(shell::CommandResult)>;

inline constexpr std::string_view kMintWrittenLine = "mint: shared record written";
inline constexpr std::string_view kMintFailedLead = "mint: ";
inline constexpr std::string_view kAdoptWrittenLine = "adopt: shared record written";
inline constexpr std::string_view kAdoptFailedLead = "adopt: ";
inline constexpr std::string_view kForgetRemovedLine = "forget: record removed";
inline constexpr std::string_view kForgetNoRecordLine = "forget: no record";
inline constexpr std::string_view kForgetFailedLead = "forget: ";
inline constexpr std::string_view kForgetHereWipeLine = "forget: this app clears its cookies now";

// The blocking work, each on its own context in `signin_dir`, each writing its result line.
// mint_task: the access token (sent as given; empty after trimming: "bad-token", no lock) for a
// ticket, the ticket for a session, the session's user id and refresh token stored as the record.
std::expected<bool, SigninFailure> mint_task(std::filesystem::path signin_dir,
                                             secrets::SecretText access_token);
// share_task: the ticket (sent as given; empty after trimming: "bad-ticket") for a session.
std::expected<bool, SigninFailure> share_task(std::filesystem::path signin_dir,
                                              secrets::SecretText ticket);
// forget_task: the shared sign-out; whether a record was removed.
std::expected<bool, SigninFailure> forget_task(std::filesystem::path signin_dir);

// The common body of the two forget commands: false at once with the shared sign-in off;
// otherwise forget_task on a blocking worker, its code word on failure, "worker" when the run
// time dropped it. `done` is called once.
void run_forget(std::function<void(std::expected<bool, std::string>)> done,
                runtime::Runtime& runtime);

// {"signed_in": bool}: whether a valid record is stored now ("no" when not the own page).
shell::CommandResult orvik_signin_state(bool own_page);

void orvik_signin_mint(bool own_page, secrets::SecretText access_token, CommandReply reply,
                       runtime::Runtime& runtime);
void orvik_signin_share(bool own_page, secrets::SecretText ticket, CommandReply reply,
                        runtime::Runtime& runtime);
void orvik_signin_forget(CommandReply reply, runtime::Runtime& runtime);

// After a successful sign-out (also one that removed nothing, or with the shared sign-in off)
// this shell takes the stamp it just wrote as seen (into `baseline`, which must outlive the
// run time), then clears the calling window's browsing data and sends it to
// `builtin_start_address`. A failed sign-out leaves the window alone.
void orvik_signin_forget_here(std::shared_ptr<shell::Window> window, bool own_page,
                              std::string builtin_start_address, CommandReply reply,
                              runtime::Runtime& runtime, SignoutBaseline& baseline);

}  // namespace orvik::signin
