// The Secret Service through libsecret. Every operation opens its own connection to the service
// (a private SecretService, not libsecret's shared one) and runs on a private main context with a
// deadline: so it works from any thread, needs no main loop, leaves nothing subscribed to a
// context that nobody runs, and never blocks its caller for long when the service hangs or is
// missing.
#include "platform/secrets/entry.h"

#include <libsecret/secret.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/glib/glib_ptr.h"
#include "platform/os/glib/async_wait.h"
#include "platform/text/utf8.h"

namespace orvik::secrets {
namespace {

// Long enough for the service to be started on demand by D-Bus activation, short enough that a
// missing or hung service never holds up start-up for long.
constexpr auto kOperationTimeout = std::chrono::seconds(5);

constexpr std::string_view kTimedOut = "the Secret Service did not answer in time";
constexpr std::string_view kNotUtf8Stored = "the stored secret is not valid UTF-8";
constexpr std::string_view kNotUtf8Given = "the secret is not valid UTF-8";
constexpr std::string_view kBadName = "a service or user name must be a non-empty UTF-8 text";

using Deadline = std::chrono::steady_clock::time_point;

// The schema of generic secrets for look-up and deletion: attributes only, and DONT_MATCH_NAME so
// that items stored without a schema name (secret-tool's) or under another one match as well.
const SecretSchema* generic_schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "org.freedesktop.Secret.Generic";
    s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"username", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

// The failure text of a finished operation.
std::string failure_text(const GError* error) {
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return std::string(kTimedOut);
  return std::string("Secret Service: ") + (error != nullptr ? error->message : "unknown failure");
}

// The attribute table for libsecret; it borrows the entry's strings.
class Attributes {
 public:
  Attributes(const std::string& service, const std::string& user)
      : table_(g_hash_table_new(g_str_hash, g_str_equal)) {
    g_hash_table_insert(table_.get(), const_cast<char*>("service"),
                        const_cast<char*>(service.c_str()));
    g_hash_table_insert(table_.get(), const_cast<char*>("username"),
                        const_cast<char*>(user.c_str()));
  }
  GHashTable* get() const { return table_.get(); }

 private:
  glib::UniquePtr<GHashTable, g_hash_table_unref> table_;
};

// One operation's own connection to the service, with an open session (secrets travel encrypted
// on the bus when the service supports it), the entry's attributes and the operation's deadline.
// Its private main context is made first and dropped last, after the service object it serves.
class Connection {
 public:
  static std::expected<std::unique_ptr<Connection>, std::string> open(const std::string& service,
                                                                      const std::string& user) {
    std::unique_ptr<Connection> connection(new Connection(service, user));
    auto result = connection->call([](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
      secret_service_open(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, c, cb, d);
    });
    g_autoptr(GError) error = nullptr;
    connection->service_ =
        glib::GObjectPtr<SecretService>::adopt(secret_service_open_finish(result.get(), &error));
    if (!connection->service_) return std::unexpected(failure_text(error));
    return connection;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  SecretService* service() const { return service_.get(); }
  GHashTable* attributes() const { return attributes_.get(); }

  // Starts one libsecret operation and waits for it until the deadline; the result is for its
  // _finish function.
  template <class Start>
  glib::GObjectPtr<GAsyncResult> call(Start start) const {
    return os::glib::wait_for_async(
        context_, deadline_,
        [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) { start(c, cb, d); });
  }

 private:
  Connection(const std::string& name, const std::string& user)
      : attributes_(name, user), deadline_(std::chrono::steady_clock::now() + kOperationTimeout) {}
  os::glib::PrivateMainContext context_;
  glib::GObjectPtr<SecretService> service_;
  Attributes attributes_;
  Deadline deadline_;
};

}  // namespace

Entry::Entry(std::string service, std::string user)
    : service_(std::move(service)), user_(std::move(user)) {}

std::expected<std::optional<SecretText>, std::string> Entry::read() const {
  auto connection = Connection::open(service_, user_);
  if (!connection) return std::unexpected(connection.error());
  const Connection& c = **connection;
  auto result = c.call([&](GCancellable* cancel, GAsyncReadyCallback cb, gpointer d) {
    secret_service_lookup(c.service(), generic_schema(), c.attributes(), cancel, cb, d);
  });
  g_autoptr(GError) error = nullptr;
  g_autoptr(SecretValue) value = secret_service_lookup_finish(c.service(), result.get(), &error);
  if (error != nullptr) return std::unexpected(failure_text(error));
  if (value == nullptr) return std::optional<SecretText>();
  // The value's own buffer is libsecret's secure memory, cleared when the value is released.
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  std::string_view stored(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0);
  if (!text::utf16_length(stored)) return std::unexpected(std::string(kNotUtf8Stored));
  return std::optional<SecretText>(SecretText(stored));
}

std::expected<void, std::string> Entry::write(std::string_view secret) const {
  auto units = text::utf16_length(secret);
  if (!units) return std::unexpected(std::string(kNotUtf8Given));
  if (*units > kMaxSecretUtf16Units) {
    return std::unexpected("the secret takes " + std::to_string(*units) +
                           " UTF-16 code units; the credential store holds " +
                           std::to_string(kMaxSecretUtf16Units));
  }
  auto connection = Connection::open(service_, user_);
  if (!connection) return std::unexpected(connection.error());
  const Connection& c = **connection;
  // secret_value_new copies the secret into libsecret's secure memory.
  g_autoptr(SecretValue) value =
      secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
  const std::string label = service_ + " (" + user_ + ")";
  // Stored without a schema, like secret-tool does: with one, libsecret adds an "xdg:schema"
  // attribute, and the service replaces only an item whose attributes are exactly the same, so a
  // write would leave an entry that secret-tool stored beside the new one instead of replacing it.
  auto result = c.call([&](GCancellable* cancel, GAsyncReadyCallback cb, gpointer d) {
    secret_service_store(c.service(), nullptr, c.attributes(), SECRET_COLLECTION_DEFAULT,
                         label.c_str(), value, cancel, cb, d);
  });
  g_autoptr(GError) error = nullptr;
  if (!secret_service_store_finish(c.service(), result.get(), &error))
    return std::unexpected(failure_text(error));
  return {};
}

std::expected<void, std::string> Entry::remove() const {
  auto connection = Connection::open(service_, user_);
  if (!connection) return std::unexpected(connection.error());
  const Connection& c = **connection;
  auto result = c.call([&](GCancellable* cancel, GAsyncReadyCallback cb, gpointer d) {
    secret_service_clear(c.service(), generic_schema(), c.attributes(), cancel, cb, d);
  });
  g_autoptr(GError) error = nullptr;
  // FALSE without an error: there was nothing to delete, which is success too.
  secret_service_clear_finish(c.service(), result.get(), &error);
  if (error != nullptr) return std::unexpected(failure_text(error));
  return {};
}

std::expected<Entry, std::string> open_entry(std::string_view service, std::string_view user) {
  for (std::string_view name : {service, user}) {
    if (name.empty() || name.find('\0') != std::string_view::npos || !text::utf16_length(name)) {
      return std::unexpected(std::string(kBadName));
    }
  }
  return Entry(std::string(service), std::string(user));
}

}  // namespace orvik::secrets
