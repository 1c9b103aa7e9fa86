// Each subcommand takes exactly the options it declares: its --help lists
// them, every other option of zvx is refused naming the subcommand, and
// its manual page's OPTIONS section lists the same.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TZvxHelp.h"
#include "ZvxSupport.h"

namespace {

using ::testing::HasSubstr;

// The option names a --help lists, in order: the words that start its
// indented option lines ("  -q, --quiet" gives -q and --quiet).
std::vector<std::string> ListedInHelp(const std::string& help) {
  std::vector<std::string> names;
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("  -", 0) != 0) continue;
    std::istringstream words(line);
    std::string word;
    while (words >> word && word[0] == '-') {
      if (word.back() == ',') word.pop_back();
      names.push_back(word);
    }
  }
  return names;
}

// The option names of a manual page's OPTIONS section, in order: the
// leading words of the line after each .TP (\fB\-q\fR, \fB\-\-quiet\fR).
std::vector<std::string> ListedInManual(const std::string& page) {
  std::vector<std::string> names;
  const std::size_t begin = page.find(".SH OPTIONS\n");
  const std::size_t end = page.find("\n.SH ", begin + 1);
  std::istringstream lines(page.substr(begin, end - begin));
  std::string line;
  bool term = false;
  while (std::getline(lines, line)) {
    if (term) {
      // Without fonts (\fB) and escapes (\-).
      std::string plain;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "\\f") == 0) {
          i += 2;
        } else if (line[i] != '\\') {
          plain += line[i];
        }
      }
      std::istringstream words(plain);
      std::string word;
      while (words >> word && word[0] == '-') {
        if (word.back() == ',') word.pop_back();
        names.push_back(word);
      }
    }
    term = line == ".TP";
  }
  return names;
}

std::string Help(const std::string& command) {
  return RunZvxInProcess({command, "--help"}).out;
}

// A value each option takes, for the options that take one.
const std::map<std::string, std::string>& GoodValues() {
  static const std::map<std::string, std::string> values = {
      {"--files-from", "no-such-list"},
      {"--design", "no-such-design.csv"},
      {"--start-year", "2000"},
      {"--resolution", "2"},
      {"--occupied-above", "1"},
      {"--clean", "2"},
      {"--axis", "x"},
      {"--share", "0.2"},
      {"--edge-rule", "centroid"},
      {"--burn-in", "1"},
      {"--smooth", "sma:3"},
      {"--group-by", "a"},
      {"--output", "no-such-dir/out.svg"},
      {"--width-mm", "100"},
      {"--height-mm", "80"},
      {"--dpi", "100"},
      {"--jobs", "2"},
      {"--level", "0.9"},
      {"--table", "curves"},
      {"--aoo-cell", "1"},
      {"--title", "t"},
      {"--year", "2030"},
      {"--baseline", "a=b"},
      {"--pair-by", "a"},
      {"--by", "a"},
      {"--measure", "slope"},
      {"--crs", "EPSG:3035"},
      {"--origin", "1,2"},
      {"--layers", "hull"},
  };
  return values;
}

}  // namespace

// Over every subcommand and every option of zvx: an option the command's
// --help lists is taken (whatever else then goes wrong, it is not refused),
// and one it does not list is refused as not available for that command.
TEST(ZvxOptionsTest, EachCommandTakesExactlyTheOptionsItsHelpLists) {
  std::set<std::string> all;
  for (const TZvxCommand& command : ZvxCommands()) {
    for (const std::string& name : ListedInHelp(Help(command.name))) {
      all.insert(name);
    }
  }
  ASSERT_GT(all.size(), 30u);
  const std::string file = "no-such-file.mp";
  for (const TZvxCommand& command : ZvxCommands()) {
    const std::vector<std::string> listed = ListedInHelp(Help(command.name));
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(),
              listed.size())
        << command.name << " lists an option twice";
    for (const std::string& option : all) {
      if (option == "--help") continue;
      const auto value = GoodValues().find(option);
      // The option written as --name=value, so that a refused value is
      // never read as a FILE.
      const std::string arg =
          value == GoodValues().end() ? option : option + "=" + value->second;
      const RunResult result = RunZvxInProcess({command.name, arg, file});
      const std::string refusal =
          "option '" + option + "' is not available for zvx " + command.name;
      const bool is_listed =
          std::find(listed.begin(), listed.end(), option) != listed.end();
      const std::string name = std::string(command.name) + " " + arg;
      if (is_listed) {
        EXPECT_THAT(result.err, ::testing::Not(HasSubstr("not available")))
            << name;
        EXPECT_THAT(result.err, ::testing::Not(HasSubstr("unknown option")))
            << name;
      } else if (option[1] != '-') {
        // A short spelling of an option the command lacks.
        EXPECT_EQ(result.status, 2) << name;
      } else {
        EXPECT_EQ(result.status, 2) << name;
        EXPECT_EQ(result.out, "") << name;
        EXPECT_THAT(result.err, HasSubstr("zvx " + std::string(command.name) +
                                          ": " + refusal))
            << name;
      }
    }
  }
}

// An option no subcommand takes is unknown, whichever the command.
TEST(ZvxOptionsTest, AnOptionNoCommandTakesIsUnknown) {
  for (const TZvxCommand& command : ZvxCommands()) {
    const RunResult result = RunZvxInProcess({command.name, "--shares=0.2"});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("unknown option '--shares=0.2'"));
  }
}

// Every subcommand has a manual page, whose OPTIONS section lists exactly
// the options of its --help, in the same order; and every page is a
// subcommand's.
TEST(ZvxOptionsTest, ManualPagesListTheOptionsOfTheirCommand) {
  const std::filesystem::path man =
      std::filesystem::path(ZELVATRIX_SOURCE_DIR) / "man";
  std::set<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(man)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("zvx-", 0) == 0) pages.insert(name);
  }
  std::set<std::string> expected;
  for (const TZvxCommand& command : ZvxCommands()) {
    const std::string name = std::string("zvx-") + command.name + ".1.in";
    expected.insert(name);
    std::ifstream in(man / name);
    ASSERT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string page = TZvxHelp::ManPage(command, text.str(), "9.9");
    EXPECT_EQ(ListedInManual(page), ListedInHelp(Help(command.name))) << name;
    EXPECT_THAT(page, HasSubstr("Zelvatrix 9.9")) << name;
    EXPECT_THAT(page, ::testing::Not(HasSubstr("@"))) << name;
  }
  EXPECT_EQ(pages, expected);
}

// zvx help COMMAND without its installed page (as in-process) shows the
// command's help; an unknown command is a wrong command line.
TEST(ZvxOptionsTest, HelpCommandFallsBackToTheCommandsHelp) {
  const RunResult rates = RunZvxInProcess({"help", "rates"});
  EXPECT_EQ(rates.status, 0);
  EXPECT_EQ(rates.out, Help("rates"));
  const RunResult all = RunZvxInProcess({"help"});
  EXPECT_EQ(all.out, RunZvxInProcess({"--help"}).out);
  const RunResult wrong = RunZvxInProcess({"help", "rate"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_THAT(wrong.err, HasSubstr("unknown command 'rate'"));
}
