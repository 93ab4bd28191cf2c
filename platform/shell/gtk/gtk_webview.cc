// The web view: scripts, bridge messages, navigation and its outcome.
#include "platform/shell/gtk/gtk_webview.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/bridge/bridge.h"
#include "platform/shell/bridge/ipc_message.h"
#include "platform/shell/gtk/gtk_window.h"
#include "platform/shell/gtk/navigation_status.h"
#include "platform/shell/gtk/shell_app.h"

namespace orvik::shell::gtk {

namespace {

constexpr std::string_view kDevtoolsOffText = "developer tools are off in this build";
// A web process that ends again this soon after the last one is not reloaded again.
constexpr auto kCrashWindow = std::chrono::seconds(10);

bool wants_command_interface(const AppContext& context) {
  if (!context.config.global_command_interface) return false;
  for (InjectedScript s : context.scripts_to_inject)
    if (s == InjectedScript::global_command_interface) return true;
  return false;
}

void add_main_frame_script(WebKitUserContentManager* content, const std::string& source) {
  g_autoptr(WebKitUserScript) script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
}

using ReplyPtr = glib::UniquePtr<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

// Answers one script message on the main thread, taking over the references on_message took to
// the reply and its context. They are released here and nowhere else: both belong to the main
// thread, so when the loop ends before the answer they are left as they are rather than dropped
// on another thread.
// An envelope goes back as text, which the page parses itself: a string crosses to the web
// process far more cheaply than an object would.
void send_reply(WebKitScriptMessageReply* reply, JSCContext* context, const bridge::Reply& answer) {
  const auto held_context = glib::GObjectPtr<JSCContext>::adopt(context);
  const ReplyPtr held_reply(reply);
  g_autoptr(JSCValue) value = nullptr;
  switch (answer.kind) {
    case bridge::Reply::Kind::null:
      value = jsc_value_new_null(context);
      break;
    case bridge::Reply::Kind::boolean:
      value = jsc_value_new_boolean(context, answer.boolean);
      break;
    case bridge::Reply::Kind::number:
      value = jsc_value_new_number(context, answer.number);
      break;
    case bridge::Reply::Kind::envelope:
      value = jsc_value_new_string(context, answer.envelope.c_str());
      break;
  }
  webkit_script_message_reply_return_value(reply, value);
}

// The message's text and what travelled beside it (a call's bytes, or the long strings of its
// arguments). A message the interface script did not write has no text; it is then refused as
// foreign. The text is read where JavaScriptCore wrote it out, without a copy.
using Utf8 = glib::UniquePtr<GBytes, g_bytes_unref>;

// A string value in UTF-8, NUL characters included (bytes carry them), and a view of it.
Utf8 value_utf8(JSCValue* value) { return Utf8(jsc_value_to_string_as_bytes(value)); }

std::string_view view_of(const Utf8& utf8) {
  if (!utf8) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(utf8.get(), &size));
  return {data, size};
}

struct RawMessage {
  Utf8 utf8;
  bridge::MessageShape shape = bridge::MessageShape::text;
  Bytes bytes;                    // bridge::MessageShape::bytes
  std::vector<std::string> side;  // bridge::MessageShape::side_strings
  bool bad = false;               // what travelled beside the text is not what the script sends

