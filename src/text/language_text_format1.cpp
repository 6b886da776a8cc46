// SPDX-License-Identifier: GPL-3.0-or-later
// import-lng for the texts of earlier versions (format 1): lines of
// "[entry N] max=M colour=C" heads, "text = "..."" and "description =
// "..."", with the escapes \\ and \xHH inside the double quotes.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "text/language_text.h"

namespace text {
namespace {

using language::EditTable;
using language::EntryInfo;
using language::kEntryCount;

// What the text asks for, entry by entry.
struct Planned {
  int headLine = 0;  // 0 when the entry is not in the text
  int textLine = 0;
  std::string text;
  bool hasColour = false;
  uint16_t colour = 0;
};

struct Parser {
  std::vector<Problem>& problems;
  std::array<Planned, kEntryCount + 1> plan{};
  // The entry whose lines follow: 0 before the first, -1 after an entry line
  // that was refused (its lines are passed over).
  int entry = 0;
  bool colourOnLine = false;  // the entry line read gave a colour
  bool formatSeen = false;
  int descriptionLine = 0;
  std::string description;

  void Report(int line, std::string message) { problems.push_back({line, std::move(message)}); }

  void HeadLine(int line, std::string_view s) {
    entry = -1;
    const auto close = s.find(']');
    const std::string_view inside =
        close == std::string_view::npos ? std::string_view() : Trim(s.substr(1, close - 1));
    long n = 0;
    if (close == std::string_view::npos || inside.substr(0, 6) != "entry " ||
        !ParseNumber(Trim(inside.substr(6)), 999999, n)) {
      Report(line, "expected an entry line such as [entry 12]");
      return;
    }
    if (n < 1 || n > kEntryCount) {
      Report(line, "there is no entry " + Number(n) + " (entries run from 1 to " +
                       Number(kEntryCount) + ")");
      return;
    }
    Planned& p = plan[n];
    if (p.headLine != 0) {
      Report(line,
             "entry " + Number(n) + " appears twice (first on line " + Number(p.headLine) + ")");
      return;
    }
    p.headLine = line;
    entry = static_cast<int>(n);
    colourOnLine = false;

    std::string_view rest = s.substr(close + 1);
    while (true) {
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
      if (rest.empty()) break;
      std::size_t end = 0;
      while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
      HeadWord(line, rest.substr(0, end));
      rest.remove_prefix(end);
    }
  }

  void HeadWord(int line, std::string_view word) {
    const int n = entry;
    const language::EntryLayout& info = EntryInfo(n);
    if (word == "hot-key") {
      if (!info.IsCharacter()) Report(line, "entry " + Number(n) + " is a text, not a hot-key");
      return;
    }
    if (word.substr(0, 4) == "max=") {
      long m = 0;
      if (!ParseNumber(word.substr(4), 999, m) || m != info.maxLength) {
        Report(line, "the maximum of entry " + Number(n) + " is " + Number(info.maxLength) +
                         ", not " + QuoteInput(word.substr(4)) + " (it is fixed by the door)");
      }
      return;
    }
    const bool colourWord = word.substr(0, 7) == "colour=" || word.substr(0, 6) == "color=";
    if (colourWord) {
      if (colourOnLine) {
        Report(line, "entry " + Number(n) + " has a second colour on its line");
        return;
      }
      colourOnLine = true;
      std::string problem;
      uint16_t w = 0;
      if (!ParseColourToken(n, word.substr(word.find('=') + 1), w, problem)) {
        Report(line, "entry " + Number(n) + ": " + problem);
        return;
      }
      plan[n].hasColour = true;
      plan[n].colour = w;
      return;
    }
    Report(line, "unknown word \"" + QuoteInput(word) + "\" in the line of entry " + Number(n));
  }

  void TextLine(int line, std::string_view rest) {
    if (entry < 0) return;
    if (entry == 0) {
      Report(line, "a text line belongs under an entry line such as [entry 12]");
      return;
    }
    Planned& p = plan[entry];
    if (p.textLine != 0) {
      Report(line, "entry " + Number(entry) + " has a second text (the first is on line " +
                       Number(p.textLine) + ")");
      return;
    }
    std::string value;
    std::string problem;
    if (!QuotedValue(rest, value, problem)) {
      Report(line, "entry " + Number(entry) + ": " + problem);
      return;
    }
    p.textLine = line;
    if (!CheckEntryText(entry, value, p.text, problem)) Report(line, problem);
  }

  void DescriptionLine(int line, std::string_view rest) {
    if (descriptionLine != 0) {
      Report(line, "a second description (the first is on line " + Number(descriptionLine) + ")");
      return;
    }
    std::string value;
    std::string problem;
    if (!QuotedValue(rest, value, problem)) {
      Report(line, "description: " + problem);
      return;
    }
    descriptionLine = line;
    description = value;
    if (!CheckDescriptionText(value, problem)) Report(line, problem);
  }

  // False when reading cannot go on (no or an unknown format line).
  bool Line(int line, std::string_view raw) {
    const std::string_view s = Trim(raw);
    if (s.empty() || s[0] == '#') return true;
    if (!formatSeen) {
      const auto eq = s.find('=');
      if (eq == std::string_view::npos || Trim(s.substr(0, eq)) != "format") {
        Report(line, "the text must begin with the line \"format = " + std::string(kFormatVersion) +
                         "\" (is it an export of tolver-text?)");
        return false;
      }
      const std::string_view version = Trim(s.substr(eq + 1));
      if (version != kFormatVersion) {
        Report(line, "format " + QuoteInput(version) +
                         " is not known here (this tolver-text reads format " +
                         std::string(kFormatVersion) + ")");
        return false;
      }
      formatSeen = true;
      return true;
    }
    if (s[0] == '[') {
      HeadLine(line, s);
      return true;
    }
    const auto eq = s.find('=');
    const bool named = eq != std::string_view::npos;
    const std::string_view key = named ? Trim(s.substr(0, eq)) : s;
    const std::string_view rest = named ? s.substr(eq + 1) : std::string_view();
    if (named && key == "text") {
      TextLine(line, rest);
    } else if (named && key == "description") {
      DescriptionLine(line, rest);
    } else if (named && key == "format") {
      Report(line, "a second format line");
    } else {
      Report(line, "expected text = \"...\", description = \"...\", an entry line or a comment");
    }
    return true;
  }
};

}  // namespace

bool ReadFormat1(std::string_view exported, std::vector<Problem>& problems,
                 LanguageChanges& changes) {
  Parser parser{problems, {}, 0, false, false, 0, {}};
  int line = 0;
  bool going = true;
  EachLine(exported, [&](std::string_view s) {
    going = parser.Line(++line, s);
    return going;
  });
  if (going && !parser.formatSeen) {
    parser.Report(line == 0 ? 1 : line,
                  "the text holds no line \"format = " + std::string(kFormatVersion) + "\"");
  }
  if (!problems.empty()) return false;

  for (int n = 1; n <= kEntryCount; ++n) {
    const Planned& p = parser.plan[n];
    if (p.textLine != 0) changes.text[n] = p.text;
    if (p.hasColour) changes.colour[n] = p.colour;
  }
  if (parser.descriptionLine != 0) changes.description = parser.description;
  return true;
}

bool ReadsAsFormat1(std::string_view exported) {
  std::vector<Problem> problems;
  Parser parser{problems, {}, 0, false, false, 0, {}};
  int line = 0;
  bool going = true;
  EachLine(exported, [&](std::string_view s) {
    going = parser.Line(++line, s);
    return going && problems.empty();
  });
  return problems.empty() && (!going || parser.formatSeen);
}

}  // namespace text
