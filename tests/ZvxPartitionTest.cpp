// zvx partition: the shares of the spread of a rate across a design's files
// that its factors explain, against tables worked out by hand; files whose
// measure is NA or whose resolution is unknown; and the wrong command lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ZvxSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/zvx";
const char* const kFixtures[] = {"partition_a_g1.mp", "partition_a_g2.mp",
                                 "partition_b_g1.mp", "partition_b_g2.mp"};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A folder with copies of the four fixtures, `change` applied to the text
// of the one named `changed`, and `design` as design.csv; returns the
// design's path.
std::string Folder(const std::string& name, const std::string& changed,
                   std::string (*change)(const std::string&),
                   const std::string& design) {
  const fs::path folder = fs::path(testing::TempDir()) / ("partition-" + name);
  fs::create_directories(folder);
  for (const char* file : kFixtures) {
    std::string text = ReadAll(kData + "/" + file);
    if (file == changed) text = change(text);
    std::ofstream(folder / file, std::ios::binary) << text;
  }
  std::ofstream(folder / "design.csv", std::ios::binary) << design;
  return (folder / "design.csv").string();
}

std::string ReadDesign() { return ReadAll(kData + "/partition_design.csv"); }

// A third year without anybody, each block (Pop. ALL first) a line longer:
// every series lacks a position in it.
std::string EmptyThirdYear(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "Pop. 1" || line == "Pop. 2" || line == "Pop. 3" ||
        line == "Occupancy") {
      out += "0 0 0 0\n";
    }
    out += line + "\n";
  }
  return out;
}

std::string NoGridLine(const std::string& text) {
  const std::size_t at = text.find("Grid 1 km\n");
  return text.substr(0, at) + text.substr(at + 10);
}

std::string Unchanged(const std::string& text) { return text; }

}  // namespace

TEST(ZvxPartitionTest, TheWorkedExample) {
  // partition_design.csv: scenario A moves the north 10 and 14 map units
  // in its one year, B 12 and 20, g1 holding 10 and 12; the south stays
  // put, the centre moves half as far (tests/data/zvx/README.md).
  char* previous = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(kData.c_str()), 0);
  const struct {
    std::vector<std::string> options;
    const char* golden;
  } cases[] = {
      {{"--measure", "slope"}, "partition_slope.csv"},
      // 0.1 km per map unit: 0.1 x 10 rounds to 1 exactly, so the km per
      // decade are the slopes again.
      {{"--resolution", "0.1"}, "partition_slope.csv"},
      // Two years: the displacement is the slope, in km at 1 km per unit.
      {{"--measure", "displacement_km"}, "partition_slope.csv"},
      {{"--measure=final_along_km"}, "partition_slope.csv"},
  };
  for (const auto& c : cases) {
    for (const char* jobs : {"1", "3"}) {
      std::vector<std::string> args = {
          "partition", "-q",          "--fit",    "ols",
          "--jobs",    jobs,          "--design", "partition_design.csv",
          "--by",      "scenario,gcm"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      const RunResult result = RunZvxInProcess(args);
      EXPECT_EQ(result.status, 0) << c.golden;
      EXPECT_EQ(result.err, "") << c.golden;
      EXPECT_EQ(result.out, ReadAll(c.golden)) << c.golden << " " << jobs;
    }
  }
  ASSERT_EQ(::chdir(previous), 0);
  ::free(previous);
}

TEST(ZvxPartitionTest, TheTwoByTwoByTwoDesign) {
  // design/design.csv, north slopes 7, 5, 3, 1, 8, 6, 4, 2: scenario 32,
  // gcm 8 and residual 2 of 42, the centre a quarter of that; balanced, so
  // no note (tests/data/zvx/README.md).
  for (const char* jobs : {"1", "3"}) {
    char* previous = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(kData.c_str()), 0);
    const RunResult result = RunZvxInProcess(
        {"partition", "-q", "--fit", "ols", "--jobs", jobs, "--design",
         "design/design.csv", "--by", "scenario,gcm", "--measure", "slope"});
    ASSERT_EQ(::chdir(previous), 0);
    ::free(previous);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, ReadAll(kData + "/design/partition_slope.csv"))
        << jobs;
  }
}

