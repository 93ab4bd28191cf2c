// The one-shot responder of a page call. The settle function is taken out under the lock and
// called outside it, so a settle function may itself post to the main thread or block briefly
// without holding other settlers up, and a second settle from another thread finds it gone.
#include <mutex>
#include <utility>

#include "platform/shell/api/invoke.h"

namespace orvik::shell {

struct Responder::State {
  std::mutex mutex;
  Settle settle;  // empty once settled
};

Responder::Responder(Settle settle) : state_(std::make_shared<State>()) {
  state_->settle = std::move(settle);
}

Responder::Responder(Responder&& other) noexcept = default;

Responder& Responder::operator=(Responder&& other) noexcept {
  if (this != &other) {
    // Whatever this responder still owed is answered before it takes the other's call.
    if (state_) settle(std::unexpected(std::string(kDroppedCallText)));
    state_ = std::move(other.state_);
  }
  return *this;
}

Responder::~Responder() {
  if (state_) settle(std::unexpected(std::string(kDroppedCallText)));
}

void Responder::resolve(Json value) { settle(CommandResult(std::move(value))); }

void Responder::reject(std::string text) { settle(std::unexpected(std::move(text))); }

void Responder::settle(CommandResult result) {
  if (!state_) return;
  Settle fn;
  {
    std::lock_guard lock(state_->mutex);
    fn = std::move(state_->settle);
    state_->settle = nullptr;
  }
  if (fn) fn(std::move(result));
}

bool Responder::settled() const {
  if (!state_) return true;
  std::lock_guard lock(state_->mutex);
  return !state_->settle;
}

}  // namespace orvik::shell
