// Whole zvx tables for small MP files, compared byte for byte with golden
// files worked out by hand (the reasoning is in tests/data/zvx/README.md).
// The runs start in that folder, so that the file column holds the names
// as given there, "band,1.mp" quoted because of its comma.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Zvx.h"

namespace {

const std::string kGoldenDir =
    std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/zvx";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

struct GoldenCase {
  const char* golden;
  std::vector<std::string> args;
};

}  // namespace

TEST(ZvxGoldenTest, TablesMatchTheHandWorkedFiles) {
  const GoldenCase cases[] = {
      {"edges_band.csv", {"edges", "--share", "0.25", "band,1.mp"}},
      {"members_band.csv", {"members", "--share=0.25", "band,1.mp"}},
      {"years_band.csv", {"years", "band,1.mp"}},
      {"years_band_cell30.csv", {"years", "--aoo-cell", "30", "band,1.mp"}},
      {"compare_band.csv",
       {"compare", "--share", "0.25", "--burn-in", "1", "band,1.mp",
        "band2.mp"}},
      {"edges_drift_sma.csv",
       {"edges", "--share", "0.5", "--clean", "2", "--smooth", "sma:3",
        "--burn-in", "1", "drift.mp"}},
      {"edges_drift_exp.csv",
       {"edges", "--share", "0.5", "--clean", "2", "--smooth", "exp:3",
        "drift.mp"}},
      {"edges_drift_median.csv",
       {"edges", "--share", "0.5", "--clean", "2", "--smooth", "median:3",
        "--y-down", "drift.mp"}},
      {"edges_drift_weighted_x.csv",
       {"edges", "--share", "0.5", "--clean", "2", "--weighted", "--axis", "X",
        "drift.mp"}},
      {"edges_drift_raw.csv",
       {"edges", "--share", "0.5", "--start-year", "2000", "drift.mp"}},
      {"edges_quantile.csv",
       {"edges", "--edge-rule", "quantile", "--share", "0.125", "quantile.mp"}},
      {"members_quantile.csv",
       {"members", "--edge-rule=quantile", "--share", "0.25", "quantile.mp"}},
      {"years_quantile_above2.csv",
       {"years", "--occupied-above", "2", "quantile.mp"}},
      {"rates_exact.csv", {"rates", "rates.mp"}},
      {"rates_y_down.csv", {"rates", "--y-down", "rates.mp"}},
      {"rates_x.csv", {"rates", "--axis", "x", "rates.mp"}},
      // The least-squares fit, whose figures are those of the rates before
      // the AR(1) fit became the default; too few years for that fit.
      {"rates_two_years.csv",
       {"rates", "--fit", "ols", "--burn-in", "3", "rates.mp"}},
      {"rates_one_year.csv",
       {"rates", "--fit=ols", "--burn-in", "4", "rates.mp"}},
      {"rates_two_years_ar1.csv", {"rates", "--burn-in", "3", "rates.mp"}},
      {"risk_summary.csv", {"risk", "--start-year", "2001", "risk.mp"}},
      {"risk_curves.csv", {"risk", "--table", "curves", "risk.mp"}},
      {"risk_time.csv",
       {"risk", "--table=time", "--start-year", "2001", "risk.mp"}},
      {"risk_occupancy.csv",
       {"risk", "--table", "occupancy", "--start-year", "2001", "risk.mp"}},
      {"redlist/criteria_halves.csv",
       {"redlist", "--generation-length", "1", "--table", "criteria",
        "redlist/halves.mp"}},
      {"redlist/ensemble.csv",
       {"redlist", "--generation-length", "1", "--resolution", "1",
        "--aoo-cell", "50", "--design", "redlist/design.csv", "--ensemble"}},
      {"redlist/ensemble_by_scenario.csv",
       {"redlist", "--generation-length", "1", "--resolution", "1",
        "--aoo-cell", "50", "--design", "redlist/design.csv", "--ensemble",
        "--group-by", "scenario"}},
      // A 2 x 2 x 2 design: the factor columns on every per-file table,
      // then the summaries per group, with and without --complete-years.
      {"design/edges.csv", {"edges", "--design", "design/design.csv"}},
      {"design/members.csv", {"members", "--design", "design/design.csv"}},
      {"design/years.csv", {"years", "--design", "design/design.csv"}},
      // The design's files hold four years at most, too few for the AR(1)
      // fit: their rates are least-squares lines.
      {"design/rates.csv",
       {"rates", "--fit", "ols", "--design", "design/design.csv"}},
      {"design/edges_ensemble.csv",
       {"edges", "--ensemble", "--design", "design/design.csv"}},
      {"design/edges_ensemble_complete.csv",
       {"edges", "--ensemble", "--complete-years", "--design",
        "design/design.csv"}},
      {"design/edges_by_scenario.csv",
       {"edges", "--ensemble", "--group-by", "scenario", "--design",
        "design/design.csv"}},
      {"design/edges_by_scenario_complete.csv",
       {"edges", "--ensemble", "--group-by=scenario", "--complete-years",
        "--design", "design/design.csv"}},
      {"design/years_by_scenario_gcm.csv",
       {"years", "--ensemble", "--group-by", "scenario,gcm", "--design",
        "design/design.csv"}},
      {"design/years_by_scenario_gcm_complete.csv",
       {"years", "--ensemble", "--group-by", "scenario,gcm", "--complete-years",
        "--design", "design/design.csv"}},
      {"design/years_by_gcm_complete.csv",
       {"years", "--ensemble", "--group-by", "gcm", "--complete-years",
        "--design", "design/design.csv"}},
      {"design/rates_by_scenario.csv",
       {"rates", "--fit", "ols", "--ensemble", "--group-by", "scenario",
        "--design", "design/design.csv"}},
      // Historical and future runs in one study: each file's start year
      // and resolution from its row, the command line's where it is empty.
      {"design/periods_rates.csv",
       {"rates", "--fit", "ols", "--resolution", "2", "--design",
        "design/periods.csv"}},
      {"design/periods_compare.csv",
       {"compare", "--baseline", "scenario=baseline", "--design",
        "design/periods.csv"}},
  };
  char* previous = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(kGoldenDir.c_str()), 0);
  for (const GoldenCase& c : cases) {
    for (const char* jobs : {"1", "3"}) {
      std::vector<std::string> args = c.args;
      args.insert(args.begin() + 1, {"--jobs", jobs, "-q"});
      std::istringstream in;
      std::ostringstream out, err;
      EXPECT_EQ(RunZvx(args, in, out, err, false), 0) << c.golden;
      // drift.mp has no resolution line: its kilometres are NA, and the run
      // ends with a note that says how to give them.
      const bool unknown = c.args.back() == "drift.mp";
      EXPECT_EQ(err.str(),
                unknown ? "zvx edges: 1 file has no resolution line, so "
                          "kilometres are NA; give the kilometres per map "
                          "unit with --resolution KM\n"
                        : "")
          << c.golden;
      EXPECT_EQ(out.str(), ReadFile(c.golden))
          << c.golden << " --jobs " << jobs;
    }
  }
  ASSERT_EQ(::chdir(previous), 0);
  ::free(previous);
}
