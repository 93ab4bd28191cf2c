// The update commands: the page hands the shell an installer in base64 chunks, then asks for
// it to be started. One download at a time, kept in the UpdateSlot, which is part of the
// program's state, empty from the start; every read or change of its fields happens under
// `mutex`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/shell/api/app.h"
#include "platform/shell/api/invoke.h"

namespace orvik::main {

struct UpdateSlot {
  std::mutex mutex;
  // The current download file; absent until the first successful orvik_update_begin.
  std::optional<std::filesystem::path> path;
  // Size the page announced at the start; 0 means not announced.
  std::uint64_t total = 0;
  // Bytes appended since the last orvik_update_begin.
  std::uint64_t received = 0;
};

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