  std::string_view text() const { return view_of(utf8); }
};

// Puts what travelled beside the text into the call: its bytes, or its long strings into the
// members they were taken from.
bool put_beside(bridge::IpcMessage& message, RawMessage& raw) {
  switch (raw.shape) {
    case bridge::MessageShape::text:
      return true;
    case bridge::MessageShape::bytes:
      message.payload = std::move(raw.bytes);
      return true;
    case bridge::MessageShape::side_strings: {
      Json* args = std::get_if<Json>(&message.payload);
      if (!args || !args->is_object() || message.side_names.size() != raw.side.size()) return false;
      for (std::size_t i = 0; i < raw.side.size(); ++i)
        (*args)[message.side_names[i]] = std::move(raw.side[i]);
      return true;
    }
  }
  return false;
}

RawMessage raw_message(JSCValue* value) {
  RawMessage out;
  if (jsc_value_is_string(value)) {
    out.utf8 = value_utf8(value);
    return out;
  }
  if (!jsc_value_is_object(value) || jsc_value_is_array(value)) return out;
  g_autoptr(JSCValue) text = jsc_value_object_get_property(value, "m");
  if (!text || !jsc_value_is_string(text)) return out;
  g_autoptr(JSCValue) bytes = jsc_value_object_get_property(value, "b");
  g_autoptr(JSCValue) side = jsc_value_object_get_property(value, "s");
  if (bytes && jsc_value_is_string(bytes)) {
    out.shape = bridge::MessageShape::bytes;
    auto decoded = bridge::bytes_from_latin1_text(view_of(value_utf8(bytes)));
    out.bad = !decoded;
    if (decoded) out.bytes = std::move(*decoded);
  } else if (side && jsc_value_is_array(side)) {
    out.shape = bridge::MessageShape::side_strings;
    g_autoptr(JSCValue) length = jsc_value_object_get_property(side, "length");
    const double n = length && jsc_value_is_number(length) ? jsc_value_to_double(length) : -1;
    out.bad = !(n >= 0 && n <= 1024);
    for (guint i = 0; !out.bad && i < static_cast<guint>(n); ++i) {
      g_autoptr(JSCValue) item = jsc_value_object_get_property_at_index(side, i);
      if (!item || !jsc_value_is_string(item)) {
        out.bad = true;
        break;
      }
      out.side.emplace_back(view_of(value_utf8(item)));
    }
  } else {
    return out;  // no text: foreign
  }
  out.utf8 = value_utf8(text);
  return out;
}

// A navigation that started for a web address and ended on an empty document: WebKit's answer
// to one it will not make (a port the web may not use), where WebView2 reports a failure.
bool is_refused(std::string_view started_for, std::string_view committed) {
  return committed == "about:blank" &&
         (started_for.starts_with("https:") || started_for.starts_with("http:"));
}

}  // namespace

GtkShellWebView::GtkShellWebView(ShellApp& app, std::string label)
    : app_(app), label_(std::move(label)) {}

std::shared_ptr<GtkShellWebView> GtkShellWebView::create(ShellApp& app, std::string label,
                                                         const std::string& init_script) {
  auto self = std::shared_ptr<GtkShellWebView>(new GtkShellWebView(app, std::move(label)));
  self->content_ =
      glib::GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  // The shell's own interface first, so that the window's script can already use it.
  if (wants_command_interface(app.context())) {
    add_main_frame_script(self->content_.get(), bridge::ipc_script(app.ipc_key()));
  }
  if (!init_script.empty()) add_main_frame_script(self->content_.get(), init_script);

  std::string signal =
      "script-message-with-reply-received::" + std::string(bridge::kIpcHandlerName);
  g_signal_connect(self->content_.get(), signal.c_str(), G_CALLBACK(on_message), self.get());
  webkit_user_content_manager_register_script_message_handler_with_reply(
      self->content_.get(), std::string(bridge::kIpcHandlerName).c_str(), nullptr);

  self->view_ =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context(),
                                   "user-content-manager", self->content_.get(), nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(self->view_);
#ifndef NDEBUG
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#else
  (void)settings;
#endif
  g_signal_connect(self->view_, "load-changed", G_CALLBACK(on_load_changed), self.get());
  g_signal_connect(self->view_, "notify::uri", G_CALLBACK(on_uri_changed), self.get());
  g_signal_connect(self->view_, "decide-policy", G_CALLBACK(on_decide_policy), self.get());
  g_signal_connect(self->view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   self.get());
  g_signal_connect(self->view_, "load-failed", G_CALLBACK(on_load_failed), self.get());
  g_signal_connect(self->view_, "load-failed-with-tls-errors", G_CALLBACK(on_tls_failed),
                   self.get());
  return self;
}

