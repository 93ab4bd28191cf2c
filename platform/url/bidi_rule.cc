// The Bidi Rule (https://www.rfc-editor.org/rfc/rfc5893#section-2), which UTS #46 applies with
// CheckBidi to every label of a domain that holds right-to-left text. libidn2 checks it only in
// part, so the domain-to-ASCII result is checked here in full; fribidi gives the code points'
// bidirectional classes.
#include <fribidi.h>

#include <string_view>
#include <vector>

#include "platform/url/host_parser.h"

namespace orvik::url::detail {
namespace {

enum class Bidi { kL, kR, kAL, kAN, kEN, kES, kCS, kET, kON, kBN, kNSM, kOther };

Bidi bidi_class(char32_t cp) {
  switch (fribidi_get_bidi_type(static_cast<FriBidiChar>(cp))) {
    case FRIBIDI_TYPE_LTR:
      return Bidi::kL;
    case FRIBIDI_TYPE_RTL:
      return Bidi::kR;
    case FRIBIDI_TYPE_AL:
      return Bidi::kAL;
    case FRIBIDI_TYPE_AN:
      return Bidi::kAN;
    case FRIBIDI_TYPE_EN:
      return Bidi::kEN;
    case FRIBIDI_TYPE_ES:
      return Bidi::kES;
    case FRIBIDI_TYPE_CS:
      return Bidi::kCS;
    case FRIBIDI_TYPE_ET:
      return Bidi::kET;
    case FRIBIDI_TYPE_ON:
      return Bidi::kON;
    case FRIBIDI_TYPE_BN:
      return Bidi::kBN;
    case FRIBIDI_TYPE_NSM:
      return Bidi::kNSM;
    default:
      return Bidi::kOther;
  }
}

bool is_one_of(Bidi b, std::initializer_list<Bidi> set) {
  for (Bidi x : set) {
    if (b == x) return true;
  }
  return false;
}

// The six conditions for one non-empty label.
bool label_satisfies_bidi_rule(const std::vector<Bidi>& label) {
  using enum Bidi;
  Bidi first = label.front();
  if (!is_one_of(first, {kL, kR, kAL})) return false;  // 1
  std::size_t last = label.size();
  while (last > 0 && label[last - 1] == kNSM) --last;
  if (last == 0) return false;
  if (first == kR || first == kAL) {
    bool en = false, an = false;
    for (Bidi b : label) {
      if (!is_one_of(b, {kR, kAL, kAN, kEN, kES, kCS, kET, kON, kBN, kNSM})) return false;  // 2
      en = en || b == kEN;
      an = an || b == kAN;
    }
    if (!is_one_of(label[last - 1], {kR, kAL, kEN, kAN})) return false;  // 3
    return !(en && an);                                                  // 4
  }
  for (Bidi b : label) {
    if (!is_one_of(b, {kL, kEN, kES, kCS, kET, kON, kBN, kNSM})) return false;  // 5
  }
  return is_one_of(label[last - 1], {kL, kEN});  // 6
}

}  // namespace

bool satisfies_bidi_rule(const std::vector<std::u32string>& labels) {
  std::vector<std::vector<Bidi>> classes;
  classes.reserve(labels.size());
  bool bidi_domain = false;
  for (const std::u32string& label : labels) {
    std::vector<Bidi>& c = classes.emplace_back();
    for (char32_t cp : label) {
      c.push_back(bidi_class(cp));
      bidi_domain = bidi_domain || is_one_of(c.back(), {Bidi::kR, Bidi::kAL, Bidi::kAN});
    }
  }
  if (!bidi_domain) return true;
  for (const std::vector<Bidi>& label : classes) {
    if (!label.empty() && !label_satisfies_bidi_rule(label)) return false;
  }
  return true;
}

}  // namespace orvik::url::detail
