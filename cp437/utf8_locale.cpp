#include "utf8_locale.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "ascii.h"

namespace tipview {

bool LocaleIsUtf8() {
  // The locale the environment names for characters, in the order setlocale weighs them;
  // only its codeset matters, so the locale itself is never loaded.
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  const char* dot = name ? std::strchr(name, '.') : nullptr;
  if (dot == nullptr) return false;
  // "UTF-8", "utf8", "UTF_8": letters and digits alone, in either case, up to a modifier.
  std::string codeset;
  for (const char* at = dot + 1; *at != '\0' && *at != '@'; ++at)
    if (AsciiIsAlphanumeric(*at)) codeset += AsciiLower(*at);
  return codeset == "utf8";
}

}  // namespace tipview
