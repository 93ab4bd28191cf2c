// Start-up of the desktop application on the main thread.
#include "platform/shell/gtk/builder.h"

#include <gtk/gtk.h>

#include <cstdio>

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

  // The application lives until the process ends: worker threads may still hold it.
  auto* app = new gtk::ShellApp(std::move(parts_->context), std::move(parts_->handler));
  app->prepare();
  if (parts_->setup) {
    auto done = parts_->setup(*app);
    if (!done) {
      std::fprintf(stderr, "%.*s%s\n", static_cast<int>(kSetupFailedLead.size()),
                   kSetupFailedLead.data(), done.error().c_str());
      app->main_thread().end();
      app->cleanup_before_exit();
      return kSetupFailedStatus;
    }
  }
  return app->run_loop();
}

}  // namespace orvik::shell
