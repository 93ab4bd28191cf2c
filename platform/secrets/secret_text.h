// A text that holds a secret (a stored sign-in record, a token): its buffer is zeroed before the
// memory is given back, on destruction, on assignment and when it is moved from.
#pragma once

#include <string>
#include <string_view>

namespace orvik::secrets {

class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string_view text);
  explicit SecretText(const char* text) : SecretText(std::string_view(text)) {}
  // Takes over the string's buffer; whatever the source still holds afterwards is zeroed.
  explicit SecretText(std::string&& text) noexcept;
  SecretText(const SecretText& other);
  SecretText(SecretText&& other) noexcept;
  SecretText& operator=(const SecretText& other);
  SecretText& operator=(SecretText&& other) noexcept;
  ~SecretText();

  const std::string& str() const { return text_; }
  std::string_view view() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

  friend bool operator==(const SecretText& a, const SecretText& b) { return a.text_ == b.text_; }
  friend bool operator==(const SecretText& a, std::string_view b) { return a.text_ == b; }

 private:
  std::string text_;
};

// Zeroes every byte of the string's buffer (its whole capacity) in a way the compiler keeps, then
// empties it. For buffers that held a secret and are about to be dropped.
void wipe(std::string& buffer) noexcept;

}  // namespace orvik::secrets
