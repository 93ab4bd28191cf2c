// Locale name to Windows LANGID (stub, being written).
#include "platform/os/ui_language.h"

namespace orvik::os {

std::uint16_t ui_language_from_locale(std::string_view) { return 0x0409; }
std::uint16_t user_default_ui_language() { return 0x0409; }

}  // namespace orvik::os
