// secret-tool runs for the tests' Secret Service helpers.
#include "tests/support/secret_tool.h"

#include "tests/support/process.h"

namespace orvik::e2e {
namespace {

std::vector<std::string> with_attributes(std::vector<std::string> args,
                                         const SecretAttributes& attributes) {
  for (const auto& [k, v] : attributes) {
    args.push_back(k);
    args.push_back(v);
  }
  return args;
}

std::string failure(const char* what, const RunResult& r) {
  return std::string("secret-tool ") + what + " failed (" + to_string(r.status) + "): " + r.err;
}

}  // namespace

std::expected<void, std::string> secret_store(const Sandbox& sandbox,
                                              const SecretAttributes& attributes,
                                              std::string_view secret, std::string_view label) {
  auto r = run(sandbox, "secret-tool",
               {.args = with_attributes({"store", "--label=" + std::string(label)}, attributes),
                .stdin_text = std::string(secret)});
  if (!r) return std::unexpected(r.error());
  if (!r->status.success()) return std::unexpected(failure("store", *r));
  return {};
}

std::expected<std::optional<std::string>, std::string> secret_lookup(
    const Sandbox& sandbox, const SecretAttributes& attributes) {
  auto r = run(sandbox, "secret-tool", {.args = with_attributes({"lookup"}, attributes)});
  if (!r) return std::unexpected(r.error());
  // secret-tool ends with 1 and prints nothing when no item matches.
  if (r->status.exited() && r->status.code == 1 && r->out.empty() && r->err.empty())
    return std::nullopt;
  if (!r->status.success()) return std::unexpected(failure("lookup", *r));
  return r->out;
}

std::expected<void, std::string> secret_clear(const Sandbox& sandbox,
                                              const SecretAttributes& attributes) {
  auto r = run(sandbox, "secret-tool", {.args = with_attributes({"clear"}, attributes)});
  if (!r) return std::unexpected(r.error());
  if (!r->status.success()) return std::unexpected(failure("clear", *r));
  return {};
}

}  // namespace orvik::e2e
