#include "language/language.h"

namespace language {

void DrawEntryEditorFrame() {}

void EditEntries() {}

void EditLanguageFile(std::string_view) {}

}  // namespace language