TEST(ZvxPartitionTest, TheInteractionOfTheTwoByTwo) {
  // partition_design.csv, one file per cell, north slopes A g1 10, A g2 14,
  // B g1 12, B g2 20 (--fit ols: two years). The main effects are those of
  // partition_slope.csv, 16 and 36 of 56. The interaction is the cells'
  // departure from additivity, the contrast 10 - 14 - 12 + 20 = 4 over its
  // four cells: 4^2 / 4 = 4, one df, the residual of the main-effects model;
  // with one file per cell nothing is left: residual 0 on 0 df. The south
  // does not move (shares NA); the centre moves half as far, a quarter of
  // each sum.
  char* previous = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(kData.c_str()), 0);
  const RunResult result = RunZvxInProcess(
      {"partition", "-q", "--fit", "ols", "--design", "partition_design.csv",
       "--by", "scenario,gcm", "--measure", "slope", "--interactions"});
  ASSERT_EQ(::chdir(previous), 0);
  ::free(previous);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "edge,source,df,sum_sq,share\n"
            "north,scenario,1,16,0.2857142857142857\n"
            "north,gcm,1,36,0.6428571428571429\n"
            "north,scenario:gcm,1,4,0.07142857142857142\n"
            "north,residual,0,0,0\n"
            "south,scenario,1,0,NA\n"
            "south,gcm,1,0,NA\n"
            "south,scenario:gcm,1,0,NA\n"
            "south,residual,0,0,NA\n"
            "centre,scenario,1,4,0.2857142857142857\n"
            "centre,gcm,1,9,0.6428571428571429\n"
            "centre,scenario:gcm,1,1,0.07142857142857142\n"
            "centre,residual,0,0,0\n");
}

TEST(ZvxPartitionTest, OverTheYears) {
  // design/design.csv: the north edge of file k is at k x year, so it has
  // moved k (t - 1) along by year t: k is 7, 5, 3, 1, 8, 6, 4, 2 for
  // B g2 1, B g1 1, A g2 1, A g1 1, B g2 2, B g1 2, A g2 2, A g1 2. A_g1_2
  // has no edge in year 2 and B_g2_2 no year 4: only years 1 and 3 count,
  // said on standard error. Year 1: every move 0, sums 0, shares NA. Year
  // 3: moves 2k, mean 9; scenario means B 13, A 5: 8 x 4^2 = 128; gcm means
  // g2 11, g1 7: 8 x 2^2 = 32; the cell means 15, 11, 7, 3 are additive
  // (9 +- 4 +- 2): interaction 0, to rounding; the replicates lie 1 either
  // side of their cell's mean: residual 8 on 8 - 4 = 4 df; total of the
  // squared deviations 25 + 49 + 1 + 9 + 9 + 1 + 49 + 25 = 168. The last
  // digits are the rounding of the reflections. The south stays at 0.
  const std::string north3 =
      "north,3,scenario,1,128.00000000000003,0.7619047619047621\n"
      "north,3,gcm,1,31.999999999999986,0.19047619047619038\n";
  const std::string expected =
      "edge,year,source,df,sum_sq,share\n"
      "north,1,scenario,1,0,NA\n"
      "north,1,gcm,1,0,NA\n"
      "north,1,scenario:gcm,1,0,NA\n"
      "north,1,residual,4,0,NA\n" +
      north3 +
      "north,3,scenario:gcm,1,4.437342591868191e-31,2.6412753523024947e-33\n"
      "north,3,residual,4,8.000000000000005,0.04761904761904765\n"
      "south,1,scenario,1,0,NA\n"
      "south,1,gcm,1,0,NA\n"
      "south,1,scenario:gcm,1,0,NA\n"
      "south,1,residual,4,0,NA\n"
      "south,3,scenario,1,0,NA\n"
      "south,3,gcm,1,0,NA\n"
      "south,3,scenario:gcm,1,0,NA\n"
      "south,3,residual,4,0,NA\n";
  const std::string notes =
      "zvx partition: north: 2 years in which some file has no finite along "
      "left out (2, 4)\n"
      "zvx partition: south: 2 years in which some file has no finite along "
      "left out (2, 4)\n";
  char* previous = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(kData.c_str()), 0);
  const std::string edges =
      (fs::path(testing::TempDir()) / "partition-over-years-edges.csv")
          .string();
  const RunResult written = RunZvxInProcess(
      {"edges", "-q", "--design", "design/design.csv", "--output", edges});
  for (const char* jobs : {"1", "3"}) {
    const RunResult result = RunZvxInProcess(
        {"partition", "-q", "--jobs", jobs, "--design", "design/design.csv",
         "--by", "scenario,gcm", "--over-years", "--interactions", "--measure",
         "along"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, notes);
    EXPECT_EQ(result.out, expected) << jobs;
  }
  // Without interactions, the residual takes their sum and df; along_km,
  // the default, is along at 1 km per map unit.
  const RunResult main_effects =
      RunZvxInProcess({"partition", "-q", "--design", "design/design.csv",
                       "--by", "scenario,gcm", "--over-years"});
  ASSERT_EQ(::chdir(previous), 0);
  ::free(previous);
  EXPECT_EQ(main_effects.status, 0);
  EXPECT_NE(
      main_effects.out.find(north3 + "north,3,residual,5,8.000000000000005,"),
      std::string::npos)
      << main_effects.out;
  EXPECT_NE(main_effects.err.find("no finite along_km left out (2, 4)"),
            std::string::npos);
  // The same from the edges table the files gave, byte for byte.
  ASSERT_EQ(written.status, 0) << written.err;
  const RunResult from = RunZvxInProcess(
      {"partition", "-q", "--from", edges, "--by", "scenario,gcm",
       "--over-years", "--interactions", "--measure", "along"});
  EXPECT_EQ(from.status, 0);
  EXPECT_EQ(from.err, notes);
  EXPECT_EQ(from.out, expected);
}

