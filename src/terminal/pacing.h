// SPDX-License-Identifier: GPL-3.0-or-later
// When a frame may go out to the terminal, and when it is worth asking the
// terminal for its status (ESC [ 5 n) after it. The answer (ESC [ 0 n)
// comes once the terminal has taken everything before it; while it is out,
// the next frame waits, so a slow link gets the next frame only when it
// has shown the last one, and what happens meanwhile goes out as one
// frame. The question costs bytes, so it is asked only where its answer
// can hold a frame back: while the terminal has not yet shown how fast it
// takes output, after an answer that was slow, while output of earlier
// frames still waits in the terminal device, once the output since the
// last answer passes what the terminal has shown it takes quickly (at the
// rate it took it then), and, should the link have become slower since,
// once a while has passed since the last question. A terminal that answers
// nothing is not waited for, and frames are not held before it has
// answered once.
// Pure: times are milliseconds of a monotonic clock, passed in.
#pragma once

#include <cstddef>
#include <deque>

namespace terminal {

// The status request that follows a paced frame.
inline constexpr char kStatusRequest[] = "\x1b[5n";

// How long the first question (at start) may take before the terminal is
// taken as one that does not answer, for the rest of the run.
constexpr int kFirstAnswerMs = 400;
// How long a terminal that answers may keep the next frame waiting: an
// answer lost on the way does not stop the screen for good.
constexpr int kAnswerOverdueMs = 5000;
// Smaller frames (a typed character, a cursor move) go out without a
// request, which would cost more than a quarter of them; they cannot hold
// up a link for long.
constexpr std::size_t kPacedFrameBytes = 16;
// An answer within this time shows a terminal that keeps up with what it
// was sent; a later one, a link that is behind.
constexpr int kQuickAnswerMs = 30;
// How long output goes without a question at most, so that a link that
// became slower is noticed.
constexpr int kRecheckMs = 2000;

class FramePacer {
 public:
  // The terminal was asked something at start (its cursor position or its
  // status); `status`: a status request, whose answer is counted.
  void Asked(long long now, bool status);
  // A frame of `bytes` goes out now, `queued` bytes of earlier output still
  // waiting in the terminal device. True when a status request is to
  // follow it in the same write.
  bool FrameSent(std::size_t bytes, long long now, long queued = 0);
  // The terminal answered a status request, or another question.
  void StatusAnswered(long long now);
  void Answered();
  // Takes the time into account: a terminal that let the first question
  // go unanswered for kFirstAnswerMs is taken as silent.
  void Update(long long now);
  // Whether a frame may go out now.
  bool MayShow(long long now);
  // Milliseconds until a held frame may go out without an answer.
  int HeldMs(long long now);
  // Whether answers are still on their way (not from a silent terminal).
  bool Outstanding() const;
  bool Silent() const { return state_ == State::kSilent; }
  bool Answers() const { return state_ == State::kAnswers; }
  // The terminal was given back: answers still out are not waited for.
  void Forget();

 private:
  enum class State { kUnknown, kAnswers, kSilent };
  // A status request on its way: when it went, the output before it, and
  // how much of that the terminal may not have taken yet.
  struct Request {
    long long at;
    long long bytesBefore;
    double backlog;
  };
  // The output that the terminal may still be taking, after what the
  // rate it has shown takes away since the last look.
  double Backlog(long long now);

  State state_ = State::kUnknown;
  long long askedAt_ = -1;
  long statusSent_ = 0;
  long statusAnswered_ = 0;
  long frameStatus_ = 0;  // the request that followed the last paced frame
  long long frameAt_ = 0;
  std::deque<Request> requests_;
  long long bytesSent_ = 0;    // all frames' bytes so far
  long long askedLastAt_ = 0;  // when the last status request went
  bool measured_ = false;      // an answer has shown how fast the terminal takes output
  bool lastSlow_ = false;      // the last answer came late
  double provenBytes_ = 0;     // the most output on its way that a quick answer covered
  double rate_ = 0;            // the most bytes per millisecond the terminal was seen to take
  double backlog_ = 0;
  long long backlogAt_ = 0;
};

}  // namespace terminal
