// Small text, number and path operations shared by the editors.
#include <cstdint>

#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace screen {
namespace {

constexpr std::size_t kDirMax = 67;
constexpr std::size_t kNameMax = 8;
// Counts the dot, so ".CFG" just fits.
constexpr std::size_t kExtMax = 4;

// Gives -1 for anything that is no hex digit, which StrToInt takes as a malformed number.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Only whether a first match exists matters, so the record is closed on both outcomes and dropped.
bool FindAny(std::string_view pattern, uint8_t attrMask) {
  platform::dos::SearchRec rec;
  bool found = platform::dos::FindFirst(pattern, attrMask, rec);
  platform::dos::FindClose(rec);
  return found;
}

}  // namespace

uint8_t UpCaseChar(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  switch (c) {
    case 132: return 142;  // a umlaut
    case 148: return 153;  // o umlaut
    case 129: return 154;  // u umlaut
    default: return c;
  }
}

ShortString UpCaseStr(std::string_view s) {
  ShortString out(s);
  for (char& ch : out) ch = static_cast<char>(UpCaseChar(static_cast<uint8_t>(ch)));
  return out;
}

void ScrollUp(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t lines,
              uint8_t attr) {
  platform::ScrollWindowUp(left, top, right, bottom, lines, attr);
}

void ScrollDown(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t lines,
                uint8_t attr) {
  platform::ScrollWindowDown(left, top, right, bottom, lines, attr);
}

ShortString StripBackslash(std::string_view path) {
  // Takes off one backslash at most, so "C:\" becomes "C:".
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return ShortString(path);
}

ShortString AddBackslash(std::string_view path) {
  ShortString out(path);
  // An empty path becomes "\", the root, rather than staying empty.
  if (out.empty() || out.back() != '\\') out.push_back('\\');
  return out;
}

bool FileExists(std::string_view name) {
  return FindAny(name, platform::dos::kArchive);
}

bool DirExists(std::string_view path) {
  ShortString pattern(path);
  // Expects a path without a closing backslash, as StripBackslash returns it: "C:\DOS" is searched
  // as "C:\DOS\*.*".
  pattern += "\\*.*";
  return FindAny(pattern, platform::dos::kAnyFile);
}

// "C:\DOOR\TOLVER.CFG" gives "C:\DOOR\", "TOLVER" and ".CFG". The dot is looked for only behind
// the last backslash or colon, so dots in directory names do not count, and the first one there
// starts the extension. Parts that are too long are cut silently.
void SplitPath(std::string_view path, ShortString& dir, ShortString& name, ShortString& ext) {
  std::size_t dirEnd = path.find_last_of("\\:");
  dirEnd = dirEnd == std::string_view::npos ? 0 : dirEnd + 1;
  std::size_t dot = path.find('.', dirEnd);
  if (dot == std::string_view::npos) dot = path.size();
  dir = ShortString(path.substr(0, std::min(dirEnd, kDirMax)));
  name = ShortString(path.substr(dirEnd, std::min(dot - dirEnd, kNameMax)));
  ext = ShortString(path.substr(dot, kExtMax));
}

ShortString IntToStr(int32_t n) { return std::to_string(n); }

// Takes leading spaces, a sign and "$" for hex, in that order: "-$10" gives -16. Malformed or
// out-of-range text gives 0, which callers cannot tell from a real zero; a trailing space is
// malformed too.
int32_t StrToInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == s.size()) return 0;  // no digits at all
  // The magnitude may reach 2^31 for the most negative number; anything
  // beyond that is out of range however many digits follow.
  constexpr int64_t kLimit = int64_t{1} << 31;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    int digit = base == 16 ? HexValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (digit < 0) return 0;
    value = value * base + digit;
    // Testing after each digit keeps value at 2^31 or less before the next multiplication, so the
    // 64-bit sum cannot overflow.
    if (value > kLimit) return 0;
  }
  if (negative) return static_cast<int32_t>(-value);
  if (value > kLimit - 1) return 0;
  return static_cast<int32_t>(value);
}

// A number outside 0 to max becomes 0 and is not clamped: with max 100, "101" gives 0.
int32_t StrToIntMax(std::string_view s, uint16_t max) {
  int32_t n = StrToInt(s);
  return n >= 0 && n <= max ? n : 0;
}

}  // namespace screen
