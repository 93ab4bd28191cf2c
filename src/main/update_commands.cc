// orvik_update_begin, orvik_update_chunk and orvik_update_install.
#include "src/main/update_commands.h"

#include "platform/text/utf8.h"
#include "src/main/base64.h"
#include "src/main/download_file.h"
#include "src/main/installer_name.h"
#include "src/main/installer_start.h"
#include "src/main/update_progress.h"

namespace orvik::main {
namespace {

// The path as text for the page; bytes that are not UTF-8 become U+FFFD.
shell::Json path_text(const std::filesystem::path& path) {
  return shell::Json(text::valid_utf8(path.native()));
}

}  // namespace

// The slot is changed only after the file exists, so a failure in any earlier step leaves the
// previous download's state in place. A successful call replaces that state and restarts the count
// at 0.
shell::CommandResult orvik_update_begin(UpdateSlot& slot, std::string_view filename,
                                        std::optional<std::uint64_t> total) {
  const auto name = installer_file_name(filename);
  if (!name) return std::unexpected(name.error());
  const auto dir = prepare_download_dir();
  if (!dir) return std::unexpected(dir.error());
  const std::filesystem::path path = *dir / *name;
  if (auto created = create_empty_file(path); !created) return std::unexpected(created.error());
  {
    std::lock_guard lock(slot.mutex);
    slot.path = path;
    // Zero stands for an unannounced size, and orvik_update_install then skips its comparison with
    // the total.
    slot.total = total.value_or(0);
    slot.received = 0;
  }
  return path_text(path);
}

shell::CommandResult orvik_update_chunk(shell::App& app, UpdateSlot& slot, std::string_view data) {
  // Kept from chunk to chunk: a download is megabytes in a row of chunks of the same size.
  thread_local std::vector<std::uint8_t> decoded;
  // Decoding comes before the lock and the file, so a malformed chunk changes neither the file nor
  // the count.
  if (!decode_base64_into(data, decoded)) return std::unexpected(std::string(kBadBase64));

  UpdateProgress progress;
  {
    // Held across both the append and the count, so that chunks arriving together cannot
    // interleave between the two.
    std::lock_guard lock(slot.mutex);
    if (!slot.path) return std::unexpected(std::string(kNoDownloadInProgress));
    if (auto appended = append_to_file(*slot.path, decoded); !appended)
      return std::unexpected(appended.error());
    // Counted in decoded bytes, and only after the append succeeded, because the install step
    // compares this number with the file's size.
    slot.received += decoded.size();
    progress.received = slot.received;
    progress.total = slot.total;
  }
  // Works on the copied numbers after the lock is released, so the event and the returned count
  // describe the same chunk.
  progress.percent = update_percent(progress.received, progress.total);
  app.emit(kUpdateProgressEvent, update_progress_json(progress));
  return shell::Json(progress.received);
}

shell::CommandResult orvik_update_install(shell::App& app, UpdateSlot& slot) {
  std::filesystem::path path;
  std::uint64_t total = 0, received = 0;
  {
    std::lock_guard lock(slot.mutex);
    if (!slot.path) return std::unexpected(std::string(kNoDownloadInProgress));
    path = *slot.path;
    total = slot.total;
    received = slot.received;
  }
  const auto size = file_size_of(path);
  // The file on disk must hold exactly the bytes counted, and at least one.
  if (!size || *size == 0 || *size != received)
    return std::unexpected(std::string(kIncompleteDownload));
  // Catches a download that stopped early: 900 bytes written and counted pass the test above but
  // fail here against an announced 1000.
  if (total != 0 && total != received) return std::unexpected(std::string(kSizeMismatch));
  if (auto started = start_installer(app.processes(), path); !started)
    return std::unexpected(std::string(kFailedToStartInstaller) + started.error());
  // Reached only once the installer has started; a failed start returns earlier and leaves the
  // slot as it was.
  start_installer_exit_timer(app);
  return path_text(path);
}

}  // namespace orvik::main
