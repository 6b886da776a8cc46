// When frames may go out: after a paced frame the next waits for the
// terminal's status answer; a terminal silent at start is not waited for
// again; an overdue answer holds the screen no longer. Times are given,
// not measured.
#include "terminal/pacing.h"

#include <gtest/gtest.h>

namespace {

using terminal::FramePacer;

TEST(FramePacing, TheNextFrameWaitsForTheAnswer) {
  FramePacer pacer;
  pacer.Asked(0, false);
  pacer.Answered();  // the repeat question's reports
  ASSERT_TRUE(pacer.MayShow(10));
  EXPECT_TRUE(pacer.FrameSent(500, 10));
  EXPECT_FALSE(pacer.MayShow(11));
  EXPECT_FALSE(pacer.MayShow(4000));
  EXPECT_TRUE(pacer.Outstanding());
  pacer.StatusAnswered();
  EXPECT_TRUE(pacer.MayShow(4001));
  EXPECT_FALSE(pacer.Outstanding());

  // Two requests out (one overdue): the frame waits for the second answer.
  EXPECT_TRUE(pacer.FrameSent(100, 5000));
  EXPECT_FALSE(pacer.MayShow(9999));
  EXPECT_EQ(pacer.HeldMs(9999), 1);
  EXPECT_TRUE(pacer.MayShow(10000));
  EXPECT_TRUE(pacer.FrameSent(100, 10000));
  pacer.StatusAnswered();
  EXPECT_FALSE(pacer.MayShow(10001));
  pacer.StatusAnswered();
  EXPECT_TRUE(pacer.MayShow(10001));
  // An answer beyond those asked for counts for no later request.
  pacer.StatusAnswered();
  EXPECT_TRUE(pacer.FrameSent(100, 10002));
  EXPECT_FALSE(pacer.MayShow(10003));
}

TEST(FramePacing, SmallFramesGoWithoutARequest) {
  FramePacer pacer;
  pacer.Asked(0, true);
  pacer.StatusAnswered();
  EXPECT_FALSE(pacer.FrameSent(1, 5));
  EXPECT_FALSE(pacer.FrameSent(15, 6));
  EXPECT_TRUE(pacer.MayShow(7));
  EXPECT_TRUE(pacer.FrameSent(16, 8));
  EXPECT_FALSE(pacer.MayShow(9));
}

// Silent at start: the frame that waits goes when the first question has
// had its time, and later frames ask nothing; an answer that comes late
// after all (a link with a long round trip) brings the pacing back.
TEST(FramePacing, ASilentTerminalIsNotWaitedFor) {
  FramePacer pacer;
  pacer.Asked(100, false);
  EXPECT_TRUE(pacer.MayShow(101));
  EXPECT_TRUE(pacer.FrameSent(3000, 101));
  EXPECT_FALSE(pacer.MayShow(200));
  EXPECT_EQ(pacer.HeldMs(200), 300);
  EXPECT_FALSE(pacer.MayShow(499));
  EXPECT_TRUE(pacer.MayShow(500));
  EXPECT_TRUE(pacer.Silent());
  EXPECT_FALSE(pacer.Outstanding());
  EXPECT_FALSE(pacer.FrameSent(3000, 600));
  EXPECT_TRUE(pacer.MayShow(601));

  pacer.StatusAnswered();
  EXPECT_TRUE(pacer.Answers());
  EXPECT_TRUE(pacer.FrameSent(3000, 700));
  EXPECT_FALSE(pacer.MayShow(701));
}

// Answers that come within the first wait keep the pacing; the status
// request at start is counted like any other.
TEST(FramePacing, AnAnswerInTimeKeepsThePacing) {
  FramePacer pacer;
  pacer.Asked(0, true);
  EXPECT_TRUE(pacer.Outstanding());
  EXPECT_TRUE(pacer.MayShow(1));
  EXPECT_TRUE(pacer.FrameSent(800, 2));
  pacer.StatusAnswered();  // the one at start
  EXPECT_FALSE(pacer.MayShow(300));
  pacer.StatusAnswered();
  EXPECT_TRUE(pacer.MayShow(900));
  EXPECT_TRUE(pacer.Answers());
  // After the terminal was given back and taken again, answers still out
  // hold nothing.
  EXPECT_TRUE(pacer.FrameSent(800, 1000));
  pacer.Forget();
  EXPECT_TRUE(pacer.MayShow(1001));
}

}  // namespace
