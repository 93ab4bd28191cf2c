// The update commands: the page hands the shell an installer in base64 chunks, then asks for
// it to be started. One download at a time, kept in the UpdateSlot.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/shell/api/app.h"
#include "platform/shell/api/invoke.h"
#include "src/main/update_slot.h"

namespace orvik::main {

inline constexpr std::string_view kBadBase64 = "bad base64";
inline constexpr std::string_view kNoDownloadInProgress = "no download in progress";
inline constexpr std::string_view kIncompleteDownload = "incomplete download";
inline constexpr std::string_view kSizeMismatch = "size mismatch";

// Creates (or empties) the download file and makes it the current download. Answers its path.
shell::CommandResult orvik_update_begin(UpdateSlot& slot, std::string_view filename,
                                        std::optional<std::uint64_t> total);
// Appends one decoded chunk, emits the progress event, answers the bytes received so far.
shell::CommandResult orvik_update_chunk(shell::App& app, UpdateSlot& slot, std::string_view data);
// Checks the download, starts the installer and the exit timer. Answers the installer's path.
shell::CommandResult orvik_update_install(shell::App& app, UpdateSlot& slot);

}  // namespace orvik::main
