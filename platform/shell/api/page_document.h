// The document a page call came from. A web view keeps the address of the document it has
// committed (changed by a new document, or by the same document moving within its own origin,
// never by a navigation that is only on its way), and every call is judged by that document:
// the permission check, the own-page check and whatever else asks which page called.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/url/url.h"

namespace orvik::shell {

// The shell's own asset scheme: pages of the local front end are served at
// "orvik-asset://localhost/<key>" and count as the local origin of the permission check.
inline constexpr std::string_view kAssetScheme = "orvik-asset";
inline constexpr std::string_view kAssetHost = "localhost";
std::string asset_url(
    std::string_view page);  // "index.html" -> "orvik-asset://localhost/index.html"
bool is_local_page(const url::Url& page);

struct PageDocument {
  std::string address;          // as the web view reported it at commit
  std::optional<url::Url> url;  // the address parsed, once; nothing when it does not parse
  bool local = false;           // a page of the local front end on the shell's asset scheme

  static std::shared_ptr<const PageDocument> make(std::string address);
};

// Whether two addresses name the same scheme, host and port. Unlike same-origin this also holds
// for addresses whose origin is opaque (about:blank, the asset scheme), so a document can be
// recognised whatever its kind; it is never used to grant anything by itself.
bool same_place(const url::Url& a, const url::Url& b);

// Whether a message whose command interface started in a document at `declared` (the address
// the interface script captured before any page script ran) can come from `committed`. A
// message from a document other than the committed one (the one before it, still posting while
// the view has moved on) names another place and is refused.
bool may_have_sent(const PageDocument& committed, const url::Url& declared);

}  // namespace orvik::shell