TEST(ZvxPartitionTest, FilesWithoutAMeasure) {
  const std::string bg2 = "partition_b_g2.mp";
  // A third, empty year: displacement_km still spans years 1 and 2, but
  // final_along_km needs a position in the last year: the file is left
  // out of every series' fit, and the three left are not balanced.
  const std::string empty = Folder("empty", bg2, EmptyThirdYear, ReadDesign());
  const std::string empty_file = (fs::path(empty).parent_path() / bg2).string();
  const RunResult displacement =
      RunZvxInProcess({"partition", "-q", "--fit", "ols", "--design", empty,
                       "--by", "scenario,gcm", "--measure", "displacement_km"});
  EXPECT_EQ(displacement.status, 0) << displacement.err;
  EXPECT_EQ(displacement.out, ReadAll(kData + "/partition_slope.csv"));
  const RunResult final_along =
      RunZvxInProcess({"partition", "-q", "--fit", "ols", "--design", empty,
                       "--by", "scenario,gcm", "--measure", "final_along_km"});
  EXPECT_EQ(final_along.status, 0);
  EXPECT_EQ(final_along.err,
            "zvx partition: " + empty_file +
                ": final_along_km is NA for north, south, centre: left out "
                "of those series' fits\n"
                "zvx partition: not every combination of scenario, gcm has "
                "the same number of files (north, south, centre): the design "
                "is not balanced, and the shares depend on the order of "
                "--by\n");
  // North of 10, 14 (A) and 12 (B): scenario 2/3 of 8, gcm 16/3 ... the
  // rows are there, with df 1, 1, 0.
  EXPECT_NE(final_along.out.find("north,scenario,1,"), std::string::npos);
  EXPECT_NE(final_along.out.find("north,residual,0,0,0\n"), std::string::npos)
      << final_along.out;

  // No file left in a series: no rows for it, rather than a fit of nothing.
  const std::string alone =
      Folder("alone", bg2, EmptyThirdYear, "file,scenario\n" + bg2 + ",B\n");
  const RunResult none =
      RunZvxInProcess({"partition", "-q", "--fit", "ols", "--design", alone,
                       "--by", "scenario", "--measure", "final_along_km"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "edge,source,df,sum_sq,share\n");
  EXPECT_NE(none.err.find("zvx partition: centre: no file has a finite "
                          "final_along_km, so the series has no rows\n"),
            std::string::npos)
      << none.err;

  // No resolution line: the km measures cannot be had, the file fails and
  // the others are partitioned; slope needs none, and --resolution gives it.
  const std::string unresolved =
      Folder("unresolved", bg2, NoGridLine, ReadDesign());
  const std::string unresolved_file =
      (fs::path(unresolved).parent_path() / bg2).string();
  const RunResult km =
      RunZvxInProcess({"partition", "-q", "--fit", "ols", "--design",
                       unresolved, "--by", "scenario,gcm"});
  EXPECT_EQ(km.status, 1);
  EXPECT_EQ(km.err.rfind(unresolved_file +
                             ": no resolution line, so its slope_km_decade "
                             "is unknown; give the kilometres per map unit "
                             "with --resolution KM, or partition --measure "
                             "slope\nzvx partition: 1 of 4 files failed\n",
                         0),
            0u)
      << km.err;
  EXPECT_NE(km.err.find("the shares depend on the order of --by"),
            std::string::npos);
  const RunResult slope = RunZvxInProcess(
      {"partition", "-q", "--fit", "ols", "--design", unresolved, "--by",
       "scenario,gcm", "--measure", "slope"});
  EXPECT_EQ(slope.status, 0);
  EXPECT_EQ(slope.err, "");
  EXPECT_EQ(slope.out, ReadAll(kData + "/partition_slope.csv"));
  const RunResult given = RunZvxInProcess(
      {"partition", "-q", "--fit", "ols", "--design", unresolved, "--by",
       "scenario,gcm", "--resolution", "0.1"});
  EXPECT_EQ(given.status, 0);
  EXPECT_EQ(given.out, ReadAll(kData + "/partition_slope.csv"));
}

TEST(ZvxPartitionTest, WrongCommandLinesAreUsageErrors) {
  const std::string design = kData + "/partition_design.csv";
  const std::string file = kData + "/partition_a_g1.mp";
  const std::string clash =
      Folder("residual", "", Unchanged, "file,residual\npartition_a_g1.mp,1\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"partition", "--by", "scenario", file},
       "zvx partition needs --design: the factors come from it"},
      {{"partition", "--design", design}, "zvx partition needs --by COL"},
      {{"partition", "--design", design, "--by", "scenario,rep"},
       "--by 'scenario,rep': 'rep' is not a factor column of --design '" +
           design + "' (scenario, gcm)"},
      {{"partition", "--design", design, "--by", "file"},
       "--by 'file': 'file' is not a factor column"},
      {{"partition", "--design", design, "--by", "gcm,gcm"},
       "--by 'gcm,gcm': 'gcm' is named twice"},
      {{"partition", "--design", design, "--by", ",gcm"},
       "--by ',gcm': expected column names separated by commas"},
      {{"partition", "--design", clash, "--by", "residual"},
       "--by 'residual': a factor named 'residual' cannot be told from the "
       "residual row"},
      {{"partition", "--design", design, "--by", "gcm", "--measure",
        "theil_sen_km_decade"},
       "--measure 'theil_sen_km_decade': expected slope_km_decade, slope, "
       "displacement_km, final_along_km, along_km or along"},
      {{"partition", "--design", design, "--by", "gcm", "--measure", "along"},
       "--measure along is the move in each year: it needs --over-years"},
      {{"partition", "--design", design, "--by", "gcm", "--over-years",
        "--measure", "slope"},
       "--measure slope is a rate, one per file: --over-years partitions "
       "the edge's move in each year, --measure along_km or along"},
      {{"partition", "--design", design, "--by", "gcm", "--over-years", "--fit",
        "ols"},
       "option '--fit' chooses the line fitted to each series: --over-years "
       "partitions the positions themselves"},
      {{"partition", "--from", design, "--by", "gcm", "--over-years",
        "--resolution", "2"},
       "option '--resolution' is not available for zvx partition --from"},
      {{"partition", "--design", design, "--by", "gcm", "--smooth", "sma:3"},
       "option '--smooth' is not available for zvx partition"},
      {{"partition", "--design", design, "--by", "gcm", "--ensemble"},
       "option '--ensemble' is not available for zvx partition"},
      {{"partition", "--design", design, "--by", "gcm", "--level", "0.9"},
       "option '--level' is not available for zvx partition"},
      {{"partition", "--design", design, "--by", "gcm", "--baseline",
        "scenario=A"},
       "option '--baseline' is not available for zvx partition"},
      {{"rates", "--design", design, "--by", "gcm"},
       "option '--by' is not available for zvx rates"},
      {{"rates", "--design", design, "--measure", "slope"},
       "option '--measure' is not available for zvx rates"},
  };
  for (const auto& c : cases) {
    const RunResult result = RunZvxInProcess(c.args);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_EQ(result.err.rfind("zvx " + c.args.front() + ": " + c.message, 0),
              0u)
        << result.err;
  }
}
