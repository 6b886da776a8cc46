// DOS file services on a Linux file system (first cut: every call fails).
#include "platform/dos.h"

namespace platform::dos {

bool ResolveName(std::string_view, std::string&) { return false; }
bool FindFirst(std::string_view, uint8_t, SearchRec& rec) {
  rec = SearchRec{};
  return false;
}
bool FindNext(SearchRec&) { return false; }
void FindClose(SearchRec& rec) { rec = SearchRec{}; }
void Assign(File& f, std::string_view dosName) {
  f = File{};
  f.name = std::string(dosName);
}
bool Reset(File&, std::size_t) { return false; }
bool ReadRecord(File&, uint8_t*) { return false; }
bool SaveWhole(File&, const uint8_t*, std::size_t) { return false; }
bool Close(File&) { return false; }
bool IsOpen(const File& f) { return f.fd >= 0; }

}  // namespace platform::dos
