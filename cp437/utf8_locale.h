#pragma once

namespace tipview {

// Whether the locale the environment names for characters is UTF-8, which tells whether
// the terminal takes it. Read off LC_ALL, LC_CTYPE and LANG in the order setlocale weighs
// them; only the codeset matters, so no locale is loaded.
bool LocaleIsUtf8();

}  // namespace tipview
