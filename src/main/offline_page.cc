// The offline page and its navigation handler. The page is rebuilt from the same title and
// retry address at each failure, so two failures in a row leave one page with one timer.
#include "src/main/offline_page.h"

#include <memory>
#include <string>

#include "platform/text/utf8.h"

namespace orvik::main {
namespace {

constexpr std::string_view kErrorCodePrefix = "کدِ خطا · error ";

// The page is these five pieces joined in order by offline_page_html, with one value at each seam:
// the title, the title again as the heading, the code line, and the retry address. Each piece must
// stop exactly where its value goes.
constexpr std::string_view kPageHead =
    "<!doctype html>\n"
    "<html lang=\"fa\" dir=\"rtl\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
    "<title>";
constexpr std::string_view kAfterTitle =
    "</title>\n"
    "<style>\n"
    "html,body{margin:0;height:100%;background:#0b1220;color:#e6edf6;"
    "font-family:Vazirmatn,\"Segoe UI\",Tahoma,sans-serif}\n"
    "main{min-height:100%;display:flex;flex-direction:column;align-items:center;"
    "justify-content:center;gap:14px;padding:24px;text-align:center}\n"
    "h1{font-size:22px;margin:0}\n"
    "p{margin:0;color:#9fb0c8;line-height:1.9;max-width:520px}\n"
    ".en{direction:ltr;font-size:13px;color:#7f8ea6}\n"
    "button{margin-top:8px;padding:10px 26px;border-radius:12px;border:0;background:#2f8f5b;"
    "color:#fff;font-size:15px;cursor:pointer}\n"
    "small{color:#56657d;direction:ltr}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<main>\n"
    "<div style=\"font-size:44px\">\U0001F4E1</div>\n"
    "<h1>";
constexpr std::string_view kAfterHeading =
    "</h1>\n"
    "<p>سرورِ اورویک در دسترس نیست. اتصال اینترنت را بررسی کنید؛ این صفحه هر ده ثانیه خودش "
    "دوباره تلاش می‌کند.</p>\n"
    "<p class=\"en\">The Orvik server cannot be reached. Check the internet connection — we "
    "retry every 10 seconds.</p>\n"
    "<button id=\"r\">دوباره بکوش · Retry</button>\n"
    "<small>";
// Ends straight after the equals sign, without a quote, because script_string_in_html brings both
// quotes with its value.
constexpr std::string_view kAfterCode =
    "</small>\n"
    "</main>\n"
    "<script>\n"
    "var retryAddress=";
// location.replace puts the retry in place of this page's history entry, so repeated failures do
// not pile up behind the back button. The 10000 milliseconds must agree with the ten seconds
// promised in both languages above.
constexpr std::string_view kPageTail =
    ";\n"
    "function retry(){location.replace(retryAddress)}\n"
    "document.getElementById(\"r\").addEventListener(\"click\",retry);\n"
    "setInterval(retry,10000);\n"
    "</script>\n"
    "</body>\n"
    "</html>\n";

// Appends c as backslash-u escapes of four hex digits each. A code point above 0xFFFF does not
// fit, so it is split and each half comes back through this function once: U+1F4E1 gives v =
// 0xF4E1, then d83d and dce1.
void append_u_escape(std::string& out, char32_t c) {
  if (c > 0xFFFF) {  // a surrogate pair, which every script engine reads
    const char32_t v = c - 0x10000;
    append_u_escape(out, 0xD800 + (v >> 10));
    append_u_escape(out, 0xDC00 + (v & 0x3FF));
    return;
  }
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  // Takes the digits from the highest down and keeps leading zeros, since this escape form needs
  // exactly four: "<" (0x3C) becomes 003c.
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
}

}  // namespace

// Working byte by byte is sound for UTF-8, as no byte of a multi-byte character equals one of
// these four. The single pass also keeps the "&" of a new entity from being escaped again.
std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Entities are not decoded inside a script element, so html_escape would change the address here;
// script escapes keep its value the same.
std::string script_string_in_html(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = text::next_utf8_char(text, i);
    if (c == U'\\' || c == U'"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || c == U'<' || c == U'>' || c == U'&' || c == 0x2028 ||
               c == 0x2029) {
      // A raw line break would end the literal with a syntax error, and older script engines treat
      // U+2028 and U+2029 as line breaks too.
      append_u_escape(out, c);
    } else if (c == U'\uFFFD' && i - start == 1) {
      // A U+FFFD really present in the text takes three bytes, so a step of one byte marks a byte
      // that could not be read. The genuine character goes to the branch below.
      out += "\xEF\xBF\xBD";  // an ill-formed byte
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  out += '"';
  return out;
}

std::string error_code_text(int web_error_status) {
  return std::string(kErrorCodePrefix) + std::to_string(web_error_status);
}

std::string offline_page_html(std::string_view title, int web_error_status,
                              std::string_view retry_address) {
  const std::string safe_title = html_escape(title);
  std::string page(kPageHead);
  page += safe_title;
  page += kAfterTitle;
  page += safe_title;
  page += kAfterHeading;
  page += html_escape(error_code_text(web_error_status));
  page += kAfterCode;
  page += script_string_in_html(retry_address);
  page += kPageTail;
  return page;
}

void show_offline_page(shell::WebView& sender, const shell::NavigationCompleted& result,
                       std::string_view title, std::string_view retry_address) {
  // After a cancellation a newer navigation is already under way, and loading this page would
  // displace it. The success test also covers the offline page's own load, which reports here as
  // well.
  if (result.is_success || result.web_error_status == kNavigationCancelled) return;
  (void)sender.navigate_to_string(offline_page_html(title, result.web_error_status, retry_address));
}

void attach_offline_page(shell::WebView& webview, std::string title, std::string retry_address) {
  (void)webview.set_builtin_error_page_enabled(false);
  // The handler runs long after this call has returned, so it must own its texts; copies of the
  // handler share this one constant pair.
  auto texts = std::make_shared<const std::pair<std::string, std::string>>(
      std::move(title), std::move(retry_address));
  (void)webview.on_navigation_completed(
      [texts](shell::WebView& sender, const shell::NavigationCompleted& result) {
        show_offline_page(sender, result, texts->first, texts->second);
      });
}

}  // namespace orvik::main
