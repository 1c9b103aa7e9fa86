// zvx --design with the reserved columns start_year and resolution: each
// file's own start year and resolution, the command line's where a cell is
// empty, in every subcommand; the cells and the separators refused; and the
// progress line that says how long a run will take.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TProgressLine.h"
#include "TestSupport.h"
#include "ZvxSupport.h"

namespace fs = std::filesystem;

namespace {

RunResult Zvx(const std::vector<std::string>& args) {
  return RunZvxInProcess(args);
}

const std::string kData = std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/zvx";

// A folder holding the design table `text` beside copies of fixtures: each
// of `copies` is {name in the folder, fixture}.
std::string Folder(
    const std::string& name, const std::string& text,
    const std::vector<std::pair<std::string, std::string>>& copies = {
        {"a.mp", "rates.mp"}, {"b.mp", "rates_noisy.mp"}}) {
  const fs::path folder = fs::path(testing::TempDir()) / ("settings-" + name);
  fs::create_directories(folder);
  for (const auto& [copy, fixture] : copies) {
    fs::copy_file(fs::path(kData) / fixture, folder / copy,
                  fs::copy_options::overwrite_existing);
  }
  std::ofstream(folder / "design.csv", std::ios::binary) << text;
  return (folder / "design.csv").string();
}

// The rows of a table without its header, each with `factor` inserted
// after its first field.
std::string RowsWithFactor(const std::string& table,
                           const std::string& factor) {
  std::istringstream lines(table);
  std::string line;
  std::string out;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    const std::size_t comma = line.find(',');
    out += line.substr(0, comma) + "," + factor + line.substr(comma) + "\n";
  }
  return out;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Header(const std::string& table) {
  return table.substr(0, table.find('\n') + 1);
}

}  // namespace

TEST(ZvxFileSettingsTest, EachFileHasItsRowsStartYearAndResolution) {
  // a.mp's row sets both; b.mp's cells are empty, so it takes the command
  // line's --start-year 10 --resolution 2. Each table must be those of the
  // two files run alone with their own settings, the factor inserted.
  const std::string design = Folder(
      "every", "file,run,start_year,resolution\na.mp,one,2000,3\nb.mp,two,,\n");
  const std::string folder = fs::path(design).parent_path().string();
  const std::string a = folder + "/a.mp";
  const std::string b = folder + "/b.mp";
  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{"edges"},
                                             {"members"},
                                             {"years"},
                                             {"rates"},
                                             {"edges", "--ensemble"}}) {
    std::vector<std::string> args = command;
    args.insert(args.end(), {"-q", "--start-year", "10", "--resolution", "2"});
    std::vector<std::string> with_design = args;
    with_design.insert(with_design.end(), {"--design", design});
    std::vector<std::string> alone_a = command;
    alone_a.insert(alone_a.end(),
                   {"-q", "--start-year", "2000", "--resolution", "3", a});
    std::vector<std::string> alone_b = args;
    alone_b.push_back(b);
    const RunResult result = Zvx(with_design);
    const RunResult ra = Zvx(alone_a);
    const RunResult rb = Zvx(alone_b);
    ASSERT_EQ(result.status, 0) << command[0] << result.err;
    if (command.size() > 1) {
      // The spread across files in calendar years: a.mp's years from 2000
      // and b.mp's from 10 are all there.
      EXPECT_NE(result.out.find("\n2000,north,1,"), std::string::npos)
          << result.out;
      EXPECT_NE(result.out.find("\n10,north,1,"), std::string::npos)
          << result.out;
      continue;
    }
    const std::string header = Header(ra.out);
    const std::size_t comma = header.find(',');
    EXPECT_EQ(result.out,
              header.substr(0, comma) + ",run" + header.substr(comma) +
                  RowsWithFactor(ra.out, "one") + RowsWithFactor(rb.out, "two"))
        << command[0];
  }
}

