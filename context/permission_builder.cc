// Permission records of single commands.
#include "context/permission_builder.h"

#include <algorithm>

namespace orvik::context {

// Derives a command's permission identifiers and records by one naming rule, so that grants and
// manifest entries built separately still meet on the same string.
std::string permission_identifier(std::string_view prefix, std::string_view command) {
  std::string id(prefix);
  id += command;
  // Starts past the prefix, so only the command's part is rewritten.
  std::replace(id.begin() + static_cast<std::ptrdiff_t>(prefix.size()), id.end(), '_', '-');
  return id;
}

acl::Permission allow_permission(std::string_view command) {
  acl::Permission p;
  p.identifier = permission_identifier(kAllowPrefix, command);
  p.commands_allow.emplace_back(command);
  return p;
}

acl::Permission deny_permission(std::string_view command) {
  acl::Permission p;
  p.identifier = permission_identifier(kDenyPrefix, command);
  p.commands_deny.emplace_back(command);
  return p;
}

void add_command_permissions(acl::Manifest& manifest, std::string_view command) {
  // Initializer-list elements are const, so the loop takes copies that it may move from.
  for (acl::Permission p : {allow_permission(command), deny_permission(command)}) {
    std::string id = p.identifier;
    // emplace keeps an existing entry, so adding a command twice changes nothing.
    manifest.permissions.emplace(std::move(id), std::move(p));
  }
}

}  // namespace orvik::context
