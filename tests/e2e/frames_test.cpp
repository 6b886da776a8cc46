// SPDX-License-Identifier: GPL-3.0-or-later
// Frames on their way to the terminal, through the driver program
// (driver/terminal_driver.cpp) and the built rerarize: keys that are
// waiting get no frames of their own, a frame waits for the terminal's
// answer to the status request after the last one, and a terminal that
// answers nothing is not waited for. Frames are counted by their status
// requests (ESC [ 5 n), one after each frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "driver_session.h"
#include "support/pty/leaving.h"
#include "support/pty/pty_program.h"

namespace {

using namespace driver;
using pty::Key;

constexpr std::string_view kStatusRequest = "\x1b[5n";

std::size_t Requests(const PtyProgram& p, std::size_t from = 0) {
  std::size_t n = 0;
  for (std::size_t at = p.Output().find(kStatusRequest, from); at != std::string::npos;
       at = p.Output().find(kStatusRequest, at + 1)) {
    ++n;
  }
  return n;
}

// The driver's first screen, with every answer to the start's questions
// read by it.
#define START_DRIVER_SETTLED(p, options)                                 \
  do {                                                                   \
    START_DRIVER(p, options);                                            \
    ASSERT_TRUE((p).WaitStable());                                       \
    ASSERT_TRUE((p).WaitUntil([&] { return (p).InputPending() == 0; })); \
  } while (0)

Options Driver(int answerDelayMs = 0) {
  Options o = driver::DriverOptions();
  o.answerDelayMs = answerDelayMs;
  return o;
}

// Keys that come in one write are all read before anything is drawn: the
// screen after the last one goes out, not one per key. Each key changes
// the status row and scrolls the key log, so a frame of many keys costs
// about what the frame of one does.
TEST(FramesE2E, KeysInOneWriteGetOneFrame) {
  for (int count : {10, 60, 200}) {
    SCOPED_TRACE(std::to_string(count) + " keys");
    PtyProgram p;
    START_DRIVER_SETTLED(p, Driver());
    std::size_t mark = p.Output().size();
    p.Send("y");
    ASSERT_TRUE(p.WaitForText("keys=1 last=c121")) << p.ScreenText();
    ASSERT_TRUE(p.WaitStable());
    const std::size_t one = p.Output().size() - mark;
    mark = p.Output().size();
    p.SendBurst(Key::Char('z'), count);
    const std::string last = "keys=" + std::to_string(count + 1) + " last=c122";
    ASSERT_TRUE(p.WaitForText(last)) << p.ScreenText();
    ASSERT_TRUE(p.WaitStable());
    // A read may end inside the burst: one frame more at most.
    EXPECT_LE(Requests(p, mark), 2u);
    EXPECT_LE(p.Output().size() - mark, 2 * one + 16) << "one key's frame: " << one << " bytes";
    EXPECT_TRUE(p.HasText(std::to_string(count + 1) + ": c122"));
    EXPECT_TRUE(p.HasText(std::to_string(count - 2) + ": c122"));
  }
}

// A terminal whose answers come late (a link that is behind) is asked
// after every frame. While it has not answered for the last frame, keys
// change the screen in memory only; the answer lets one frame go with all
// of them, and with the bells they rang (once).
TEST(FramesE2E, AFrameWaitsForTheAnswerToTheLast) {
  PtyProgram p;
  START_DRIVER_SETTLED(p, Driver(50));
  p.HoldAnswers(true);
  p.Send("z");
  ASSERT_TRUE(p.WaitForText("keys=1 last=c122")) << p.ScreenText();
  const std::size_t asked = Requests(p);
  for (const char* key : {"a", "\x07", "b", "\x07", "c"}) p.Send(key);
  ASSERT_TRUE(p.WaitUntil([&] { return p.InputPending() == 0; }));
  ASSERT_TRUE(p.WaitStable());
  EXPECT_TRUE(p.HasText("keys=1 last=c122")) << p.ScreenText();
  EXPECT_EQ(Requests(p), asked);
  EXPECT_EQ(p.Bells(), 0);

  p.HoldAnswers(false);
  ASSERT_TRUE(p.WaitForText("keys=6 last=c99")) << p.ScreenText();
  ASSERT_TRUE(p.WaitStable());
  EXPECT_EQ(Requests(p), asked + 1);
  EXPECT_EQ(p.Bells(), 1);
  for (const char* line : {"3: c7", "4: c98", "5: c7", "6: c99"}) {
    EXPECT_TRUE(p.HasText(line)) << line << "\n" << p.ScreenText();
  }
  // Small frames (a status row that changes by one character) go out
  // without a request, and are not held.
  p.HoldAnswers(true);
  p.Send("\x0e");  // changes nothing the driver shows but the key count
  ASSERT_TRUE(p.WaitForText("keys=7 last=c14")) << p.ScreenText();
}

// A terminal that answers nothing: the first screen is there at once, the
// keys typed meanwhile act, the desktop's shade follows without repeats
// once the wait for the answers is over, and once it had its chance to
// answer no frame asks or waits any more.
TEST(FramesE2E, ATerminalThatNeverAnswersIsNotWaitedFor) {
  PtyProgram p;
  Options o;
  o.answerDelayMs = pty::kNeverAnswer;
  ASSERT_TRUE(p.Start(o)) << p.Error();
  p.Send(" ");  // typed before the first screen: creates TOLVER.CFG
  ASSERT_TRUE(p.WaitForText("[1] General Config")) << p.ScreenText();
  EXPECT_TRUE(p.FileExists("TOLVER.CFG"));
  ASSERT_TRUE(p.WaitUntil([&] { return p.Cell(1, 2).glyph == "▒"; })) << p.ScreenText();
  // Without an answer to the repeat question no glyph is repeated; the
  // shade goes out in one byte a glyph, as the alternate set's checkerboard.
  EXPECT_FALSE(std::regex_search(p.Output(), std::regex("\xE2\x96\x92\x1b\\[[0-9]+b")));
  EXPECT_NE(p.Output().find("\x1b(0" + std::string(18, 'a')), std::string::npos);
  EXPECT_EQ(p.Output().find("\u2592\u2592"), std::string::npos);
  ASSERT_TRUE(p.WaitStable());
  const std::size_t mark = p.Output().size();
  for (const char* key : {"1", "\x1b[B", "\x1b[B"}) {
    p.Send(key);
    ASSERT_TRUE(p.WaitStable());
  }
  ASSERT_TRUE(p.WaitForText("GENERAL CONFIG")) << p.ScreenText();
  EXPECT_EQ(p.Cell(3, 6).bg, 7) << p.ScreenText();
  EXPECT_EQ(Requests(p, mark), 0u);
}

// Answers that take their time (a link with a long round trip) hold no
// first screen; the desktop's shade waits for them a while, then goes out
// without repeats, and the repeat comes into use once they are in.
TEST(FramesE2E, SlowAnswersHoldNoFirstScreen) {
  PtyProgram p;
  Options o;
  o.answerDelayMs = 200;
  ASSERT_TRUE(p.Start(o)) << p.Error();
  p.HoldAnswers(true);
  ASSERT_TRUE(p.WaitForText("No TOLVER.CFG found")) << p.ScreenText();
  ASSERT_TRUE(p.WaitUntil([&] { return p.Cell(1, 1).glyph == "▒"; })) << p.ScreenText();
  const std::regex shadeRepeat("\xE2\x96\x92\x1b\\[[0-9]+b");
  EXPECT_FALSE(std::regex_search(p.Output(), shadeRepeat));
  p.HoldAnswers(false);
  ASSERT_TRUE(p.WaitStable(400));
  // A larger window: everything is drawn again, now with repeats.
  const std::size_t mark = p.Output().size();
  p.Resize(81, 25);
  ASSERT_TRUE(p.WaitStable(400));
  EXPECT_TRUE(std::regex_search(p.Output().substr(mark), shadeRepeat));
  p.Send(" ");
  ASSERT_TRUE(p.WaitForText("[1] General Config")) << p.ScreenText();
  ASSERT_TRUE(pty::QuitAtSavePrompt(p, "n")) << p.Error();
}

// Answers that come late but within the wait: the menu goes out at once
// without the desktop's shade and the long lines, which follow with
// repeats when the answers come: kilobytes less than a screen written out
// glyph by glyph, and the same screen in the end.
TEST(FramesE2E, LateAnswersStillGetTheRepeat) {
  for (int delay : {0, 200}) {
    SCOPED_TRACE("answers " + std::to_string(delay) + " ms late");
    PtyProgram p;
    Options o;
    o.answerDelayMs = delay;
    ASSERT_TRUE(p.Start(o)) << p.Error();
    ASSERT_TRUE(p.WaitForText("No TOLVER.CFG found")) << p.ScreenText();
    ASSERT_TRUE(p.WaitUntil([&] {
      return p.Cell(80, 23).glyph == "▒" && p.Cell(1, 1).glyph == "▒";
    })) << p.ScreenText();
    ASSERT_TRUE(p.WaitStable());
    EXPECT_TRUE(std::regex_search(p.Output(), std::regex("\xE2\x96\x92\x1b\\[[0-9]+b")));
    EXPECT_LT(p.Output().size(), 2000u);
    for (int row = 1; row <= 23; ++row) {
      for (int column : {1, 80}) EXPECT_EQ(p.Cell(column, row).glyph, "▒") << column << "," << row;
    }
  }
}

}  // namespace
