// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/pacing.h"

#include <algorithm>

namespace terminal {

void FramePacer::Asked(long long now, bool status) {
  if (askedAt_ < 0) askedAt_ = now;
  if (!status) return;
  ++statusSent_;
  askedLastAt_ = now;
  requests_.push_back({now, bytesSent_, Backlog(now)});
}

double FramePacer::Backlog(long long now) {
  if (now > backlogAt_) {
    backlog_ = std::max(0.0, backlog_ - rate_ * static_cast<double>(now - backlogAt_));
    backlogAt_ = now;
  }
  return backlog_;
}

bool FramePacer::FrameSent(std::size_t bytes, long long now, long queued) {
  if (askedAt_ < 0) askedAt_ = now;
  double backlog = Backlog(now) + static_cast<double>(bytes);
  backlog_ = backlog;
  bytesSent_ += static_cast<long long>(bytes);
  if (state_ == State::kSilent || bytes < kPacedFrameBytes) return false;
  bool ask;
  if (!measured_) {
    // One question at a time until an answer tells how fast the terminal is.
    ask = statusAnswered_ >= statusSent_;
  } else {
    ask = lastSlow_ || queued > 0 || backlog > provenBytes_ || now - askedLastAt_ >= kRecheckMs;
  }
  if (!ask) return false;
  frameStatus_ = ++statusSent_;
  frameAt_ = now;
  askedLastAt_ = now;
  requests_.push_back({now, bytesSent_, backlog});
  return true;
}

// Answers come in the order of the requests; one more than was asked for
// (from before the terminal was given back) is not counted. A quick
// answer shows that the terminal took all output up to its request in
// that time: what was on its way then at least at that rate.
void FramePacer::StatusAnswered(long long now) {
  statusAnswered_ = std::min(statusAnswered_ + 1, statusSent_);
  Answered();
  if (requests_.empty()) return;
  Request r = requests_.front();
  requests_.pop_front();
  long long took = now - r.at;
  measured_ = true;
  lastSlow_ = took > kQuickAnswerMs;
  if (!lastSlow_) {
    provenBytes_ = std::max(provenBytes_, r.backlog);
    rate_ = std::max(rate_, r.backlog / static_cast<double>(std::max(1LL, took)));
  }
  // What went out after the request may still be on its way.
  Backlog(now);
  backlog_ = std::min(backlog_, static_cast<double>(bytesSent_ - r.bytesBefore));
}

// A late answer still shows a terminal that answers, over a slow link.
void FramePacer::Answered() { state_ = State::kAnswers; }

void FramePacer::Update(long long now) {
  if (state_ == State::kUnknown && askedAt_ >= 0 && now - askedAt_ >= kFirstAnswerMs) {
    state_ = State::kSilent;
  }
}

// Until the terminal has answered once nothing is held: a terminal that
// may never answer does not keep the keys typed meanwhile from the screen.
bool FramePacer::MayShow(long long now) {
  Update(now);
  if (state_ != State::kAnswers || statusAnswered_ >= frameStatus_) return true;
  return now - frameAt_ >= kAnswerOverdueMs;
}

int FramePacer::HeldMs(long long now) {
  if (MayShow(now)) return 0;
  return static_cast<int>(std::max(1LL, frameAt_ + kAnswerOverdueMs - now));
}

bool FramePacer::Outstanding() const {
  return state_ == State::kAnswers && statusAnswered_ < statusSent_;
}

void FramePacer::Forget() {
  statusAnswered_ = statusSent_;
  requests_.clear();
  backlog_ = 0;
}

}  // namespace terminal
