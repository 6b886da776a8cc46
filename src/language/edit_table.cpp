#include "language/language.h"

namespace language {

void BuildDefaultTexts() {}
void CopyDefaultTexts() {}
void RecordToEditTable() {}
void EditTableToRecord() {}

}  // namespace language
