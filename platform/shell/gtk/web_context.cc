// Web data as users expect of a browser: cookies and local storage persist across runs in
// XDG_DATA_HOME/<identifier>, caches in XDG_CACHE_HOME/<identifier>, one store for every window.
#include "platform/shell/gtk/web_context.h"

#include <string_view>

#include "platform/shell/api/page_document.h"

namespace orvik::shell::gtk {

namespace {

constexpr std::string_view kFallbackFolder = "orvik-shell";

const char* mime_type(std::string_view path) {
  struct Kind {
    std::string_view suffix;
    const char* mime;
  };
  static constexpr Kind kinds[] = {
      {".html", "text/html"},        {".htm", "text/html"},   {".js", "text/javascript"},
      {".mjs", "text/javascript"},   {".css", "text/css"},    {".json", "application/json"},
      {".svg", "image/svg+xml"},     {".png", "image/png"},   {".ico", "image/x-icon"},
      {".jpg", "image/jpeg"},        {".webp", "image/webp"}, {".woff2", "font/woff2"},
      {".wasm", "application/wasm"}, {".txt", "text/plain"}};
  for (const Kind& k : kinds)
    if (path.ends_with(k.suffix)) return k.mime;
  return "application/octet-stream";
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  const auto* assets = static_cast<const AssetStore*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  g_autoptr(GUri) parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  const char* host = parsed ? g_uri_get_host(parsed) : nullptr;
  bool ours = host && std::string_view(host) == kAssetHost;
  std::optional<std::vector<std::uint8_t>> bytes;
  if (ours && assets && path) bytes = assets->get(path);
  if (!bytes) {
    g_autoptr(GError) error =
        g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no asset %s", path ? path : "");
    webkit_uri_scheme_request_finish_error(request, error);
    return;
  }
  g_autoptr(GBytes) body = g_bytes_new(bytes->data(), bytes->size());
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(body);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(body)),
                                   mime_type(path));
}

}  // namespace

std::string data_folder_name(const std::string& identifier) {
  if (identifier.empty() || identifier == "." || identifier == ".." ||
      identifier.find('/') != std::string::npos || identifier.find('\0') != std::string::npos) {
    return std::string(kFallbackFolder);
  }
  return identifier;
}

glib::GObjectPtr<WebKitWebContext> create_web_context(const AppConfig& config,
                                                      const AssetStore* assets) {
  std::string folder = data_folder_name(config.identifier);
  g_autofree gchar* data_dir = g_build_filename(g_get_user_data_dir(), folder.c_str(), nullptr);
  g_autofree gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), folder.c_str(), nullptr);
  g_mkdir_with_parents(data_dir, 0700);
  // The context takes a reference of its own to the manager.
  g_autoptr(WebKitWebsiteDataManager) manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  auto context = glib::GObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(manager));
  g_autofree gchar* cookies = g_build_filename(data_dir, "cookies.sqlite", nullptr);
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context.get()),
                                               cookies, WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

  std::string scheme(kAssetScheme);
  webkit_web_context_register_uri_scheme(context.get(), scheme.c_str(), serve_asset,
                                         const_cast<AssetStore*>(assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  return context;
}

}  // namespace orvik::shell::gtk
