// Inputs of the page commands other than their JSON arguments: the calling window, the
// application and the update state. Each fails with the shell's own text, naming the input and
// the command, when the call does not carry it.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "platform/shell/api/app.h"
#include "platform/shell/api/invoke.h"
#include "platform/shell/api/window.h"
#include "src/main/update_slot.h"

namespace orvik::desktop {

std::expected<std::shared_ptr<shell::Window>, std::string> calling_window(
    const shell::Invoke& call, std::string_view command);
std::expected<shell::App*, std::string> application(const shell::Invoke& call,
                                                    std::string_view command);
// The managed UpdateSlot, taken under the input name `slot`.
std::expected<std::shared_ptr<UpdateSlot>, std::string> update_slot(const shell::Invoke& call,
                                                                    std::string_view command);

}  // namespace orvik::desktop
