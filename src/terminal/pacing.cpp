#include "terminal/pacing.h"

#include <algorithm>

namespace terminal {

void FramePacer::Asked(long long now, bool status) {
  if (askedAt_ < 0) askedAt_ = now;
  if (status) ++statusSent_;
}

bool FramePacer::FrameSent(std::size_t bytes, long long now) {
  if (askedAt_ < 0) askedAt_ = now;
  if (state_ == State::kSilent || bytes < kPacedFrameBytes) return false;
  frameStatus_ = ++statusSent_;
  frameAt_ = now;
  return true;
}

// Answers come in the order of the requests; one more than was asked for
// (from before the terminal was given back) is not counted.
void FramePacer::StatusAnswered() {
  statusAnswered_ = std::min(statusAnswered_ + 1, statusSent_);
  Answered();
}

// A late answer still shows a terminal that answers, over a slow link.
void FramePacer::Answered() { state_ = State::kAnswers; }

void FramePacer::Update(long long now) {
  if (state_ == State::kUnknown && askedAt_ >= 0 && now - askedAt_ >= kFirstAnswerMs) {
    state_ = State::kSilent;
  }
}

bool FramePacer::MayShow(long long now) {
  Update(now);
  if (state_ == State::kSilent || statusAnswered_ >= frameStatus_) return true;
  return state_ == State::kAnswers && now - frameAt_ >= kAnswerOverdueMs;
}

int FramePacer::HeldMs(long long now) {
  if (MayShow(now)) return 0;
  long long until = state_ == State::kUnknown ? askedAt_ + kFirstAnswerMs : frameAt_ + kAnswerOverdueMs;
  return static_cast<int>(std::max(1LL, until - now));
}

bool FramePacer::Outstanding() const { return state_ != State::kSilent && statusAnswered_ < statusSent_; }

void FramePacer::Forget() { statusAnswered_ = statusSent_; }

}  // namespace terminal