TEST(ZvxFileSettingsTest, RiskMapPlotAndPartitionTakeThemToo) {
  // risk: the viability results' calendar years from each file's start
  // year.
  const std::string risk =
      Folder("risk", "file,run,start_year\na.mp,one,2001\nb.mp,two,\n",
             {{"a.mp", "risk.mp"}, {"b.mp", "risk.mp"}});
  const std::string folder = fs::path(risk).parent_path().string();
  for (const char* table : {"summary", "time", "occupancy"}) {
    const RunResult result =
        Zvx({"risk", "-q", "--table", table, "--design", risk});
    const RunResult ra = Zvx({"risk", "-q", "--table", table, "--start-year",
                              "2001", folder + "/a.mp"});
    const RunResult rb =
        Zvx({"risk", "-q", "--table", table, folder + "/b.mp"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.substr(Header(result.out).size()),
              RowsWithFactor(ra.out, "one") + RowsWithFactor(rb.out, "two"))
        << table;
  }

  // map: the years drawn are the row's calendar years.
  const std::string one =
      Folder("map", "file,start_year,resolution\na.mp,2000,3\n",
             {{"a.mp", "rates.mp"}});
  const std::string svg = fs::path(one).parent_path().string() + "/a.svg";
  const RunResult drawn =
      Zvx({"map", "--year", "2001", "--output", svg, "--design", one});
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_NE(ReadAll(svg).find("start year 2000, resolution 3 km"),
            std::string::npos);
  const RunResult outside =
      Zvx({"map", "--year", "1", "--output", svg, "--design", one});
  EXPECT_EQ(outside.status, 2);
  EXPECT_NE(outside.err.find("holds the years 2000 to"), std::string::npos)
      << outside.err;

  // plot: historical and future runs drawn on one time axis.
  const std::string periods = kData + "/design/periods.csv";
  const std::string picture = testing::TempDir() + "/periods.svg";
  const RunResult plotted =
      Zvx({"plot", "-q", "--output", picture, "--design", periods});
  EXPECT_EQ(plotted.status, 0) << plotted.err;

  // partition: the km per decade of each file at its own resolution, 2 km
  // from the command line for the historical runs, 0.5 km from their rows
  // for the future ones (see periods_rates.csv): north {20, 100, 15, 35},
  // mean 42.5; period means 60 and 25, so 4 x 17.5^2 = 1225; scenario
  // means 17.5 and 67.5, 4 x 25^2 = 2500. At one resolution for all the
  // sums would differ (2 km: 1600 and 6400).
  const RunResult partition =
      Zvx({"partition", "-q", "--fit", "ols", "--resolution", "2", "--by",
           "period,scenario", "--design", periods});
  ASSERT_EQ(partition.status, 0) << partition.err;
  std::istringstream lines(partition.out);
  std::string line;
  int checked = 0;
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) f.push_back(cell);
    if (f.size() < 4 || f[0] != "north") continue;
    if (f[1] == "period") {
      EXPECT_NEAR(std::stod(f[3]), 1225.0, 1e-9) << line;
      ++checked;
    }
    if (f[1] == "scenario") {
      EXPECT_NEAR(std::stod(f[3]), 2500.0, 1e-9) << line;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 2) << partition.out;
}

TEST(ZvxFileSettingsTest, BadCellsAndForeignSeparatorsAreRefused) {
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      // Each cell strictly: the row, the column and the value as typed.
      {"fraction", "file,run,start_year\na.mp,x,1950.5\n",
       "row 2, column 'start_year': '1950.5' is not a whole year from 1 to "
       "99999999"},
      {"zero", "file,run,start_year\na.mp,x,0\n", "'0' is not a whole year"},
      {"huge", "file,run,start_year\na.mp,x,100000000\n",
       "'100000000' is not a whole year"},
      {"signed", "file,run,start_year\na.mp,x,-5\n", "'-5' is not a whole"},
      {"spaced", "file,run,start_year\na.mp,x, 1950\n", "' 1950' is not"},
      {"word", "file,start_year\na.mp,x\n",
       "row 2, column 'start_year': 'x' is not a whole year"},
      {"nought", "file,run,resolution\na.mp,x,0\n",
       "row 2, column 'resolution': '0' is not a number of kilometres per "
       "map unit above 0"},
      {"negative", "file,run,resolution\na.mp,x,-1\n", "'-1' is not a number"},
      {"decimalcomma", "file,run,resolution\na.mp,x,\"0,5\"\n",
       "'0,5' is not a number of kilometres per map unit above 0 (digits, "
       "with a point for decimals)"},
      {"infinite", "file,run,resolution\na.mp,x,inf\n", "'inf' is not"},
      {"overflow", "file,run,resolution\na.mp,x,1e999\n", "'1e999' is not"},
      {"third", "file,run,resolution\na.mp,x,2\nb.mp,y,2km\n",
       "row 3, column 'resolution': '2km' is not"},
      // A spreadsheet's semicolons or tabs: the separator named, never a
      // missing column 'file'.
      {"semicolon", "file;scenario\na.mp;A\nb.mp;B\n",
       "its fields are separated by semicolons, not commas; save the design "
       "table as comma-separated values"},
      {"quotedsemicolon", "\"file\";\"scenario\"\n\"a.mp\";\"A\"\n",
       "separated by semicolons"},
      {"tab", "file\tscenario\na.mp\tA\n", "separated by tabs, not commas"},
      // Neither a factor nor a setting: not a design.
      {"filealone", "file\na.mp\n", "row 1 has no factor column"},
  };
  for (const auto& c : cases) {
    const std::string design = Folder(c.name, c.text);
    const RunResult result = Zvx({"rates", "-q", "--design", design});
    EXPECT_EQ(result.status, 2) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_NE(result.err.find("--design '" + design + "': "), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos)
        << c.name << ": " << result.err;
    EXPECT_EQ(result.err.find("no column 'file'"), std::string::npos)
        << result.err;
  }
  // The settings alone make a design: a list of files with their own
  // start years, no factor column added.
  const std::string settings_only =
      Folder("only", "file,start_year\na.mp,2000\n");
  const RunResult only = Zvx({"rates", "-q", "--design", settings_only});
  EXPECT_EQ(only.status, 0) << only.err;
  EXPECT_EQ(Header(only.out).substr(0, 10), "file,edge,");
  EXPECT_NE(only.out.find(",2000,"), std::string::npos);
}

