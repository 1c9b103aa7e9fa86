// zvx compare --design --baseline COL=VALUE: every file of a design against
// its own baseline, the file of the baseline scenario with the same climate
// model and replicate; files without one partner fail, the others go on.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ZvxSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/zvx";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Runs zvx in the fixtures' folder, so that files are named as the design
// names them.
RunResult ZvxInData(const std::vector<std::string>& args) {
  char* previous = ::getcwd(nullptr, 0);
  EXPECT_EQ(::chdir(kData.c_str()), 0);
  const RunResult result = RunZvxInProcess(args);
  EXPECT_EQ(::chdir(previous), 0);
  ::free(previous);
  return result;
}

}  // namespace

TEST(ZvxPairedCompareTest, EachFileAgainstItsPartner) {
  // compare_design.csv: band2.mp (warm, g1, 1) has the partner band,1.mp;
  // drift.mp (warm, g2, 1) none; rates_noisy.mp (warm, g3, 1) two,
  // rates.mp and quantile.mp. The baselines are not compared themselves.
  for (const char* jobs : {"1", "3"}) {
    const RunResult result = ZvxInData(
        {"compare", "-q", "--jobs", jobs, "--share", "0.25", "--burn-in", "1",
         "--design", "compare_design.csv", "--baseline", "scenario=base"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, ReadAll(kData + "/compare_paired.csv"));
    EXPECT_EQ(result.err,
              "drift.mp: scenario=warm, gcm=g2, replicate=1: no baseline, no "
              "file has scenario=base, gcm=g2, replicate=1\n"
              "rates_noisy.mp: scenario=warm, gcm=g3, replicate=1: 2 baselines "
              "have scenario=base, gcm=g3, replicate=1 ('rates.mp', "
              "'quantile.mp'); name the columns that tell them apart with "
              "--pair-by\n"
              "zvx compare: 2 of 3 files failed\n");
  }
  // Paired by climate model alone, band2.mp keeps its partner; the other
  // two still fail.
  const RunResult by_gcm = ZvxInData(
      {"compare", "-q", "--share", "0.25", "--burn-in", "1", "--design",
       "compare_design.csv", "--baseline=scenario=base", "--pair-by", "gcm"});
  EXPECT_EQ(by_gcm.status, 1);
  EXPECT_EQ(by_gcm.out, ReadAll(kData + "/compare_paired.csv"));
  EXPECT_NE(by_gcm.err.find("no file has scenario=base, gcm=g2\n"),
            std::string::npos)
      << by_gcm.err;
}

TEST(ZvxPairedCompareTest, TheTwoByTwoByTwoDesign) {
  // design/design.csv with --baseline scenario=A: each B run against the A
  // run of its climate model and replicate; B_g2_2 ended a year before
  // its partner and fails alone (tests/data/zvx/README.md).
  for (const char* jobs : {"1", "3"}) {
    const RunResult result =
        ZvxInData({"compare", "-q", "--jobs", jobs, "--design",
                   "design/design.csv", "--baseline", "scenario=A"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, ReadAll(kData + "/design/compare_paired.csv"))
        << jobs;
    EXPECT_EQ(result.err,
              "design/B_g2_2.mp: its years run from 1 to 3, those of the "
              "baseline design/A_g2_2.mp from 1 to 4; a scenario is compared "
              "with its baseline year by year\n"
              "zvx compare: 1 of 4 files failed\n");
  }
}

TEST(ZvxPairedCompareTest, AFailingBaselineFailsOnlyItsFiles) {
  // g2's baseline does not exist: band3.mp fails, band2.mp is compared.
  const fs::path folder = fs::path(testing::TempDir()) / "paired-missing";
  fs::create_directories(folder);
  fs::copy_file(fs::path(kData) / "band,1.mp", folder / "band,1.mp",
                fs::copy_options::overwrite_existing);
  for (const char* file : {"band2.mp", "band3.mp"}) {
    fs::copy_file(fs::path(kData) / "band2.mp", folder / file,
                  fs::copy_options::overwrite_existing);
  }
  std::ofstream(folder / "design.csv")
      << "file,scenario,gcm\n\"band,1.mp\",base,g1\nband2.mp,warm,g1\n"
         "missing.mp,base,g2\nband3.mp,warm,g2\n";
  const RunResult result = RunZvxInProcess(
      {"compare", "-q", "--share", "0.25", "--design",
       (folder / "design.csv").string(), "--baseline", "scenario=base"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err.rfind((folder / "band3.mp").string() +
                                 ": its baseline failed: " +
                                 (folder / "missing.mp").string() + ": ",
                             0),
            0u)
      << result.err;
  EXPECT_NE(result.out.find("band2.mp,warm,g1,north,1,"), std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find("band3.mp"), std::string::npos);
}

TEST(ZvxPairedCompareTest, WrongPairingsAreUsageErrors) {
  const std::string design = kData + "/compare_design.csv";
  const std::string in_design = " in --design '" + design + "'";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"compare", "--design", design},
       "zvx compare --design needs --baseline COL=VALUE"},
      {{"compare", "--design", design, "--baseline", "scenario"},
       "--baseline 'scenario': expected COL=VALUE"},
      {{"compare", "--design", design, "--baseline", "=base"},
       "--baseline '=base': expected COL=VALUE"},
      {{"compare", "--design", design, "--baseline", "scenario="},
       "--baseline 'scenario=': expected COL=VALUE"},
      {{"compare", "--design", design, "--baseline", "model=base"},
       "--baseline 'model=base': 'model' is not a factor column of the "
       "design (scenario, gcm, replicate)" +
           in_design},
      {{"compare", "--design", design, "--baseline", "file=band2.mp"},
       "--baseline 'file=band2.mp': 'file' is not a factor column"},
      {{"compare", "--design", design, "--baseline", "scenario=bse"},
       "--baseline 'scenario=bse': no file of the design has scenario=bse" +
           in_design},
      {{"compare", "--design", design, "--baseline", "replicate=1"},
       "--baseline 'replicate=1': every file of the design has replicate=1: "
       "none is left to compare"},
      {{"compare", "--design", design, "--baseline", "scenario=base",
        "--pair-by", "gcm,scenario"},
       "--pair-by 'gcm,scenario': 'scenario' is the baseline's column"},
      {{"compare", "--design", design, "--baseline", "scenario=base",
        "--pair-by", "gcm,rep"},
       "--pair-by 'gcm,rep': 'rep' is not a factor column of the design "
       "(scenario, gcm, replicate)"},
      {{"compare", "--design", design, "--baseline", "scenario=base",
        "--pair-by", "gcm,gcm"},
       "--pair-by 'gcm,gcm': 'gcm' is named twice"},
      {{"compare", "--design", design, "--baseline", "scenario=base",
        "--pair-by", "gcm,"},
       "--pair-by 'gcm,': expected column names separated by commas"},
      {{"compare", "--baseline", "scenario=base", kData + "/band2.mp",
        kData + "/drift.mp"},
       "option '--baseline' needs --design"},
      {{"compare", "--pair-by", "gcm", kData + "/band2.mp",
        kData + "/drift.mp"},
       "option '--pair-by' needs --design"},
      {{"edges", "--design", design, "--baseline", "scenario=base"},
       "option '--baseline' is not available for zvx edges"},
      {{"rates", "--design", design, "--pair-by", "gcm"},
       "option '--pair-by' is not available for zvx rates"},
  };
  for (const auto& c : cases) {
    const RunResult result = RunZvxInProcess(c.args);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    const std::string command = c.args.front();
    EXPECT_EQ(result.err.rfind("zvx " + command + ": " + c.message, 0), 0u)
        << result.err;
  }
}

