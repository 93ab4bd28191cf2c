// The shell's own commands as permission data.
#include "context/app_manifest.h"

#include <array>

#include "context/permission_builder.h"

namespace orvik::context {
namespace {

// One fixed table of command names feeds both the list the capability grants from and the manifest
// those grants are looked up in, so a name added here reaches both. The size is written out: set
// larger than the list, it would add empty names.
constexpr std::array<std::string_view, 20> kAppCommands = {
    "kavu_devtools",
    "kavu_private_window",
    "kavu_set_options",
    "orvik_app_ready",
    "orvik_gate_open",
    "orvik_gate_show",
    "orvik_open_app_window",
    "orvik_open_window",
    "orvik_signin_forget",
    "orvik_signin_forget_here",
    "orvik_signin_mint",
    "orvik_signin_share",
    "orvik_signin_state",
    "orvik_update_begin",
    "orvik_update_chunk",
    "orvik_update_install",
    "orvik_window_ctl",
    "tts_available",
    "tts_speak",
    "tts_stop",
};

}  // namespace

// The span views an array of static storage, so it stays valid for the whole run.
std::span<const std::string_view> app_commands() { return kAppCommands; }

acl::Manifest make_app_manifest() {
  acl::Manifest manifest;
  for (std::string_view command : kAppCommands) add_command_permissions(manifest, command);
  return manifest;
}

}  // namespace orvik::context
