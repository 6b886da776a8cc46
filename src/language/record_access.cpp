#include "language/language.h"
#include "screen/screen.h"

namespace language {

std::array<uint8_t, kLanguageSize> LanguageRecord{};
std::array<LanguageEntry, kEntryCount + 1> EditTable{};

std::string GetDescription() {
  return screen::GetShortString(LanguageRecord.data() + kDescriptionOffset, kDescriptionMax);
}

void SetDescription(std::string_view text) {
  screen::PutShortString(LanguageRecord.data() + kDescriptionOffset, kDescriptionMax, text);
}

}  // namespace language
