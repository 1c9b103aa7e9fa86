// zvx risk beyond the golden tables: the spread of the summary and of the
// risk curves across files, and the options that do not fit.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ZvxSupport.h"

namespace {

RunResult Zvx(const std::vector<std::string>& args) {
  return RunZvxInProcess(args);
}

std::string Fixture() {
  const std::string path =
      std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/zvx/risk.mp";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// risk.mp, and a copy whose minima are 2 4 6 8 (ema 5, no extinction).
std::vector<std::string> TwoFiles() {
  std::string other = Fixture();
  for (const auto& [from, to] :
       std::vector<std::pair<std::string, std::string>>{
           {"0 60 0\n", "2 60 0\n"},
           {"5 90 8\n", "4 90 8\n"},
           {"12 120 30\n", "6 120 30\n"},
           {"20 150 55\n", "8 150 55\n"}}) {
    other.replace(other.find(from), from.size(), to);
  }
  return {std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/zvx/risk.mp",
          WriteTempFile("risk_other.mp", other)};
}

std::vector<std::vector<std::string>> Rows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // header
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');) {
      fields.push_back(field);
    }
    rows.push_back(fields);
  }
  return rows;
}

}  // namespace

TEST(ZvxRiskTest, EnsembleSummaryIsTheSpreadOfEachFigure) {
  std::vector<std::string> args = {"risk", "-q", "--ensemble"};
  for (const std::string& file : TwoFiles()) args.push_back(file);
  const RunResult result = Zvx(args);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
            "measure,n,median,lower,upper");
  std::map<std::string, std::vector<std::string>> by_measure;
  for (const auto& row : Rows(result.out)) by_measure[row[0]] = row;
  EXPECT_EQ(by_measure.size(), 14u);
  // ema 9.25 and 5: median 7.125, R's type 7 at 2.5 % and 97.5 %.
  const auto& ema = by_measure["ema"];
  EXPECT_EQ(ema[1], "2");
  EXPECT_DOUBLE_EQ(std::stod(ema[2]), 7.125);
  EXPECT_DOUBLE_EQ(std::stod(ema[3]), 5 + 0.025 * 4.25);
  EXPECT_DOUBLE_EQ(std::stod(ema[4]), 5 + 0.975 * 4.25);
  // Extinction risk 0.25 and 0.
  EXPECT_DOUBLE_EQ(std::stod(by_measure["extinction_risk"][2]), 0.125);
  // Both files have the same replications.
  EXPECT_EQ(by_measure["replications"][2], "4");
}

TEST(ZvxRiskTest, EnsembleCurvesAreTakenOnACommonGrid) {
  std::vector<std::string> args = {"risk", "-q", "--ensemble", "--table",
                                   "curves"};
  for (const std::string& file : TwoFiles()) args.push_back(file);
  const RunResult result = Zvx(args);
  ASSERT_EQ(result.status, 0) << result.err;
  const auto rows = Rows(result.out);
  // 101 abundances from 0 to the largest of each curve's column: interval
  // up to 20 (the larger file's minima), terminal 55, explosion 150.
  ASSERT_EQ(rows.size(), 3u * 101);
  EXPECT_EQ(rows[0][0], "interval");
  EXPECT_EQ(rows[100][1], "20");
  EXPECT_EQ(rows[101][0], "terminal");
  EXPECT_EQ(rows[201][1], "55");
  EXPECT_EQ(rows[202][0], "explosion");
  EXPECT_EQ(rows[302][1], "150");
  // At 0: P(min <= 0) is 0.25 and 0; at 5 (grid step 0.2, row 25): 0.5
  // (0, 5) and 0.5 (2, 4); at 20: 1 and 1.
  EXPECT_DOUBLE_EQ(std::stod(rows[0][3]), 0.125);
  EXPECT_EQ(rows[25][1], "5");
  EXPECT_DOUBLE_EQ(std::stod(rows[25][3]), 0.5);
  EXPECT_DOUBLE_EQ(std::stod(rows[100][3]), 1);
  // P(max >= 0) is 1 in both; above 150 nothing: at 150 itself 0.25.
  EXPECT_DOUBLE_EQ(std::stod(rows[202][3]), 1);
  EXPECT_DOUBLE_EQ(std::stod(rows[302][3]), 0.25);
}

