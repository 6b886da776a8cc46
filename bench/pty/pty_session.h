// One program in an 80 x 25 pseudo-terminal: keys written to it, every
// byte of its answer counted and timed, and the screen decoded with
// libvterm so that the least cost of each answer can be computed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pty/least_cost.h"

struct VTerm;
struct VTermScreen;

namespace bench {

using Clock = std::chrono::steady_clock;

struct SessionOptions {
  std::string program;
  std::vector<std::string> args;
  std::filesystem::path dir;
  // The child gets only PATH, HOME (its directory), LANG=C.UTF-8 and
  // TERM=xterm-256color, and these.
  std::vector<std::pair<std::string, std::string>> env;
  // Puts the terminal in raw mode before the program starts (for a
  // program such as cat that does not do it itself).
  bool rawTerminal = false;
};

// A key as the terminal sends it, in whatever mode the program set
// (cursor keys in normal or application form).
struct Key {
  enum Kind { kChar, kEnter, kEsc, kBackspace, kUp, kDown, kHome, kEnd, kPgUp, kPgDn };
  Kind kind = kChar;
  uint32_t ch = 0;  // kChar: the character (Unicode)
  static Key Char(uint32_t c) { return {kChar, c}; }
};

// What came back for one key (or for the start).
struct Answer {
  long bytes = 0;
  bool any = false;
  double latencyMs = 0;  // from the write to the last byte
};

class PtySession {
 public:
  PtySession();
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool Start(const SessionOptions& options, std::string* error);
  // Reads the first screen: everything until quietMs pass without output.
  Answer ReadStart(int quietMs, int timeoutMs);
  // Writes the key and reads its answer until quietMs pass without output;
  // gives up waiting for a first byte after firstByteMs.
  Answer Exchange(Key key, int quietMs, int firstByteMs);
  // Sends a key without measuring; waits until text shows (or the program
  // ends when text is empty).
  void Send(Key key);
  bool WaitForText(std::string_view text, int timeoutMs);
  bool WaitExit(int timeoutMs);
  Screen Snapshot() const;
  // The bytes of the last answer (or of the start).
  const std::string& LastBytes() const { return lastBytes_; }
  // Text of one row (0-based), for checks.
  std::string RowText(int row) const;
  bool HasText(std::string_view text) const;
  // Ends the program (SIGTERM, then SIGKILL) and reports its peak
  // resident set in KiB.
  long Finish();

 private:
  void Feed(const char* bytes, std::size_t n);
  // Reads what is there; returns the bytes read, -1 at end of output.
  long ReadAvailable();
  // Reads until quietMs pass after the last byte; before the first byte,
  // waits at most firstByteMs.
  Answer ReadAnswer(Clock::time_point from, int quietMs, int firstByteMs);

  friend struct SessionCallbacks;
  ::VTerm* vt_ = nullptr;
  ::VTermScreen* screen_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  Clock::time_point started_;
  Clock::time_point lastRead_;  // when the last read returned bytes
  std::string lastBytes_;
};

}  // namespace bench
