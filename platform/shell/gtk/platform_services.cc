// Base directories from the XDG settings GLib reads, and image decoding through gdk-pixbuf.
#include "platform/shell/gtk/platform_services.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/shell/gtk/web_context.h"

namespace orvik::shell::gtk {

namespace {

std::string join(const char* base, const std::string& rest = {}) {
  if (!base) return {};
  if (rest.empty()) return base;
  g_autofree gchar* p = g_build_filename(base, rest.c_str(), nullptr);
  return std::string(p);
}

}  // namespace

core::path_ops::BaseDirs desktop_base_dirs(const std::string& identifier) {
  using D = core::path_ops::BaseDirectory;
  const std::string app = data_folder_name(identifier);
  core::path_ops::BaseDirs dirs;
  auto put = [&](D d, std::string path) {
    if (!path.empty()) dirs[static_cast<int>(d)] = std::move(path);
  };
  put(D::audio, join(g_get_user_special_dir(G_USER_DIRECTORY_MUSIC)));
  put(D::cache, join(g_get_user_cache_dir()));
  put(D::config, join(g_get_user_config_dir()));
  put(D::data, join(g_get_user_data_dir()));
  put(D::local_data, join(g_get_user_data_dir()));
  put(D::document, join(g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)));
  put(D::download, join(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)));
  put(D::picture, join(g_get_user_special_dir(G_USER_DIRECTORY_PICTURES)));
  put(D::public_share, join(g_get_user_special_dir(G_USER_DIRECTORY_PUBLIC_SHARE)));
  put(D::video, join(g_get_user_special_dir(G_USER_DIRECTORY_VIDEOS)));
  if (g_autofree gchar* exe = g_file_read_link("/proc/self/exe", nullptr); exe) {
    g_autofree gchar* dir = g_path_get_dirname(exe);
    put(D::resource, dir);
  }
  put(D::temp, join(g_get_tmp_dir()));
  put(D::app_config, join(g_get_user_config_dir(), app));
  put(D::app_data, join(g_get_user_data_dir(), app));
  put(D::app_local_data, join(g_get_user_data_dir(), app));
  put(D::app_cache, join(g_get_user_cache_dir(), app));
  put(D::app_log, join(g_get_user_data_dir(), app + "/logs"));
  put(D::desktop, join(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP)));
  const char* bin = g_getenv("XDG_BIN_HOME");
  put(D::executable, bin ? std::string(bin) : join(g_get_home_dir(), ".local/bin"));
  put(D::font, join(g_get_user_data_dir(), "fonts"));
  put(D::home, join(g_get_home_dir()));
  if (g_getenv("XDG_RUNTIME_DIR")) put(D::runtime, join(g_get_user_runtime_dir()));
  put(D::template_dir, join(g_get_user_special_dir(G_USER_DIRECTORY_TEMPLATES)));
  return dirs;
}

namespace {

// A small file can declare an image of any size; one this large is refused before its pixels
// are decoded (256 MiB of RGBA).
constexpr int kMaxDecodedSide = 1 << 15;
constexpr std::int64_t kMaxDecodedPixels = std::int64_t{1} << 26;
constexpr std::string_view kImageTooLargeText = "the image is too large";
// Until the loader has read the image's size it is fed in pieces this small, so that no more
// than a little of an image that turns out too large is ever decoded.
constexpr std::size_t kHeaderPiece = 1024;

struct SizeCheck {
  bool known = false;
  bool too_large = false;
};

void on_size_prepared(GdkPixbufLoader*, gint width, gint height, gpointer data) {
  auto* check = static_cast<SizeCheck*>(data);
  check->known = true;
  check->too_large = width > kMaxDecodedSide || height > kMaxDecodedSide ||
                     std::int64_t{width} * height > kMaxDecodedPixels;
}

}  // namespace

std::expected<core::Image, std::string> decode_image(std::span<const std::uint8_t> bytes) {
  SizeCheck check;  // made before the loader, which reports to it, and dropped after it
  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new();
  g_signal_connect(loader, "size-prepared", G_CALLBACK(on_size_prepared), &check);
  g_autoptr(GError) error = nullptr;
  bool ok = true;
  std::size_t fed = 0;
  while (ok && fed < bytes.size() && !check.known) {
    const std::size_t n = std::min(kHeaderPiece, bytes.size() - fed);
    ok = gdk_pixbuf_loader_write(loader, bytes.data() + fed, n, &error);
    fed += n;
  }
  if (check.too_large) {
    gdk_pixbuf_loader_close(loader, nullptr);
    return std::unexpected(std::string(kImageTooLargeText));
  }
  if (ok && fed < bytes.size()) {
    ok = gdk_pixbuf_loader_write(loader, bytes.data() + fed, bytes.size() - fed, &error);
  }
  ok = ok && gdk_pixbuf_loader_close(loader, &error);
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (!pixbuf) {
    std::string text = error ? error->message : "unrecognised image";
    if (!ok) gdk_pixbuf_loader_close(loader, nullptr);
    return std::unexpected(text);
  }
  // The loader's pixbuf is lent; the copy with alpha is new.
  g_autoptr(GdkPixbuf) rgba = gdk_pixbuf_get_has_alpha(pixbuf)
                                  ? g_object_ref(pixbuf)
                                  : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
  core::Image image;
  image.width = gdk_pixbuf_get_width(rgba);
  image.height = gdk_pixbuf_get_height(rgba);
  const int stride = gdk_pixbuf_get_rowstride(rgba);
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
  image.rgba.reserve(std::size_t(image.width) * image.height * 4);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const guchar* row = pixels + std::size_t(y) * stride;
    image.rgba.insert(image.rgba.end(), row, row + std::size_t(image.width) * 4);
  }
  return image;
}

}  // namespace orvik::shell::gtk
