#include "language/language.h"

namespace language {

std::string LanguageFileName;

void ListLanguageFiles() {}

void LanguageMenu() {}

}  // namespace language
