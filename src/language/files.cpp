#include "language/language.h"

namespace language {

bool CreateLanguageFile(std::string_view, std::string_view) { return false; }
bool LoadLanguageFile(std::string_view) { return false; }
bool SaveLanguageFile() { return false; }
bool CloseLanguageFile() { return false; }

}  // namespace language
