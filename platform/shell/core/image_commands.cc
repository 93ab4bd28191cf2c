// "plugin:resources|" and "plugin:image|": images a page builds or loads, held by number.
#include "platform/os/files.h"
#include "platform/shell/api/args.h"
#include "platform/shell/core/command_util.h"

namespace orvik::shell::core {

namespace {

// Lets a page hold images by number: the image commands build or decode an Image, store it in the
// shared resource table and answer with its id. Later calls pass that id back as "rid" to read
// pixels or size, or to close the resource. Failures at each step travel back as the error text of
// the command.
constexpr std::string_view kResources = core::kResourcesSet;
constexpr std::string_view kImage = core::kImageSet;
constexpr std::string_view kNoDecoderText = "image decoding is not available";
constexpr std::string_view kBadSizeText = "the image data does not match its width and height";
constexpr std::uint64_t kMaxSide = 1u << 15;
// Larger than any image a page of this shell has a use for.
constexpr std::size_t kMaxImageFileBytes = std::size_t(32) << 20;

std::expected<std::uint32_t, std::string> resource_id(const Invoke& call,
                                                      std::string_view command) {
  auto rid = args::required_u64(call.payload, command, "rid");
  if (!rid) return std::unexpected(rid.error());
  // Checked before the cast, because narrowing would turn 4294967297 into 1 and name another
  // resource.
  if (*rid > UINT32_MAX) return std::unexpected(invalid_resource_text(*rid));
  return static_cast<std::uint32_t>(*rid);
}

// The image held under the call's "rid".
std::expected<std::shared_ptr<Image>, std::string> held_image(const CoreServices& services,
                                                              const Invoke& call,
                                                              std::string_view command) {
  auto rid = resource_id(call, command);
  if (!rid) return std::unexpected(rid.error());
  // The lookup also compares the type, so an id held for something other than an Image gets the
  // same error as an unknown one. The returned shared_ptr keeps the image alive even if another
  // call closes the id meanwhile.
  auto image = services.resources->get<Image>(*rid);
  if (!image) return std::unexpected(invalid_resource_text(*rid));
  return image;
}

// Moves the pixels into a shared object instead of copying them; the table then holds that object
// until "close" is called with the returned id.
CommandResult keep_image(CoreServices& services, Image image) {
  return Json(services.resources->add(std::make_shared<Image>(std::move(image))));
}

CommandResult decode(CoreServices& services, std::span<const std::uint8_t> bytes) {
  // The decoder is optional in the services, so its absence is answered with a text before
  // anything tries to call it.
  if (!services.decode_image) return std::unexpected(std::string(kNoDecoderText));
  auto image = services.decode_image(bytes);
  if (!image) return std::unexpected(image.error());
  return keep_image(services, std::move(*image));
}

}  // namespace

void register_resources_commands(CommandSets& sets, std::shared_ptr<CoreServices> services) {
  sets.add_set(std::string(kResources));
  // The handler captures the shared_ptr by value, which keeps the services alive for as long as
  // the handler exists.
  core::add(sets, kResources, "close", [services](Invoke& call) -> CommandResult {
    auto rid = resource_id(call, "close");
    if (!rid) return std::unexpected(rid.error());
    // Closing is not idempotent for the page: a second close of the same id finds no entry and is
    // an error.
    if (!services->resources->close(*rid)) return std::unexpected(invalid_resource_text(*rid));
    return Json(nullptr);
  });
}

void register_image_commands(CommandSets& sets, std::shared_ptr<CoreServices> services) {
  sets.add_set(std::string(kImage));
  core::add(sets, kImage, "new", [services](Invoke& call) -> CommandResult {
    auto rgba = args::required_byte_list(call.payload, "new", "rgba");
    if (!rgba) return std::unexpected(rgba.error());
    auto width = args::required_u64(call.payload, "new", "width");
    if (!width) return std::unexpected(width.error());
    auto height = args::required_u64(call.payload, "new", "height");
    if (!height) return std::unexpected(height.error());
    // Four bytes per pixel, so 2 by 3 needs exactly 24. The side limits are tested first because
    // they keep the product within 64 bits: at most 32768 * 32768 * 4 = 4294967296. Without them a
    // huge width and height could wrap round to the size of a short list.
    if (*width > kMaxSide || *height > kMaxSide || rgba->size() != *width * *height * 4) {
      return std::unexpected(std::string(kBadSizeText));
    }
    return keep_image(*services, Image{static_cast<std::uint32_t>(*width),
                                       static_cast<std::uint32_t>(*height), std::move(*rgba)});
  });
  core::add(sets, kImage, "from_bytes", [services](Invoke& call) -> CommandResult {
    auto bytes = args::required_byte_list(call.payload, "from_bytes", "bytes");
    if (!bytes) return std::unexpected(bytes.error());
    return decode(*services, *bytes);
  });
  core::add(sets, kImage, "from_path", [services](Invoke& call) -> CommandResult {
    auto path = args::required_text(call.payload, "from_path", "path");
    if (!path) return std::unexpected(path.error());
    auto bytes = os::read_regular_file(*path, kMaxImageFileBytes);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    return decode(*services, *bytes);
  });
  const auto find_image = [services](const Invoke& call, std::string_view command) {
    return held_image(*services, call, command);
  };
  core::add_on_target(sets, kImage, "rgba", find_image,
                      [](Invoke&, const Image& image) { return CommandResult(Json(image.rgba)); });
  core::add_on_target(sets, kImage, "size", find_image, [](Invoke&, const Image& image) {
    return CommandResult(Json{{"width", image.width}, {"height", image.height}});
  });
}

}  // namespace orvik::shell::core
