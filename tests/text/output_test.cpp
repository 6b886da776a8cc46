// SPDX-License-Identifier: GPL-3.0-or-later
// What tolver-text prints: texts from files, names and input lines only
// with escapes, and a failing standard output as a failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <streambuf>
#include <string>
#include <vector>

#include "support/text_fixture.h"

// These tests feed control bytes and broken UTF-8 to the command through arguments, standard input
// and file fields, and expect them back only as escapes. Most run it in process through Tool and
// pass the joined output and error text to Harmless. Write failures are provoked twice: in process
// with a stream buffer that cannot drain, and in a spawned program whose standard output is
// /dev/full. A TempDir comes first in each test, since the files are named relative to it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using textfix::Tool;

// True when s is valid UTF-8 without a control character other than the
// line feed: nothing in it can steer a terminal.
bool Harmless(const std::string& s) {
  // The head has no increment, because each branch advances by the length of the sequence it has
  // just checked.
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (b < 0x80) {
      if ((b < 0x20 && b != '\n') || b == 0x7F) return false;
      ++i;
      continue;
    }
    // The lead byte gives the number of bytes to follow: C3 masked with E0 is C0, so one. A lone
    // 9B matches no mask and gets -1, so a raw C1 byte is refused here.
    const int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // The negative case must be tested first: cast to size_t, -1 would wrap and let the bounds
    // test pass for i above 0. The bounds test also keeps s[i + k] inside the string when a
    // sequence is cut off at the end.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    // C1 controls (U+0080 to U+009F) are written C2 80 to C2 9F.
    if (b == 0xC2 && static_cast<uint8_t>(s[i + 1]) < 0xA0) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

TEST(Output, NoMessageCarriesRawBytes) {
  support::TempDir dir;
  dir.Write("TOLVER01.LNG", textfix::NewLanguageFile());
  dir.Write("TOLVER.CFG", textfix::NewConfigFile());
  struct Case {
    std::vector<std::string> args;
    std::string input;  // standard input, for TEXT "-"
    std::string shown;  // in the messages, escaped
  };
  const std::string head = "format = 1\n[entry 3]";
  const Case cases[] = {
      {{"show-config", "\x1B]0;owned\x07.CFG"}, "", "\\x1B]0;owned\\x07.CFG: No such file"},
      {{"show-config", "x\\y\x1B[2J/TOLVER.CFG"}, "", "x\\\\y\\x1B[2J/TOLVER.CFG: No such file"},
      {{"check", "\x1B[2J\xFF"}, "", "\\x1B[2J\\xFF: No such file"},
      {{"\x1B[2Jconvert"}, "", "unknown command '\\x1B[2Jconvert'"},
      // clang-format off
      {{"import-lng", "--\x9B" "2J", "-", "TOLVER01.LNG"}, "", "unknown option '--\\x9B2J'"},
      {{"import-lng", "--\xC2\x9B" "2J", "-", "TOLVER01.LNG"}, "", "unknown option '--\\xC2\\x9B2J'"},
      // clang-format on
      {{"import-lng", "\x1B[2J.txt", "TOLVER01.LNG"}, "", "\\x1B[2J.txt: No such file"},
      {{"export-lng", "TOLVER01.LNG", "no/\x1B]2;x\x07"}, "", "no/\\x1B]2;x\\x07: No such file"},
      {{"import-lng", "-", "TOLVER01.LNG"},
       head + " colour=\x1B[2J\n",
       "unknown colour \"\\x1B[2J\""},
      {{"import-lng", "-", "TOLVER01.LNG"},
       head + " colour=0x\x1B\n",
       "\"0x\\x1B\" is no colour word"},
      {{"import-lng", "-", "TOLVER01.LNG"}, head + " max=\x1B[2J\n", "not \\x1B[2J (it is fixed"},
      {{"import-lng", "-", "TOLVER01.LNG"},
       head + " \x1B]0;x\x07\n",
       "unknown word \"\\x1B]0;x\\x07\""},
      {{"import-lng", "-", "TOLVER01.LNG"}, head + " \xFF\xC3\n", "unknown word \"\\xFF\\xC3\""},
      {{"import-lng", "-", "TOLVER01.LNG"},
       "format = 1\nformat = \x1B[2J\n",
       "a second format line"},
      {{"import-lng", "-", "TOLVER01.LNG"}, "[entry\x1B]\n", "saw '\\u001B'"},
      {{"import-lng", "-", "TOLVER01.LNG"},
       head + "\ntext = \"a\\\x1B[2J\"\n",
       "unknown escape \"\\\\\\x1B\""},
      {{"import-lng", "-", "TOLVER01.LNG"},
       head + "\ntext = \"a\\\xC3\xA9\"\n",
       "unknown escape \"\\\\\xC3\xA9\""},
      {{"import-lng", "-", "TOLVER01.LNG"},
       head + "\ntext = \"a\\\xFF\"\n",
       "unknown escape \"\\\\\\xFF\""},
      {{"import-cfg", "-", "TOLVER.CFG"}, "\"\\u001B[2J\" = 1\n", "unknown field \\x1B[2J"},
      {{"import-cfg", "-", "TOLVER.CFG"}, "multiline = \"\\u009B\"\n", "not \"\\xC2\\x9B\""},
      {{"import-cfg", "-", "TOLVER.CFG"}, "[protocol.1]\nbatch = \"\\u001B\"\n", "not \"\\u001B\""},
      {{"import-cfg", "-", "TOLVER.CFG"}, "multiline = \x1B[2J\n", "standard input:1: "},
      {{"import-cfg", "-", "TOLVER.CFG"}, "multiline = \xC2\x9B\n", "standard input:1: "},
      {{"import-cfg", "-", "TOLVER.CFG"}, "[\x1B]0;x\x07]\n", "standard input:1: "},
      {{"import-cfg", "-", "TOLVER.CFG"},
       "format = 1\nreserved 600 = \x1B]0\n",
       "\"\\x1B]0\" is no byte"},
      {{"export-cfg", "\x1B]0;owned\x07"}, "", "\\x1B]0;owned\\x07: No such file"},
  };
  for (const Case& c : cases) {
    const textfix::Result r = Tool(c.args, c.input);
    EXPECT_NE(r.status, 0) << c.shown;
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
    EXPECT_TRUE(Harmless(r.out + r.err)) << r.out << r.err;
  }
}

TEST(Output, ValuesAndFindingsAreShownWithTheEscapesOfTheExport) {
  support::TempDir dir;
  std::vector<uint8_t> cfg = textfix::NewConfigFile();
  textfix::PutShort(cfg, 88, "C:\\x1B\x1B]0;x\x07\\");         // systemPath
  textfix::PutShort(cfg, 700 + 300 + 34, "\x1B[2J\\DSZ.COM");  // protocol 1 download
  dir.Write("TOLVER.CFG", cfg);
  dir.Write("TOLVER01.LNG", textfix::NewLanguageFile());

  textfix::Result r = Tool({"show-config"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("= \"C:\\\\x1B\\u001B]0;x\\u0007\\\\\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("= \"\\u001B[2J\\\\DSZ.COM\"\n"), std::string::npos) << r.out;
  EXPECT_TRUE(Harmless(r.out + r.err));

  r = Tool({"export-cfg"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nsystem-path = \"C:\\\\x1B\\u001B]0;x\\u0007\\\\\"\n"), std::string::npos)
      << r.out;
  EXPECT_TRUE(Harmless(r.out + r.err));

  // check shows a path as the user writes it, one backslash, and escapes
  // only the control bytes.
  r = Tool({"check"});
  EXPECT_NE(r.out.find("system-path: directory \"C:\\x1B\\x1B]0;x\\x07\\\" cannot be checked"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("program \"\\x1B[2J\\DSZ.COM\" not found"), std::string::npos) << r.out;
  EXPECT_TRUE(Harmless(r.out + r.err));
}

// A stream that takes what fits in its buffer, as a buffered standard
// output does, and fails when it must pass anything on: a full disk.
class FullDisk : public std::streambuf {
 public:
  // The first 4096 characters are taken without complaint; one more calls overflow, whose eof
  // makes the ostream bad.
  FullDisk() { setp(buffer_, buffer_ + sizeof buffer_); }

 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  // Fails only while characters are pending, so a short output is found lost only if the command
  // flushes and then looks at the stream state.
  int sync() override { return pptr() == pbase() ? 0 : -1; }

 private:
  char buffer_[4096];
};

TEST(Output, AWriteErrorOnStandardOutputFailsEveryCommand) {
  support::TempDir dir;
  dir.Write("TOLVER.CFG", textfix::NewConfigFile());
  dir.Write("TOLVER01.LNG", textfix::NewLanguageFile());
  dir.Write("t.txt", {'f', 'o', 'r', 'm', 'a', 't', '=', '1', '\n'});
  const std::vector<std::string> commands[] = {
      {"show-config"},
      {"check"},
      {"export-lng", "TOLVER01.LNG"},
      {"export-cfg"},
      {"import-cfg", "-n", "t.txt"},
      {"import-lng", "t.txt", "TOLVER01.LNG"},
      {"--help"},
      {"--version"},
  };
  for (const auto& args : commands) {
    FullDisk disk;
    std::ostream out(&disk);
    std::istringstream in;
    std::ostringstream err;
    EXPECT_EQ(text::RunTextCommand(args, in, out, err), text::kExitFailure) << args[0];
    EXPECT_EQ(err.str(), "tolver-text: standard output: write error\n") << args[0];
  }
}

// The installed command with its standard output on /dev/full: the output
// of a command is far shorter than the buffer of the C library.
TEST(Output, TheCommandOnAFullDeviceExitsWithOne) {
  // The link leads to the running test program, so the build must put tolver-text in the same
  // directory. The path is absolute and holds in any current directory.
  const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "tolver-text";
  ASSERT_TRUE(fs::exists(tool)) << tool;
  support::TempDir dir;
  dir.Write("TOLVER.CFG", textfix::NewConfigFile());
  dir.Write("TOLVER01.LNG", textfix::NewLanguageFile());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show-config"}, std::vector<std::string>{"check"},
        std::vector<std::string>{"--version"}}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opening /dev/full succeeds and writing to it fails, so the error appears only when the
    // child's buffer is flushed.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    // The child inherits the current directory, so err.txt lands in the TempDir. O_TRUNC drops the
    // message of the round before, which the exact comparison below relies on.
    posix_spawn_file_actions_addopen(&actions, 2, "err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn wants char* but does not change the strings. The pointers borrow from tool and
    // args, which outlive the call, and the list must end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, so 0 is the one good result.
    ASSERT_EQ(posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Waiting comes before err.txt is read, as the message is complete only once the child has
    // ended.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << args[0];
    EXPECT_EQ(textfix::Slurp("err.txt"), "tolver-text: standard output: write error\n") << args[0];
  }
}

}  // namespace