GtkShellWebView::~GtkShellWebView() = default;

void GtkShellWebView::detach() {
  if (!alive_) return;
  alive_ = false;
  // The widget goes with the window; its signals must not reach this object any more.
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  webkit_user_content_manager_unregister_script_message_handler(
      content_.get(), std::string(bridge::kIpcHandlerName).c_str());
  app_.events().forget(label_);
  after_clearing_.clear();
  view_ = nullptr;
}

VoidResult GtkShellWebView::on_main(std::function<void()> work) const {
  bool alive = false;
  bool ran = app_.main_thread().run([&] {
    alive = alive_;
    if (alive) work();
  });
  if (!ran) return std::unexpected(std::string(kLoopEndedText));
  if (!alive) return std::unexpected(std::string(kWindowClosedText));
  return {};
}

std::expected<std::string, std::string> GtkShellWebView::url() const {
  std::string out;
  auto done = on_main([&] {
    if (committed_) out = committed_->address;
  });
  if (!done) return std::unexpected(done.error());
  return out;
}

void GtkShellWebView::load_now(const std::string& url) {
  if (alive_) webkit_web_view_load_uri(view_, url.c_str());
}

void GtkShellWebView::after_clearing(std::function<void()> work) {
  if (clearing_ > 0) {
    after_clearing_.push_back(std::move(work));
  } else {
    work();
  }
}

void GtkShellWebView::clearing_done() {
  if (--clearing_ > 0) return;
  while (!after_clearing_.empty() && clearing_ == 0) {
    auto work = std::move(after_clearing_.front());
    after_clearing_.pop_front();
    work();
  }
}

VoidResult GtkShellWebView::navigate(const std::string& url) {
  auto parsed = url::parse(url);
  if (!parsed) return std::unexpected("invalid address: " + parsed.error());
  std::weak_ptr<GtkShellWebView> weak = weak_from_this();
  return on_main([this, weak, href = parsed->href()] {
    after_clearing([weak, href] {
      if (auto self = weak.lock()) self->load_now(href);
    });
  });
}

VoidResult GtkShellWebView::clear_all_browsing_data() {
  std::weak_ptr<GtkShellWebView> weak = weak_from_this();
  return on_main([this, weak] {
    WebKitWebsiteDataManager* manager =
        webkit_web_context_get_website_data_manager(app_.web_context());
    ++clearing_;
    auto* holder = new std::weak_ptr<GtkShellWebView>(weak);
    webkit_website_data_manager_clear(
        manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::weak_ptr<GtkShellWebView>> held(
              static_cast<std::weak_ptr<GtkShellWebView>*>(data));
          g_autoptr(GError) error = nullptr;  // a failure is not reported: the request was made
          webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result,
                                                   &error);
          if (auto self = held->lock()) self->clearing_done();
        },
        holder);
  });
}

VoidResult GtkShellWebView::eval(const std::string& script) {
  return on_main([this, script] {
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  });
}

VoidResult GtkShellWebView::navigate_to_string(const std::string& html) {
  std::weak_ptr<GtkShellWebView> weak = weak_from_this();
  return on_main([this, weak, html] {
    after_clearing([weak, html] {
      if (auto self = weak.lock(); self && self->alive_)
        webkit_web_view_load_html(self->view_, html.c_str(), nullptr);
    });
  });
}

VoidResult GtkShellWebView::set_builtin_error_page_enabled(bool enabled) {
  return on_main([this, enabled] { builtin_error_page_ = enabled; });
}

VoidResult GtkShellWebView::on_navigation_completed(
    std::function<void(WebView&, const NavigationCompleted&)> handler) {
  return on_main([this, handler = std::move(handler)]() mutable {
    completed_handlers_.push_back(std::move(handler));
  });
}

