// SPDX-License-Identifier: GPL-3.0-or-later
// The character set chosen from the locale and the environment.
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "terminal/charset.h"
#include "terminal/description.h"

namespace terminal {

namespace {

// Whether the locale asked for by the environment (LC_ALL, LC_CTYPE,
// LANG, the first that is set) is named as one of UTF-8.
bool NamesUtf8Locale() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = std::getenv(variable);
    if (name != nullptr && *name != '\0') break;
    name = nullptr;
  }
  if (name == nullptr) return false;
  std::string lower;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p != '-') lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
  }
  return lower.find("utf8") != std::string::npos;
}

}  // namespace

bool CharsetFromEnvironment(const char* type, bool builtIn, CharsetInUse& use) {
  const char* setting = std::getenv("RERARIZE_CHARSET");
  std::string codeset = "UTF-8";
  if (setlocale(LC_CTYPE, "") != nullptr) {
    codeset = nl_langinfo(CODESET);
  } else if (!NamesUtf8Locale()) {
    // A locale that is not installed: its name still tells the codeset
    // the terminal was set up for; without one, the C library's ASCII.
    codeset = nl_langinfo(CODESET);
  }
  use = CharsetInUse{};
  if (!ChooseCharset(setting, type, codeset, use.charset)) return false;
  if (use.charset == Charset::kUtf8) {
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 &&
        setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
      setlocale(LC_CTYPE, "C.utf8");
    }
    return true;
  }
  use.typed = TypedCharset::kOneByte;
  if (use.charset == Charset::kCp437) {
    for (int i = 0; i < 128; ++i) use.typedCodes[i] = static_cast<uint8_t>(0x80 + i);
    use.glyphBytes = GlyphBytesOf(Charset::kCp437, {}, {});
    return true;
  }
  // Typed UTF-8 still arrives where the locale knows only ASCII.
  if (codeset == "ANSI_X3.4-1968") {
    use.typed = TypedCharset::kUtf8Only;
  } else {
    use.typedCodes = TypedCodesOf(codeset);
  }
  const char* acsc = builtIn ? nullptr : Capability("acsc");
  bool alternate = acsc != nullptr && Capability("smacs") != nullptr;
  use.glyphBytes = GlyphBytesOf(Charset::kLocale, codeset, alternate ? acsc : "");
  return true;
}

}  // namespace terminal