TEST(ZvxFileSettingsTest, TheSettingsAreNotFactors) {
  const std::string periods = kData + "/design/periods.csv";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"rates", "--ensemble", "--group-by", "start_year"},
       "--group-by 'start_year': the column 'start_year' sets each file's own "
       "value, it is not a factor"},
      {{"edges", "--ensemble", "--group-by", "period,resolution"},
       "the column 'resolution' sets each file's own value"},
      {{"partition", "--by", "start_year"},
       "'start_year' is not a factor column of --design"},
      {{"compare", "--baseline", "start_year=1950"},
       "'start_year' is not a factor column of the design"},
      {{"compare", "--baseline", "scenario=baseline", "--pair-by",
        "resolution"},
       "'resolution' is not a factor column of the design"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-q", "--design", periods});
    const RunResult result = Zvx(args);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // A historical run paired with a future baseline is refused file by
  // file: a scenario is compared with its baseline year by year.
  const RunResult crossed =
      Zvx({"compare", "-q", "--baseline", "period=historical", "--pair-by",
           "scenario", "--design", periods});
  EXPECT_EQ(crossed.status, 1);
  EXPECT_NE(crossed.err.find("its years run from 2030 to 2033, those of the "
                             "baseline " +
                             kData + "/design/A_g1_1.mp from 1950 to 1953"),
            std::string::npos)
      << crossed.err;
}

TEST(ZvxProgressTest, TheLineSaysHowManyHowFastAndHowLong) {
  const struct {
    std::size_t done, total, failed;
    double elapsed;
    const char* line;
  } cases[] = {
      // Nothing to go by yet: the counts alone.
      {0, 4000, 0, 5.0, "0/4000 files, 0 failed"},
      {30, 4000, 1, 0.5, "30/4000 files, 1 failed"},
      // 120 files in 3 s: 40 a second, 3880 left take 97 s.
      {120, 4000, 2, 3.0,
       "120/4000 files, 2 failed, 40 files/s, 1 min 37 s left"},
      // One decimal below 10 a second; the time left rounded up: 2.5 s.
      {5, 10, 0, 2.0, "5/10 files, 0 failed, 2.5 files/s, 2 s left"},
      {5, 11, 0, 2.0, "5/11 files, 0 failed, 2.5 files/s, 3 s left"},
      // Slower than a file a second: seconds per file; hours to the minute.
      {2, 1000, 0, 50.0,
       "2/1000 files, 0 failed, 25 s per file, 6 h 56 min left"},
      // Done: how long it took.
      {4000, 4000, 3, 98.0,
       "4000/4000 files, 3 failed, 41 files/s, took 1 min 38 s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TProgressLine::Format(c.done, c.total, c.failed, c.elapsed),
              c.line);
  }
  const struct {
    double seconds;
    const char* text;
  } durations[] = {
      {-1.0, "0 s"},
      {std::nan(""), "0 s"},
      {0.2, "1 s"},
      {59.0, "59 s"},
      {59.5, "1 min 00 s"},
      {3599.0, "59 min 59 s"},
      {3600.0, "1 h 00 min"},
      {3601.0, "1 h 01 min"},
      {1e300, "888888 h 54 min"},
  };
  for (const auto& d : durations) {
    EXPECT_EQ(TProgressLine::Duration(d.seconds), d.text) << d.seconds;
  }
}

TEST(ZvxProgressTest, ATerminalSeesTheLineAndNothingElseDoes) {
  const std::string a = kData + "/rates.mp";
  const std::string missing = kData + "/no such file.mp";
  std::istringstream in;
  std::ostringstream out, err;
  ASSERT_EQ(RunZvx({"rates", "--jobs", "1", a, missing, a}, in, out, err, true),
            1);
  // The failed file's message on a line of its own (the progress line
  // cleared first), and the last line drawn once more before the end.
  const std::string text = err.str();
  EXPECT_NE(text.find("\r\033[K" + missing + ": "), std::string::npos) << text;
  EXPECT_NE(text.find("\r3/3 files, 1 failed\033[K\n"), std::string::npos)
      << text;
  EXPECT_EQ(RunZvxInProcess({"rates", a, a}).err, "");
  std::ostringstream quiet_out, quiet_err;
  RunZvx({"rates", "-q", a, a}, in, quiet_out, quiet_err, true);
  EXPECT_EQ(quiet_err.str(), "");
}
