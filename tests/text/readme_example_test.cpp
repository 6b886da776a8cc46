// SPDX-License-Identifier: GPL-3.0-or-later
// The translator's example of the README, followed as written: its two
// entries imported into a new language file, then check finds nothing in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/text_fixture.h"

namespace {

namespace fs = std::filesystem;
using textfix::Tool;

// The fenced block of the README that holds the translated Write entry.
std::string ExampleBlock() {
  const fs::path readme =
      fs::path(__FILE__).parent_path().parent_path().parent_path() / "README.md";
  std::ifstream in(readme);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t at = text.find("```toml\n"); at != std::string::npos;
       at = text.find("```toml\n", at + 1)) {
    const std::size_t start = at + 8;
    const std::size_t end = text.find("```", start);
    if (end == std::string::npos) break;
    const std::string block = text.substr(start, end - start);
    if (block.find("# en: '[^W^]rite'") != std::string::npos) return block;
  }
  return "";
}

TEST(ReadmeExample, TheTranslatedEntriesPassTheCheck) {
  const std::string block = ExampleBlock();
  ASSERT_NE(block, "") << "no ```toml block with the Write entry in README.md";

  support::TempDir dir;
  const std::vector<uint8_t> english = textfix::NewLanguageFile();
  dir.Write("TOLVER.CFG", textfix::NewConfigFile());
  dir.Write("TOLVER02.LNG", english);
  const textfix::Result imported = Tool({"import-lng", "-", "TOLVER02.LNG"}, block);
  ASSERT_EQ(imported.status, 0) << imported.out << imported.err;
  ASSERT_NE(dir.Read("TOLVER02.LNG"), english) << "the example changes nothing";

  const textfix::Result checked = Tool({"check"});
  for (const std::string& line : textfix::Lines(checked.out)) {
    EXPECT_NE(line.rfind("TOLVER02.LNG:", 0), 0u) << line;
  }
}

}  // namespace
