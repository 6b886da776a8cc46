// SPDX-License-Identifier: GPL-3.0-or-later
// When frames may go out and when a status request follows them: after a
// paced frame the next waits for the terminal's answer; a terminal is not
// waited for before it has answered once, nor once it was silent at start;
// an overdue answer holds the screen no longer; a terminal that has shown
// it takes output quickly is asked again only when more output is on its
// way than it was seen to take. Times are given, not measured.
#include "terminal/pacing.h"

#include <gtest/gtest.h>

namespace {

using terminal::FramePacer;

// A slow answer (a link that is behind): every paced frame asks, and the
// next waits for its answer.
TEST(FramePacing, TheNextFrameWaitsForTheAnswer) {
  FramePacer pacer;
  pacer.Asked(0, false);
  pacer.Answered();  // the repeat question's reports
  ASSERT_TRUE(pacer.MayShow(10));
  EXPECT_TRUE(pacer.FrameSent(500, 10));
  EXPECT_FALSE(pacer.MayShow(11));
  EXPECT_FALSE(pacer.MayShow(4000));
  EXPECT_TRUE(pacer.Outstanding());
  pacer.StatusAnswered(4001);
  EXPECT_TRUE(pacer.MayShow(4001));
  EXPECT_FALSE(pacer.Outstanding());

  // Two requests out (one overdue): the frame waits for the second answer.
  EXPECT_TRUE(pacer.FrameSent(100, 5000));
  EXPECT_FALSE(pacer.MayShow(9999));
  EXPECT_EQ(pacer.HeldMs(9999), 1);
  EXPECT_TRUE(pacer.MayShow(10000));
  EXPECT_TRUE(pacer.FrameSent(100, 10000));
  pacer.StatusAnswered(10001);
  EXPECT_FALSE(pacer.MayShow(10001));
  pacer.StatusAnswered(10001);
  EXPECT_TRUE(pacer.MayShow(10001));
  // An answer beyond those asked for counts for no later request.
  pacer.StatusAnswered(10001);
  EXPECT_TRUE(pacer.FrameSent(1000, 10002));
  EXPECT_FALSE(pacer.MayShow(10003));
}

TEST(FramePacing, SmallFramesGoWithoutARequest) {
  FramePacer pacer;
  pacer.Asked(0, true);
  pacer.StatusAnswered(50);
  EXPECT_FALSE(pacer.FrameSent(1, 55));
  EXPECT_FALSE(pacer.FrameSent(15, 56));
  EXPECT_TRUE(pacer.MayShow(57));
  EXPECT_TRUE(pacer.FrameSent(16, 58));
  EXPECT_FALSE(pacer.MayShow(59));
}

// Before any answer frames are not held (keys typed at start get their
// frames), and one question is out at a time; silent for the first wait,
// the terminal is asked nothing more; an answer that comes late after all
// (a link with a long round trip) brings the pacing back.
TEST(FramePacing, ATerminalNotYetHeardIsNotWaitedFor) {
  FramePacer pacer;
  pacer.Asked(100, false);
  EXPECT_TRUE(pacer.MayShow(101));
  EXPECT_TRUE(pacer.FrameSent(3000, 101));
  EXPECT_TRUE(pacer.MayShow(200));
  EXPECT_EQ(pacer.HeldMs(200), 0);
  EXPECT_FALSE(pacer.FrameSent(300, 200));
  EXPECT_FALSE(pacer.Outstanding());
  EXPECT_TRUE(pacer.MayShow(500));
  EXPECT_TRUE(pacer.Silent());
  EXPECT_FALSE(pacer.FrameSent(3000, 600));
  EXPECT_TRUE(pacer.MayShow(601));

  pacer.StatusAnswered(700);
  EXPECT_TRUE(pacer.Answers());
  EXPECT_TRUE(pacer.FrameSent(3000, 700));
  EXPECT_FALSE(pacer.MayShow(701));
}

// A quick answer to the first screen's request: frames up to its size go
// without a request as long as the terminal takes them at the rate it
// showed; output still waiting in the terminal device, more output at once
// than it was seen to take, or output faster than that rate asks again,
// and so does output a while after the last question. A slow answer makes
// every frame ask.
TEST(FramePacing, AQuickTerminalIsAskedOnlyWhenOutputPilesUp) {
  FramePacer pacer;
  pacer.Asked(0, false);
  EXPECT_TRUE(pacer.FrameSent(800, 1));
  pacer.Answered();
  pacer.StatusAnswered(2);  // 800 bytes in a millisecond
  for (long long t = 20; t < 2000; t += 20) {
    ASSERT_TRUE(pacer.MayShow(t));
    ASSERT_FALSE(pacer.FrameSent(500, t)) << t;
  }
  EXPECT_FALSE(pacer.Outstanding());
  EXPECT_TRUE(pacer.FrameSent(500, 2001));
  pacer.StatusAnswered(2002);
  EXPECT_TRUE(pacer.FrameSent(500, 2010, 120));
  pacer.StatusAnswered(2011);
  // A larger frame than the terminal was seen to take.
  EXPECT_TRUE(pacer.FrameSent(5000, 2020));
  EXPECT_FALSE(pacer.MayShow(2021));
  pacer.StatusAnswered(2024);  // 5000 bytes in 4 ms: 1250 a millisecond
  EXPECT_FALSE(pacer.FrameSent(5000, 2100));
  // Frames faster than it takes them.
  EXPECT_TRUE(pacer.FrameSent(4000, 2101));
  EXPECT_FALSE(pacer.MayShow(2102));
  pacer.StatusAnswered(2200);  // slow
  EXPECT_TRUE(pacer.MayShow(2200));
  EXPECT_TRUE(pacer.FrameSent(100, 2300));
  pacer.StatusAnswered(2301);  // quick again
  EXPECT_FALSE(pacer.FrameSent(100, 2400));
}

// After the terminal was given back and taken again, answers still out
// hold nothing.
TEST(FramePacing, AnswersOutAreForgottenWhenTheTerminalIsGivenBack) {
  FramePacer pacer;
  pacer.Asked(0, true);
  pacer.StatusAnswered(100);  // slow
  EXPECT_TRUE(pacer.FrameSent(800, 200));
  EXPECT_TRUE(pacer.Outstanding());
  EXPECT_FALSE(pacer.MayShow(300));
  pacer.Forget();
  EXPECT_FALSE(pacer.Outstanding());
  EXPECT_TRUE(pacer.MayShow(301));
}

}  // namespace
