// A WebKitGTK web view as the system's code sees it: the shell's global command interface
// and the window's initialisation script in the main frame of every document, the command
// bridge's message handler, and navigation results numbered as WebView2 numbers them.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/glib/glib_ptr.h"
#include "platform/shell/api/page_document.h"
#include "platform/shell/api/window.h"

namespace orvik::shell::gtk {

class ShellApp;
class GtkShellWindow;

class GtkShellWebView : public WebView, public std::enable_shared_from_this<GtkShellWebView> {
 public:
  // Main thread. The web view is a child widget the window adds to itself.
  static std::shared_ptr<GtkShellWebView> create(ShellApp& app, std::string label,
                                                 const std::string& init_script);
  ~GtkShellWebView() override;

  void attach(std::weak_ptr<GtkShellWindow> window) { window_ = std::move(window); }
  GtkWidget* widget() const { return GTK_WIDGET(view_); }
  // The window is being destroyed: every later operation fails.
  void detach();

  std::string label() const override { return label_; }
  // The committed document's address (WebKit's own "uri" moves on as soon as a navigation
  // starts); empty before the first document has committed.
  std::expected<std::string, std::string> url() const override;
  VoidResult navigate(const std::string& url) override;
  VoidResult clear_all_browsing_data() override;
  VoidResult eval(const std::string& script) override;
  VoidResult navigate_to_string(const std::string& html) override;
  VoidResult set_builtin_error_page_enabled(bool enabled) override;
  VoidResult on_navigation_completed(
      std::function<void(WebView&, const NavigationCompleted&)> handler) override;
  std::expected<PhysicalPosition, std::string> position() const override;
  std::expected<PhysicalSize, std::string> size() const override;
  VoidResult toggle_devtools() override;

 private:
  GtkShellWebView(ShellApp& app, std::string label);
  // Runs `work` on the main thread while the web view lives; the error text otherwise.
  VoidResult on_main(std::function<void()> work) const;
  void load_now(const std::string& url);
  void after_clearing(std::function<void()> work);
  void clearing_done();

  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  static void on_uri_changed(GObject*, GParamSpec*, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self);
  void report_navigation(const NavigationCompleted& outcome);
  void commit(std::shared_ptr<const PageDocument> document);
  // The committed document, when a message whose interface started at `declared` can come
  // from it; null otherwise. The declared address is parsed once per committed document.
  std::shared_ptr<const PageDocument> sending_document(std::string_view declared);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer self);
  static gboolean on_tls_failed(WebKitWebView*, gchar* uri, GTlsCertificate*,
                                GTlsCertificateFlags errors, gpointer self);

  ShellApp& app_;
  std::string label_;
  WebKitWebView* view_ = nullptr;  // owned by the window's widget tree
  glib::GObjectPtr<WebKitUserContentManager> content_;
  std::weak_ptr<GtkShellWindow> window_;
  bool alive_ = true;
  bool builtin_error_page_ = true;
  // The document calls are judged by, and whether a navigation is on its way (between its
  // start and its commit or failure), when "uri" names where the view is going, not what it shows.
  std::shared_ptr<const PageDocument> committed_;
  std::uint64_t generation_ = 0;  // counts changes of committed_
  bool provisional_ = false;
  std::string declared_text_;
  std::uint64_t declared_generation_ = ~std::uint64_t{0};
  bool declared_ok_ = false;
  // Outcome of the main-frame load in progress.
  bool load_failed_ = false;
  int load_status_ = 0;
  int pending_tls_status_ = -1;
  // The main resource answered with an HTTP error: the status its navigation ends with.
  std::optional<int> http_error_;
  // The address a navigation started for; WebKit answers one it refuses itself (a port the web
  // may not use) with an empty document instead, which ends it as a failure here.
  std::string started_for_;
  bool refused_ = false;
  // When the web process last ended unexpectedly.
  std::optional<std::chrono::steady_clock::time_point> last_crash_;
  std::vector<std::function<void(WebView&, const NavigationCompleted&)>> completed_handlers_;
  // Navigations wait behind a clearing of the data store still running.
  int clearing_ = 0;
  std::deque<std::function<void()>> after_clearing_;
};

}  // namespace orvik::shell::gtk
