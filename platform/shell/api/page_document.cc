// The committed document of a web view and the test that a message came from it.
#include "platform/shell/api/page_document.h"

namespace orvik::shell {

std::string asset_url(std::string_view page) {
  while (!page.empty() && page.front() == '/') page.remove_prefix(1);
  std::string out(kAssetScheme);
  out.append("://").append(kAssetHost).append("/").append(page);
  return out;
}

bool is_local_page(const url::Url& page) {
  return page.scheme() == kAssetScheme && page.host() == kAssetHost;
}

std::shared_ptr<const PageDocument> PageDocument::make(std::string address) {
  auto doc = std::make_shared<PageDocument>();
  doc->address = std::move(address);
  if (auto parsed = url::parse(doc->address)) {
    // Must run before the move below takes the parsed value. An address that does not parse skips
    // both, leaving `url` empty and `local` false.
    doc->local = is_local_page(*parsed);
    doc->url = std::move(*parsed);
  }
  return doc;
}

bool same_place(const url::Url& a, const url::Url& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

bool may_have_sent(const PageDocument& committed, const url::Url& declared) {
  // With no parsed address there is nothing to compare, so the answer is false for whatever
  // `declared` names.
  return committed.url && same_place(*committed.url, declared);
}

}  // namespace orvik::shell
