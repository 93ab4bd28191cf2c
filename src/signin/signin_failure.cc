// Rendering and mapping of sign-in failures.
#include "src/signin/signin_failure.h"

namespace orvik::signin {

std::string code_word(const SigninFailure& failure) {
  switch (failure.kind) {
    case SigninFailure::Kind::Busy:
      return std::string(signin_code::kBusy);
    case SigninFailure::Kind::Refused:
      return std::string(signin_code::kRefused);
    case SigninFailure::Kind::NoVault:
      return std::string(signin_code::kNoVault);
    case SigninFailure::Kind::Text:
      return failure.text;
  }
  return failure.text;
}

SigninFailure failure_from(const shared_signin::LockError&) { return SigninFailure::busy(); }

SigninFailure failure_from(shared_signin::ExchangeError error) {
  switch (error) {
    case shared_signin::ExchangeError::Refused:
      return SigninFailure::refused();
    case shared_signin::ExchangeError::Unavailable:
      return SigninFailure::with_text(signin_code::kUnavailable);
    case shared_signin::ExchangeError::BadReply:
      return SigninFailure::with_text(signin_code::kBadReply);
  }
  return SigninFailure::with_text(signin_code::kUnavailable);
}

}  // namespace orvik::signin
