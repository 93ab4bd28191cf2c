// The asset store keeps only the compressed streams and inflates an entry on every get: the one
// page is asked for rarely (only when the start address is not a web address), so a cached
// copy would cost memory for nothing.
#include "context/asset_store.h"

#include <brotli/decode.h>

#include "context/embedded_assets.h"
#include "context/internal_fault.h"

namespace orvik::context {
namespace {

constexpr std::string_view kCorruptAsset = "embedded asset does not inflate";

class EmbeddedAssetStore final : public shell::AssetStore {
 public:
  void setup() override {}

  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    for (const EmbeddedAsset& asset : embedded_assets()) {
      if (asset.key == key) return inflate(asset);
    }
    return std::nullopt;
  }

  std::vector<std::pair<std::string, std::span<const std::uint8_t>>> entries() const override {
    std::vector<std::pair<std::string, std::span<const std::uint8_t>>> out;
    for (const EmbeddedAsset& asset : embedded_assets())
      out.emplace_back(std::string(asset.key), asset.stream);
    return out;
  }

  std::vector<std::string> csp_hashes(std::string_view) const override { return {}; }

 private:
  // The stream was written by our own build step, so a stream that does not inflate to its
  // recorded size is a broken program, not a condition to recover from.
  static std::vector<std::uint8_t> inflate(const EmbeddedAsset& asset) {
    std::vector<std::uint8_t> out(asset.size);
    std::size_t size = out.size();
    BrotliDecoderResult result =
        BrotliDecoderDecompress(asset.stream.size(), asset.stream.data(), &size, out.data());
    if (result != BROTLI_DECODER_RESULT_SUCCESS || size != asset.size)
      internal_fault(kCorruptAsset, asset.key);
    return out;
  }
};

}  // namespace

std::unique_ptr<shell::AssetStore> make_asset_store() {
  return std::make_unique<EmbeddedAssetStore>();
}

}  // namespace orvik::context
