// A bare WebKitGTK window on one address, for checking the end-to-end harness itself: the
// web view must reach the stub under the service's real name over verified TLS.
//
//   orvik_e2e_webview_probe URL
//
// Prints "load-finished URL" on standard output when the main frame has loaded, and any load
// failure (TLS failures included) on standard error. Runs until the window is closed or the
// process is killed.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::printf("load-finished %s\n", webkit_web_view_get_uri(view));
  std::fflush(stdout);
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  std::fprintf(stderr, "load-failed %s: %s\n", uri, error->message);
  return FALSE;
}

gboolean on_tls_errors(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags flags,
                       gpointer) {
  std::fprintf(stderr, "load-failed-with-tls-errors %s: flags 0x%x\n", uri,
               static_cast<unsigned>(flags));
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvik_e2e_webview_probe URL\n");
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "webview probe");
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 700);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