TEST(ZvxRiskTest, OptionsThatDoNotFitAreUsageErrors) {
  const std::string file = TwoFiles()[0];
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"risk", "--table", "tails", file}, "--table 'tails'"},
      {{"risk", "--ensemble", "--table", "time", file},
       "'--ensemble' is not available for zvx risk --table time"},
      {{"risk", "--ensemble", "--table", "occupancy", file},
       "'--ensemble' is not available for zvx risk --table occupancy"},
      {{"edges", "--table", "curves", file}, "'--table' is not available"},
      // The risk plot belongs to zvx plot, and draws to a file only.
      {{"risk", "--risk", file}, "'--risk' is not available for zvx risk"},
      {{"years", "--risk", file}, "'--risk' is not available for zvx years"},
      {{"plot", "--risk", "--table", "curves", "--output", "r.svg", file},
       "'--table' is not available for zvx plot"},
      {{"plot", "--risk=yes", "--output", "r.svg", file},
       "option '--risk' takes no value"},
      {{"plot", "--risk", file}, "--output FILE.svg is required"},
  };
  for (const auto& c : cases) {
    const RunResult result = Zvx(c.args);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // A file without results fails alone, with status 1.
  const RunResult mixed =
      Zvx({"risk", "-q", file,
           std::string(ZELVATRIX_SOURCE_DIR) + "/examples/transect.mp"});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_NE(mixed.err.find("transect.mp: no \"(pop mgmnt)\" line"),
            std::string::npos)
      << mixed.err;
  EXPECT_EQ(Rows(mixed.out).size(), 1u);
}

TEST(ZvxRiskTest, CertainExtinctionGivesOneGridPoint) {
  // Every replication dies out: every minimum and terminal abundance is 0.
  // The grid of those curves is the one abundance 0, where the
  // probability is 1, not 101 rows of 0.
  std::string text = Fixture();
  for (const auto& [from, to] :
       std::vector<std::pair<std::string, std::string>>{
           {"0 60 0\n", "0 60 0\n"},
           {"5 90 8\n", "0 90 0\n"},
           {"12 120 30\n", "0 120 0\n"},
           {"20 150 55\n", "0 150 0\n"}}) {
    text.replace(text.find(from), from.size(), to);
  }
  const std::string file = WriteTempFile("risk_extinct.mp", text);
  const RunResult result =
      Zvx({"risk", "-q", "--ensemble", "--table", "curves", file});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto rows = Rows(result.out);
  ASSERT_EQ(rows.size(), 1u + 1u + 101u);
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"interval", "0", "1", "1", "1", "1"}));
  EXPECT_EQ(rows[1],
            (std::vector<std::string>{"terminal", "0", "1", "1", "1", "1"}));
  EXPECT_EQ(rows[2][0], "explosion");
}

// The population model writes an explosion threshold of 0 when none was
// set; every replication then "explodes" in its first interval, and a risk
// of 1 would pass for a finding. The explosion shares are NA instead, and
// a note says why; the quasi-extinction figures stay.
TEST(ZvxRiskTest, UnsetExplosionThresholdGivesNaWithANote) {
  std::string text = Fixture();
  // As the model counts then: all 4 replications in the first interval.
  for (const auto& [from, to] :
       std::vector<std::pair<std::string, std::string>>{
           {"\n100.0\n", "\n0\n"},
           {"Time to cross\n1 0\n1 1\n0 1\n",
            "Time to cross\n1 4\n1 0\n0 0\n"}}) {
    text.replace(text.find(from), from.size(), to);
  }
  const std::string file = WriteTempFile("risk_no_explosion.mp", text);
  const std::string note =
      "zvx risk: 1 file has no explosion threshold (0 in the file), so the "
      "explosion risk is NA\n";

  const RunResult summary = Zvx({"risk", "-q", file});
  ASSERT_EQ(summary.status, 0) << summary.err;
  EXPECT_EQ(summary.err, note);
  const auto row = Rows(summary.out).at(0);
  EXPECT_EQ(row.at(9), "0");    // explosion_threshold
  EXPECT_EQ(row.at(10), "NA");  // explosion_risk
  EXPECT_EQ(row.at(8), "0.5");  // quasi_extinction_risk, as in risk.mp

  const RunResult time = Zvx({"risk", "-q", "--table", "time", file});
  ASSERT_EQ(time.status, 0) << time.err;
  EXPECT_EQ(time.err, note);
  for (const auto& interval : Rows(time.out)) {
    EXPECT_EQ(interval.at(5), "NA");
    EXPECT_EQ(interval.at(6), "NA");
  }
  // The curves do not read the thresholds: no note.
  const RunResult curves = Zvx({"risk", "-q", "--table", "curves", file});
  ASSERT_EQ(curves.status, 0) << curves.err;
  EXPECT_EQ(curves.err, "");
  // A threshold that was set keeps its risk.
  const RunResult set = Zvx({"risk", "-q", TwoFiles()[0]});
  EXPECT_EQ(set.err, "");
  EXPECT_EQ(Rows(set.out).at(0).at(10), "0.5");
}