std::expected<PhysicalPosition, std::string> GtkShellWebView::position() const {
  PhysicalPosition out;
  auto done = on_main([&] {
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(view_), &a);
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_));
    out = {a.x * scale, a.y * scale};
  });
  if (!done) return std::unexpected(done.error());
  return out;
}

std::expected<PhysicalSize, std::string> GtkShellWebView::size() const {
  PhysicalSize out;
  auto done = on_main([&] {
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(view_), &a);
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_));
    out = {static_cast<std::uint32_t>(a.width * scale),
           static_cast<std::uint32_t>(a.height * scale)};
  });
  if (!done) return std::unexpected(done.error());
  return out;
}

VoidResult GtkShellWebView::toggle_devtools() {
  bool enabled = false;
  auto done = on_main([&] {
    enabled = webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view_));
    if (!enabled) return;
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
    if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
      webkit_web_inspector_close(inspector);
    } else {
      webkit_web_inspector_show(inspector);
    }
  });
  if (!done) return done;
  if (!enabled) return std::unexpected(std::string(kDevtoolsOffText));
  return {};
}

gboolean GtkShellWebView::on_message(WebKitUserContentManager*, JSCValue* value,
                                     WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  // Both are kept until the answer, which may come later from another thread; send_reply
  // releases them.
  JSCContext* context = jsc_value_get_context(value);
  g_object_ref(context);
  webkit_script_message_reply_ref(reply);
  ShellApp* app = &self->app_;

  // The page's promise is settled on the main thread, whichever thread answers.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  Responder responder([app, reply, context, answered](CommandResult result) {
    answered->store(true);
    bridge::Reply answer = bridge::make_reply(result);
    if (app->main_thread().is_main()) {
      send_reply(reply, context, answer);
    } else {
      // When the loop has ended the page is gone with it; the reply is dropped unsent.
      app->main_thread().post(
          [reply, context, answer = std::move(answer)] { send_reply(reply, context, answer); });
    }
  });

  RawMessage raw = raw_message(value);
  auto message = bridge::read_ipc_message(raw.text(), app->ipc_key(), raw.shape);
  if (message && (raw.bad || !put_beside(*message, raw)))
    message = std::unexpected(std::string(bridge::kMalformedMessageText));
  if (!message) {
    responder.reject(std::move(message.error()));
    return TRUE;
  }
  auto window = self->window_.lock();
  if (!window || !self->alive_) {
    responder.reject(std::string(kWindowClosedText));
    return TRUE;
  }

  bridge::PageCall call{std::move(message->command), std::move(message->payload), window,
                        self->label_, self->sending_document(message->document)};
  app->bridge().dispatch(std::move(call), std::move(responder));
  // Handed to a task: its answer will be posted here in a moment.
  if (!answered->load()) app->main_thread().expect_work();
  return TRUE;
}

void GtkShellWebView::commit(std::shared_ptr<const PageDocument> document) {
  committed_ = std::move(document);
  ++generation_;
}

std::shared_ptr<const PageDocument> GtkShellWebView::sending_document(std::string_view declared) {
  if (!committed_) return nullptr;
  if (declared_generation_ != generation_ || declared_text_ != declared) {
    declared_text_.assign(declared);
    declared_generation_ = generation_;
    const auto parsed = url::parse(declared);
    declared_ok_ = parsed && may_have_sent(*committed_, *parsed);
  }
  return declared_ok_ ? committed_ : nullptr;
}

// "uri" also changes when the document moves within itself (history.pushState, a fragment),
// which is the committed address changing. While a navigation is on its way it names where
// the view is going instead, and a change to another place is never the same document's.
void GtkShellWebView::on_uri_changed(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  if (self->provisional_ || !self->committed_ || !self->committed_->url) return;
  const char* uri = webkit_web_view_get_uri(self->view_);
  if (!uri || self->committed_->address == uri) return;
  auto moved = PageDocument::make(uri);
  if (moved->url && same_place(*moved->url, *self->committed_->url)) self->commit(std::move(moved));
}

