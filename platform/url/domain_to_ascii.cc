// Domain to ASCII (https://url.spec.whatwg.org/#concept-domain-to-ascii): UTS #46 processing with
// CheckHyphens=false, CheckBidi=true, CheckJoiners=true, UseSTD3ASCIIRules=false,
// Transitional_Processing=false and VerifyDnsLength=false.
//
// Labels that are plain ASCII and not "xn--" labels need nothing but lower-casing (the standard
// notes this itself), so only the other labels go to libidn2, one at a time. libidn2 applies the
// UTS #46 mapping and then the IDNA2008 label rules, which are stricter than UTS #46 in places
// (see the module's notes); a label it refuses makes the host fail, never changes it.
#include <idn2.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/url/host_parser.h"
#include "platform/url/percent_encoding.h"

namespace orvik::url::detail {
namespace {

bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool starts_with_ace_prefix(std::string_view label) {
  return label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' &&
         label[2] == '-' && label[3] == '-';
}

// The label separators of UTS #46: U+002E and the three that it maps to U+002E (U+3002, U+FF0E,
// U+FF61). Returns the length of a separator at the start of s, or 0.
std::size_t separator_at(std::string_view s) {
  if (s.empty()) return 0;
  if (s[0] == '.') return 1;
  if (s.size() >= 3) {
    std::string_view three = s.substr(0, 3);
    if (three == "\xE3\x80\x82" || three == "\xEF\xBC\x8E" || three == "\xEF\xBD\xA1") return 3;
  }
  return 0;
}

struct FreeDeleter {
  void operator()(void* p) const { idn2_free(p); }
};

std::optional<std::string> lookup(const std::string& label, int flags) {
  uint8_t* out = nullptr;
  int rc = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(label.c_str()), &out, flags);
  std::unique_ptr<uint8_t, FreeDeleter> owned(out);
  if (rc != IDN2_OK || out == nullptr) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(out));
}

int lookup_error(const std::string& label, int flags) {
  return idn2_lookup_u8(reinterpret_cast<const uint8_t*>(label.c_str()), nullptr, flags);
}

// The four code points that transitional and non-transitional processing treat differently.
bool has_deviation(std::string_view utf8) {
  return utf8.find("\xC3\x9F") != std::string_view::npos ||      // U+00DF sharp s
         utf8.find("\xCF\x82") != std::string_view::npos ||      // U+03C2 final sigma
         utf8.find("\xE2\x80\x8C") != std::string_view::npos ||  // U+200C ZWNJ
         utf8.find("\xE2\x80\x8D") != std::string_view::npos;    // U+200D ZWJ
}

// One label through libidn2. The non-transitional lookup is the standard's processing, except
// that it judges code points by IDNA2008, which refuses symbols and emoji that UTS #46 keeps
// ("☃", "💩"). For such a label, when it holds no deviation code point (so both processings map it
// alike), the transitional lookup gives the UTS #46 answer: the same mapping, judged by UTS #46's
// own validity table. That lookup skips the Bidi Rule, which domain_to_ascii checks afterwards.
std::optional<std::string> label_to_ascii(std::string_view label) {
  std::string input(label);
  for (char& c : input) c = ascii_lower(c);
  constexpr int kNonTransitional = IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT;
  if (auto ascii = lookup(input, kNonTransitional)) return ascii;
  if (lookup_error(input, kNonTransitional) != IDN2_DISALLOWED) return std::nullopt;
  std::string unicode = input;
  if (starts_with_ace_prefix(input)) {
    char* decoded = nullptr;
    int rc = idn2_to_unicode_8z8z(input.c_str(), &decoded, 0);
    std::unique_ptr<char, FreeDeleter> owned(decoded);
    if (rc != IDN2_OK || decoded == nullptr || *decoded == '\0') return std::nullopt;
    unicode = decoded;
  }
  if (has_deviation(unicode)) return std::nullopt;
  return lookup(input, IDN2_TRANSITIONAL | IDN2_NFC_INPUT);
}

// The labels of an ASCII domain as Unicode, "xn--" labels decoded.
std::optional<std::vector<std::u32string>> unicode_labels(std::string_view ascii) {
  std::vector<std::u32string> labels;
  while (true) {
    std::size_t dot = ascii.find('.');
    std::string_view label = ascii.substr(0, dot);
    std::u32string& out = labels.emplace_back();
    if (starts_with_ace_prefix(label)) {
      uint32_t* decoded = nullptr;
      int rc = idn2_to_unicode_8z4z(std::string(label).c_str(), &decoded, 0);
      std::unique_ptr<uint32_t, FreeDeleter> owned(decoded);
      if (rc != IDN2_OK || decoded == nullptr) return std::nullopt;
      for (const uint32_t* p = decoded; *p != 0; ++p) out.push_back(static_cast<char32_t>(*p));
    } else {
      for (char c : label) out.push_back(static_cast<unsigned char>(c));
    }
    if (dot == std::string_view::npos) return labels;
    ascii.remove_prefix(dot + 1);
  }
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  std::string result;
  result.reserve(domain.size());
  bool needs_idna = !is_ascii(domain);
  if (!needs_idna) {
    std::size_t start = 0;
    while (start <= domain.size()) {
      std::size_t dot = domain.find('.', start);
      std::string_view label =
          domain.substr(start, dot == std::string_view::npos ? dot : dot - start);
      if (starts_with_ace_prefix(label)) needs_idna = true;
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
  }
  if (!needs_idna) {
    // Plain ASCII labels hold no right-to-left text, so the Bidi Rule has nothing to say.
    for (char c : domain) result.push_back(ascii_lower(c));
  } else {
    std::string_view rest = domain;
    while (true) {
      std::size_t end = 0, sep = 0;
      while (end < rest.size() && (sep = separator_at(rest.substr(end))) == 0) ++end;
      std::string_view label = rest.substr(0, end);
      if (is_ascii(label) && !starts_with_ace_prefix(label)) {
        for (char c : label) result.push_back(ascii_lower(c));
      } else {
        std::optional<std::string> ascii = label_to_ascii(label);
        if (!ascii) return std::nullopt;
        result += *ascii;
      }
      if (end == rest.size()) break;
      result.push_back('.');
      rest.remove_prefix(end + sep);
    }
    auto labels = unicode_labels(result);
    if (!labels || !satisfies_bidi_rule(*labels)) return std::nullopt;
  }
  if (result.empty()) return std::nullopt;
  for (char c : result) {
    if (is_forbidden_domain_code_point(c)) return std::nullopt;
  }
  return result;
}

}  // namespace orvik::url::detail
