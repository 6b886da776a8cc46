#include "language/language.h"

namespace language {

const EntryLayout& EntryInfo(int entry) {
  static const EntryLayout none{0, 0, {}, 0, 0};
  (void)entry;
  return none;
}

}  // namespace language
