// Parsing of scripted replies from the control API's JSON.
#include "tests/support/stub/reply.h"

namespace orvik::stub {
namespace {

std::expected<std::int64_t, std::string> integer_member(const nlohmann::json& j, const char* key,
                                                        std::int64_t fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_number_integer()) return std::unexpected(std::string(key) + " must be an integer");
  return it->get<std::int64_t>();
}

}  // namespace

std::expected<Reply, std::string> reply_from_json(const nlohmann::json& j) {
  if (!j.is_object()) return std::unexpected("a reply must be a JSON object");
  Reply r;
  auto status = integer_member(j, "status", 200);
  if (!status) return std::unexpected(status.error());
  if (*status < 100 || *status > 999) return std::unexpected("status out of range");
  r.status = static_cast<int>(*status);

  if (auto it = j.find("body"); it != j.end() && !it->is_null())
    r.body = it->is_string() ? it->get<std::string>() : it->dump();
  if (auto it = j.find("content_type"); it != j.end()) {
    if (!it->is_string()) return std::unexpected("content_type must be a string");
    r.content_type = it->get<std::string>();
  }
  if (auto it = j.find("headers"); it != j.end() && !it->is_null()) {
    if (!it->is_object()) return std::unexpected("headers must be an object");
    for (const auto& [name, value] : it->items()) {
      if (value.is_string()) {
        r.headers.emplace_back(name, value.get<std::string>());
      } else if (value.is_array()) {
        for (const auto& v : value) {
          if (!v.is_string()) return std::unexpected("header values must be strings");
          r.headers.emplace_back(name, v.get<std::string>());
        }
      } else {
        return std::unexpected("header values must be strings");
      }
    }
  }
  for (auto [key, field] :
       {std::pair{"delay_ms", &r.delay_ms}, std::pair{"stall_after_bytes", &r.stall_after_bytes},
        std::pair{"stall_ms", &r.stall_ms}}) {
    auto v = integer_member(j, key, *field);
    if (!v) return std::unexpected(v.error());
    *field = *v;
  }
  if (auto it = j.find("drop_after_stall"); it != j.end() && !it->is_null()) {
    if (!it->is_boolean()) return std::unexpected("drop_after_stall must be a boolean");
    r.drop_after_stall = it->get<bool>();
  }
  return r;
}

}  // namespace orvik::stub
