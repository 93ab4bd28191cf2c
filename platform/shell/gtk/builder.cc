// Start-up of the desktop application on the main thread.
#include "platform/shell/gtk/builder.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <memory>

#include "platform/shell/gtk/shell_app.h"

namespace orvik::shell {

namespace {
constexpr std::string_view kNoDisplayText = "cannot open a display for the windows";
}  // namespace

struct Builder::Parts {
  AppContext context;
  SetupStep setup;
  CommandHandler handler;
  bool ran = false;
};

Builder::Builder(AppContext context) : parts_(std::make_unique<Parts>()) {
  parts_->context = std::move(context);
}
Builder::Builder(Builder&&) noexcept = default;
Builder::~Builder() = default;

Builder& Builder::setup(SetupStep step) {
  parts_->setup = std::move(step);
  return *this;
}

Builder& Builder::command_handler(CommandHandler handler) {
  parts_->handler = std::move(handler);
  return *this;
}

std::expected<int, std::string> Builder::run() {
  if (parts_->ran) return std::unexpected(std::string("the application has already run"));
  parts_->ran = true;
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(std::string(kNoDisplayText));

  // Every thread that could reach the application is joined by its shut_down(), before the
  // application goes at the end of this scope.
  auto app =
      std::make_unique<gtk::ShellApp>(std::move(parts_->context), std::move(parts_->handler));
  app->prepare();
  if (parts_->setup) {
    auto done = parts_->setup(*app);
    if (!done) {
      std::fprintf(stderr, "%.*s%s\n", static_cast<int>(kSetupFailedLead.size()),
                   kSetupFailedLead.data(), done.error().c_str());
      app->shut_down();
      return kSetupFailedStatus;
    }
  }
  return app->run_loop();
}

}  // namespace orvik::shell
