// Zeroing string buffers that held a secret before the allocator gets them back.
#include "platform/secrets/secret_text.h"

#include <cstring>

namespace orvik::secrets {

void wipe(std::string& buffer) noexcept {
  // explicit_bzero is not removed as a dead store, unlike memset before a free. The whole
  // capacity is cleared: bytes past size() may still hold an earlier, longer content.
  if (buffer.capacity() > 0) explicit_bzero(buffer.data(), buffer.capacity());
  buffer.clear();
}

SecretText::SecretText(std::string_view text) {
  text_.reserve(text.size());  // one allocation of the final size: no reallocation leaves copies
  text_.assign(text);
}

SecretText::SecretText(std::string&& text) noexcept : text_(std::move(text)) { wipe(text); }

SecretText::SecretText(const SecretText& other) : SecretText(std::string_view(other.text_)) {}

SecretText::SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) {
  wipe(other.text_);
}

SecretText& SecretText::operator=(const SecretText& other) {
  if (this != &other) {
    wipe(text_);
    text_.shrink_to_fit();
    text_.reserve(other.text_.size());
    text_.assign(other.text_);
  }
  return *this;
}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    wipe(text_);
    text_ = std::move(other.text_);
    wipe(other.text_);
  }
  return *this;
}

SecretText::~SecretText() { wipe(text_); }

}  // namespace orvik::secrets