void GtkShellWebView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  switch (event) {
    case WEBKIT_LOAD_STARTED: {
      self->provisional_ = true;
      self->http_error_.reset();
      self->refused_ = false;
      const char* uri = webkit_web_view_get_uri(self->view_);
      self->started_for_ = uri ? uri : "";
      self->load_failed_ = false;
      self->load_status_ = kStatusUnknown;
      self->pending_tls_status_ = -1;
      break;
    }
    case WEBKIT_LOAD_COMMITTED: {
      self->provisional_ = false;
      const char* uri = webkit_web_view_get_uri(self->view_);
      self->commit(PageDocument::make(uri ? uri : ""));
      self->refused_ = is_refused(self->started_for_, self->committed_->address);
      self->app_.events().forget(self->label_);  // a new document has no listeners yet
      break;
    }
    case WEBKIT_LOAD_FINISHED: {
      self->provisional_ = false;
      NavigationCompleted outcome{!self->load_failed_, self->load_failed_ ? self->load_status_ : 0};
      // An error answer shown as the server wrote it (the web view's own error page is on).
      if (!self->load_failed_ && self->http_error_) outcome = {false, *self->http_error_};
      if (!self->load_failed_ && self->refused_) outcome = {false, kStatusUnknown};
      self->refused_ = false;
      self->load_failed_ = false;
      self->http_error_.reset();
      self->report_navigation(outcome);
      break;
    }
    default:
      break;
  }
}

void GtkShellWebView::report_navigation(const NavigationCompleted& outcome) {
  auto keep = shared_from_this();
  // Handlers may add handlers or navigate; iterate over a copy.
  auto handlers = completed_handlers_;
  for (auto& handler : handlers) {
    if (!alive_) break;
    handler(*this, outcome);
  }
}

// WebKit shows an error answer like any page; WebView2 counts it as a failed navigation. Where
// the web view's own error page is off (an error page of the application's own takes its place),
// the answer is not shown at all.
gboolean GtkShellWebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) return FALSE;
  const int status = static_cast<int>(webkit_uri_response_get_status_code(
      webkit_response_policy_decision_get_response(response_decision)));
  if (!is_http_error(status)) return FALSE;
  self->http_error_ = http_error_status(status);
  if (self->builtin_error_page_) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A web process that ended on its own (a crash, or out of memory) leaves the view on its last
// picture. The view loads its document again; a second end within kCrashWindow is reported as a
// failed navigation (status 0), so that a window with an error page of its own shows it rather
// than reloading for ever.
void GtkShellWebView::on_web_process_terminated(WebKitWebView*,
                                                WebKitWebProcessTerminationReason reason,
                                                gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || !self->alive_) return;
  const auto now = std::chrono::steady_clock::now();
  const bool again = self->last_crash_ && now - *self->last_crash_ < kCrashWindow;
  self->last_crash_ = now;
  self->provisional_ = false;
  const bool reloadable =
      self->committed_ && self->committed_->url && self->committed_->url->scheme() != "about";
  if (!again && reloadable) {
    self->load_now(self->committed_->address);
    return;
  }
  self->report_navigation(NavigationCompleted{false, kStatusUnknown});
}

gboolean GtkShellWebView::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                                         gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  self->provisional_ = false;  // the view stays on the document it had
  self->load_failed_ = true;
  self->load_status_ = self->http_error_                ? *self->http_error_
                       : self->pending_tls_status_ >= 0 ? self->pending_tls_status_
                                                        : web_error_status(error);
  self->pending_tls_status_ = -1;
  return self->builtin_error_page_ ? FALSE : TRUE;
}

gboolean GtkShellWebView::on_tls_failed(WebKitWebView*, gchar*, GTlsCertificate*,
                                        GTlsCertificateFlags errors, gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  self->pending_tls_status_ = tls_error_status(errors);
  self->load_failed_ = true;
  self->load_status_ = self->pending_tls_status_;
  // "load-failed" normally follows and keeps this status.
  return FALSE;
}

}  // namespace orvik::shell::gtk
