// How an exchange with the ecosystem's web service fails. The numbers are fixed: other shells of
// the ecosystem use the same ones.
#pragma once

namespace orvik::shared_signin {

enum class ExchangeError {
  Refused = 0,      // the service answered 401 or 403
  Unavailable = 1,  // not sent or not completed, or another status outside 200 to 299
  BadReply = 2,     // a 2xx reply not read in time, not JSON, or without what the exchange needs
};

}  // namespace orvik::shared_signin