namespace {

// The along_diff and along_diff_km of each "edge,year" of a compare table.
std::map<std::string, std::string> AlongDiffs(const std::string& table) {
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> header;
  std::istringstream names(line);
  for (std::string name; std::getline(names, name, ',');) {
    header.push_back(name);
  }
  std::map<std::string, std::string> along;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) {
      fields.push_back(cell);
    }
    if (fields.size() != header.size()) continue;  // no quoted commas here
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < header.size(); ++i) row[header[i]] = fields[i];
    along[row["edge"] + "," + row["year"]] =
        row["along_diff"] + "," + row["along_diff_km"];
  }
  return along;
}

}  // namespace

// design/A_g2_2.mp's northernmost patch in year t lies at 4t, that of
// design/A_g1_1.mp at t: the file's north edge is 3t map units north of the
// baseline's, the south edges (S1, y 0) agree. With --y-down the same
// patches are the south edge, and 3t further south: -3t. Kilometres at the
// resolution both maps share; NA without one, or when the two scales
// differ (map units of two scales do not subtract).
TEST(ZvxPairedCompareTest, AlongDiffIsTheFilesPositionMinusTheBaselines) {
  const fs::path folder = fs::path(testing::TempDir()) / "along-diff";
  fs::create_directories(folder);
  const std::string design = (folder / "design.csv").string();
  const std::string a = kData + "/design/A_g1_1.mp";
  const std::string b = kData + "/design/A_g2_2.mp";
  const auto write_design = [&](const std::string& base_km,
                                const std::string& warm_km) {
    std::ofstream(design, std::ios::trunc) << "file,scenario,resolution\n"
                                           << a << ",base," << base_km << "\n"
                                           << b << ",warm," << warm_km << "\n";
    return design;
  };
  const std::string drift = kData + "/drift.mp";
  const struct {
    std::string name;
    std::vector<std::string> args;
    std::map<std::string, std::string> rows;
  } cases[] = {
      {"north at 2 km",
       {"compare", "-q", "--resolution", "2", a, b},
       {{"north,1", "3,6"}, {"north,2", "6,12"}, {"south,1", "0,0"}}},
      {"y down",
       {"compare", "-q", "--resolution", "2", "--y-down", a, b},
       {{"south,1", "-3,-6"}, {"south,4", "-12,-24"}, {"north,1", "0,0"}}},
      {"each file's own 1 km", {"compare", "-q", a, b}, {{"north,1", "3,3"}}},
      {"no resolution", {"compare", "-q", drift, drift}, {{"north,1", "0,NA"}}},
      {"paired at 2 km",
       {"compare", "-q", "--baseline", "scenario=base", "--design",
        write_design("2", "2")},
       {{"north,1", "3,6"}, {"north,3", "9,18"}}},
  };
  for (const auto& c : cases) {
    const RunResult result = RunZvxInProcess(c.args);
    EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
    const std::map<std::string, std::string> along = AlongDiffs(result.out);
    for (const auto& row : c.rows) {
      ASSERT_EQ(along.count(row.first), 1u) << c.name << ": " << row.first;
      EXPECT_EQ(along.at(row.first), row.second) << c.name << ": " << row.first;
    }
  }
  // Maps of two scales: the map units still subtract as the other
  // columns do, the kilometres are NA.
  const RunResult mixed =
      RunZvxInProcess({"compare", "-q", "--baseline", "scenario=base",
                       "--design", write_design("1", "2")});
  EXPECT_EQ(mixed.status, 0) << mixed.err;
  EXPECT_EQ(AlongDiffs(mixed.out).at("north,1"), "3,NA") << mixed.out;
  // A file without a resolution line is named in the note on kilometres.
  const RunResult note = RunZvxInProcess({"compare", drift, drift});
  EXPECT_NE(note.err.find("no resolution line, so kilometres are NA"),
            std::string::npos)
      << note.err;
}
