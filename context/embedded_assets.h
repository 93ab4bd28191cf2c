// The front-end files compiled into the program: each one's key, its Brotli stream and the size
// it inflates to. The table is written at build time by tools/embed_assets.cc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvik::context {

struct EmbeddedAsset {
  std::string_view key;                  // "/index.html"
  std::span<const std::uint8_t> stream;  // Brotli (RFC 7932)
  std::size_t size;                      // bytes after inflating
};

std::span<const EmbeddedAsset> embedded_assets();

}  // namespace orvik::context
