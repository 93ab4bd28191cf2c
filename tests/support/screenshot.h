// Screenshots of the harness's virtual screen, kept as test artefacts.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvik::e2e {

// Saves the whole screen (ImageMagick `import -window root`) as a PNG in the artefacts folder,
// named after the running test ("Suite.Test[-label].png"), and returns its path.
std::expected<std::filesystem::path, std::string> take_screenshot(std::string_view label = {});

// Saves the screen as ARTEFACTS/<file_stem>.png (for callers that already know the name).
std::expected<std::filesystem::path, std::string> save_screenshot(std::string_view file_stem);

// The running test's name as "Suite.Test", with characters unsafe in file names replaced.
std::string current_test_name();
std::string test_file_name(std::string_view suite, std::string_view test);

}  // namespace orvik::e2e
