// When a frame may go out to the terminal. After a frame the backend asks
// the terminal for its status (ESC [ 5 n); the answer (ESC [ 0 n) comes
// once the terminal has taken everything before it, so a slow link gets
// the next frame only when it has shown the last one, and what happens
// meanwhile goes out as one frame. A terminal that answers nothing is not
// waited for once it has had a short while to answer the first question.
// Pure: times are milliseconds of a monotonic clock, passed in.
#pragma once

#include <cstddef>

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

class FramePacer {
 public:
  // The terminal was asked something at start (its cursor position or its
  // status); `status`: a status request, whose answer is counted.
  void Asked(long long now, bool status);
  // A frame of `bytes` goes out now. True when a status request is to
  // follow it in the same write.
  bool FrameSent(std::size_t bytes, long long now);
  // The terminal answered a status request, or another question.
  void StatusAnswered();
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
  State state_ = State::kUnknown;
  long long askedAt_ = -1;
  long statusSent_ = 0;
  long statusAnswered_ = 0;
  long frameStatus_ = 0;  // the request that followed the last paced frame
  long long frameAt_ = 0;
};

}  // namespace terminal
