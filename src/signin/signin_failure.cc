// Rendering and mapping of sign-in failures.
#include "src/signin/signin_failure.h"

#include "src/signin/signin_codes.h"

namespace orvik::desktop {

std::string code_word(const SigninFailure& failure) {
  switch (failure.kind) {
    case SigninFailure::Kind::Busy: return std::string(signin_code::kBusy);
    case SigninFailure::Kind::Refused: return std::string(signin_code::kRefused);
    case SigninFailure::Kind::NoVault: return std::string(signin_code::kNoVault);
    case SigninFailure::Kind::Text: return failure.text;
  }
  return failure.text;
}

SigninFailure failure_from(const signin::LockError&) { return SigninFailure::busy(); }

SigninFailure failure_from(signin::ExchangeError error) {
  switch (error) {
    case signin::ExchangeError::Refused: return SigninFailure::refused();
    case signin::ExchangeError::Unavailable: return SigninFailure::with_text(signin_code::kUnavailable);
    case signin::ExchangeError::BadReply: return SigninFailure::with_text(signin_code::kBadReply);
  }
  return SigninFailure::with_text(signin_code::kUnavailable);
}

}  // namespace orvik::desktop
