// zvx rates: the rates of every series against hand-worked figures and a
// simple reference, their spread across an ensemble, and the options that
// go with them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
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

std::string DataPath(const std::string& name) {
  return std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/zvx/" + name;
}

// A table as rows of named fields; quoted fields do not occur here.
using Row = std::map<std::string, std::string>;
std::vector<Row> Parse(const std::string& csv) {
  std::istringstream lines(csv);
  std::string line;
  std::vector<std::string> header;
  std::vector<Row> rows;
  auto split = [](const std::string& text) {
    std::vector<std::string> fields;
    std::stringstream stream(text);
    for (std::string field; std::getline(stream, field, ',');) {
      fields.push_back(field);
    }
    return fields;
  };
  if (std::getline(lines, line)) header = split(line);
  while (std::getline(lines, line)) {
    const std::vector<std::string> fields = split(line);
    Row row;
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) {
      row[header[i]] = fields[i];
    }
    rows.push_back(row);
  }
  return rows;
}

double Number(const Row& row, const std::string& column) {
  const std::string& text = row.at(column);
  return text == "NA" ? std::nan("") : std::stod(text);
}

void ExpectRelative(double actual, double expected, const std::string& what) {
  EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected)))
      << what;
}

}  // namespace

TEST(ZvxRatesTest, NoisySeriesWorkedOutByHand) {
  // y = 0, 3, 4, 9 in years 1..4 (resolution 1 km). Centred years -1.5,
  // -0.5, 0.5, 1.5 and positions -4, -1, 0, 5: S_tt = 5, S_tp = 14, slope
  // 2.8; residuals 0.2, 0.4, -1.4, 0.8, RSS = 2.8; se = sqrt(2.8 / 2 / 5);
  // TSS = 42, r² = 1 - 2.8 / 42 = 14 / 15. Pairwise slopes 3, 2, 3, 1, 3,
  // 5: median 3. Student's t with 2 degrees of freedom has the closed form
  // q = a sqrt(2 / (1 - a²)) at probability (1 + a) / 2.
  // Four years are too few for the AR(1) fit (its figures are NA, see
  // rates_noisy_ar1 below): the least-squares line.
  for (const double level : {0.95, 0.9}) {
    const RunResult result =
        Zvx({"rates", "-q", "--fit", "ols", "--level",
             level == 0.95 ? "0.95" : "0.9", DataPath("rates_noisy.mp")});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<Row> rows = Parse(result.out);
    ASSERT_EQ(rows.size(), 3u);
    const double se = std::sqrt(2.8 / 2 / 5);
    const double q = level * std::sqrt(2 / (1 - level * level));
    for (const Row& row : rows) {
      const std::string what = row.at("edge") + " at " + std::to_string(level);
      EXPECT_EQ(row.at("years"), "4") << what;
      ExpectRelative(Number(row, "slope"), 2.8, what);
      ExpectRelative(Number(row, "slope_se"), se, what);
      ExpectRelative(Number(row, "slope_lower"), 2.8 - q * se, what);
      ExpectRelative(Number(row, "slope_upper"), 2.8 + q * se, what);
      ExpectRelative(Number(row, "r_squared"), 14.0 / 15.0, what);
      ExpectRelative(Number(row, "theil_sen"), 3, what);
      ExpectRelative(Number(row, "displacement"), 9, what);
      ExpectRelative(Number(row, "slope_km_decade"), 28, what);
      ExpectRelative(Number(row, "slope_km_decade_lower"), (2.8 - q * se) * 10,
                     what);
      ExpectRelative(Number(row, "theil_sen_km_decade"), 30, what);
      ExpectRelative(Number(row, "displacement_km"), 9, what);
      // Residuals 0.2, 0.4, -1.4, 0.8 (mean 0): lagged products 0.08 - 0.56
      // - 1.12 = -1.6 over RSS 2.8.
      ExpectRelative(Number(row, "residual_acf1"), -1.6 / 2.8, what);
      EXPECT_EQ(row.at("fit"), "ols") << what;
      EXPECT_EQ(row.at("phi"), "NA") << what;
    }
  }
  // The default fit has no figures for four years, and falls back to no
  // other: slope and its interval NA; the rest as before.
  const RunResult ar1 = Zvx({"rates", "-q", DataPath("rates_noisy.mp")});
  ASSERT_EQ(ar1.status, 0) << ar1.err;
  for (const Row& row : Parse(ar1.out)) {
    for (const char* column :
         {"slope", "slope_se", "slope_lower", "slope_upper", "slope_km_decade",
          "slope_km_decade_lower", "slope_km_decade_upper", "phi"}) {
      EXPECT_EQ(row.at(column), "NA") << column;
    }
    EXPECT_EQ(row.at("fit"), "ar1");
    ExpectRelative(Number(row, "theil_sen"), 3, row.at("edge"));
    ExpectRelative(Number(row, "residual_acf1"), -1.6 / 2.8, row.at("edge"));
  }
}

TEST(ZvxRatesTest, EnsembleGivesTheSpreadOfEachMeasure) {
  // rates.mp moves 2.5 a year at 2 km (50 km per decade, Theil-Sen 50,
  // 20 km), rates_noisy.mp 2.8 at 1 km (28, 30, 9 km). Two values a and b:
  // median (a + b) / 2, and R's type-7 quantiles a + p (b - a). Every value
  // is above 0: positive 1, negative 0; with --y-down every series runs
  // the other way (north is towards smaller y): positive 0, negative 1.
  for (const bool y_down : {false, true}) {
    std::vector<std::string> args = {"rates",
                                     "-q",
                                     "--fit",
                                     "ols",
                                     "--ensemble",
                                     DataPath("rates.mp"),
                                     DataPath("rates_noisy.mp")};
    if (y_down) args.push_back("--y-down");
    const RunResult result = Zvx(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<Row> rows = Parse(result.out);
    ASSERT_EQ(rows.size(), 12u);
    const double sign = y_down ? -1 : 1;
    const std::map<std::string, std::pair<double, double>> values = {
        {"slope", {2.5, 2.8}},
        {"slope_km_decade", {28, 50}},
        {"theil_sen_km_decade", {30, 50}},
        {"displacement_km", {9, 20}}};
    const char* series[] = {"north", "south", "centre"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Row& row = rows[i];
      EXPECT_EQ(row.at("edge"), series[i / 4]);
      auto [a, b] = values.at(row.at("measure"));
      if (y_down) std::swap(a, b);
      a *= sign;
      b *= sign;
      const std::string what = row.at("edge") + " " + row.at("measure");
      EXPECT_EQ(row.at("n"), "2") << what;
      ExpectRelative(Number(row, "median"), (a + b) / 2, what);
      ExpectRelative(Number(row, "lower"), a + 0.025 * (b - a), what);
      ExpectRelative(Number(row, "upper"), a + 0.975 * (b - a), what);
      EXPECT_EQ(row.at("positive"), y_down ? "0" : "1") << what;
      EXPECT_EQ(row.at("negative"), y_down ? "1" : "0") << what;
    }
  }
  // The default fit has no slope for rates_noisy.mp's four years: that
  // file's NA is left out of the slopes' n and shares, not the others'.
  const RunResult ar1 = Zvx({"rates", "-q", "--ensemble", DataPath("rates.mp"),
                             DataPath("rates_noisy.mp")});
  ASSERT_EQ(ar1.status, 0) << ar1.err;
  for (const Row& row : Parse(ar1.out)) {
    const bool slope = row.at("measure").rfind("slope", 0) == 0;
    const std::string what = row.at("edge") + " " + row.at("measure");
    EXPECT_EQ(row.at("n"), slope ? "1" : "2") << what;
    EXPECT_EQ(row.at("positive"), "1") << what;
    EXPECT_EQ(row.at("negative"), "0") << what;
  }
}

TEST(ZvxRatesTest, RealFilesAgreeWithASimpleReference) {
  // The reference: the series read back from zvx edges and zvx years,
  // signed north positive, two-pass sums in long double and the median of
  // the sorted pairwise slopes.
  if (RealMpPath("").empty()) GTEST_SKIP() << "real MP files not available";
  int checked = 0;
  for (const char* name : {"mptools_example_263pops.mp", "dfo_B10_16pops.mp",
                           "dfo_Z20_1918_54pops.mp", "snpl33_3pops.mp",
                           "ferret_example_1pop.mp"}) {
    const std::string file = RealMpPath(name);
    const RunResult rates =
        Zvx({"rates", "-q", "--fit", "ols", "--burn-in", "5", file});
    const RunResult edges = Zvx({"edges", "-q", "--burn-in", "5", file});
    const RunResult years = Zvx({"years", "-q", file});
    ASSERT_EQ(rates.status, 0) << rates.err;
    std::map<std::string, std::vector<std::pair<double, double>>> series;
    for (const Row& row : Parse(edges.out)) {
      if (row.at("y") != "NA") {
        series[row.at("edge")].push_back(
            {Number(row, "year"), Number(row, "y")});
      }
    }
    const std::vector<Row> year_rows = Parse(years.out);
    for (std::size_t i = 5; i < year_rows.size(); ++i) {
      if (year_rows[i].at("weighted_y") != "NA") {
        series["centre"].push_back(
            {Number(year_rows[i], "year"), Number(year_rows[i], "weighted_y")});
      }
    }
    for (const Row& row : Parse(rates.out)) {
      const auto& points = series[row.at("edge")];
      const std::string what = std::string(name) + " " + row.at("edge");
      const std::size_t n = points.size();
      ASSERT_EQ(row.at("years"), std::to_string(n)) << what;
      ASSERT_GE(n, 3u) << what;
      long double mean_t = 0, mean_p = 0;
      for (const auto& [t, p] : points) {
        mean_t += t;
        mean_p += p;
      }
      mean_t /= n;
      mean_p /= n;
      long double s_tt = 0, s_tp = 0, tss = 0;
      for (const auto& [t, p] : points) {
        s_tt += (t - mean_t) * (t - mean_t);
        s_tp += (t - mean_t) * (p - mean_p);
        tss += (p - mean_p) * (p - mean_p);
      }
      const long double slope = s_tp / s_tt;
      long double rss = 0;
      for (const auto& [t, p] : points) {
        const long double r = (p - mean_p) - slope * (t - mean_t);
        rss += r * r;
      }
      std::vector<long double> slopes;
      for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
          slopes.push_back((points[j].second - points[i].second) /
                           (points[j].first - points[i].first));
        }
      }
      std::sort(slopes.begin(), slopes.end());
      const std::size_t m = slopes.size();
      const long double median =
          m % 2 == 1 ? slopes[m / 2] : (slopes[m / 2 - 1] + slopes[m / 2]) / 2;
      // Positions near 400 with slopes near 0: compare on the scale of the
      // positions' spread per year, and of the rounding of their mean (a
      // constant series has slope and error 0 only up to that).
      double largest = 0;
      for (const auto& point : points) {
        largest = std::max(largest, std::fabs(point.second));
      }
      const double scale =
          std::sqrt(static_cast<double>(tss / s_tt)) + 1e-4 * largest;
      EXPECT_NEAR(Number(row, "slope"), static_cast<double>(slope),
                  1e-10 * scale)
          << what;
      EXPECT_NEAR(Number(row, "slope_se"),
                  static_cast<double>(std::sqrt(rss / (n - 2) / s_tt)),
                  1e-10 * scale)
          << what;
      EXPECT_NEAR(Number(row, "theil_sen"), static_cast<double>(median),
                  1e-10 * scale)
          << what;
      EXPECT_NEAR(Number(row, "displacement"),
                  points.back().second - points.front().second, 1e-9)
          << what;
      if (tss > 0) {
        EXPECT_NEAR(Number(row, "r_squared"),
                    static_cast<double>(1 - rss / tss), 1e-9)
            << what;
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 15);
}

TEST(ZvxRatesTest, AtLandscapeEndByEdgeRule) {
  // quantile.mp (tests/data/zvx/README.md) with E given 1 in year 1 (total
  // 17): A (y 0) 4, B and C (y 10) 6 + 2, D (y 20) 4, E (y 40) 1; year 2 E
  // alone (5); year 3 nobody, so each series has years 1 and 2. The
  // outermost patches are E (north, y 40) and A (south, y 0).
  // Quantile rule, share 0.125: the north's level 0.875 lies between the
  // cumulative shares 12/17 at y 10 and 16/17 at y 20, so the edge is
  // inside, short of E's 40; in year 2 it is E's 40: 1/2. The south's level
  // 0.125 is within A's first step, 4/17: the edge is 0, A's position, in
  // year 1; 40 in year 2: 1/2.
  // Centroid rule, same share (2.125 of 17): the north's walk starts at E,
  // occupied in both years: 1. The south's starts at A, empty in year 2:
  // 1/2. The centre has no end: NA.
  std::ifstream in(DataPath("quantile.mp"), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  const auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = content.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    content.replace(at, from.size(), to);
  };
  replace("Pop. ALL\n16 0 0 0", "Pop. ALL\n17 0 0 0");
  replace("Pop. 5\n0 0 0 0", "Pop. 5\n1 0 0 0");
  const std::string file = testing::TempDir() + "/landscape_end.mp";
  std::ofstream(file, std::ios::binary) << content;
  const struct {
    const char* rule;
    std::vector<std::string> expected;  // north, south, centre
  } cases[] = {
      {"quantile", {"0.5", "0.5", "NA"}},
      {"centroid", {"1", "0.5", "NA"}},
  };
  for (const auto& c : cases) {
    const RunResult result =
        Zvx({"rates", "-q", "--edge-rule", c.rule, "--share", "0.125", file});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<Row> rows = Parse(result.out);
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].at("years"), "2") << c.rule;
      EXPECT_EQ(rows[i].at("at_landscape_end"), c.expected[i])
          << c.rule << " " << rows[i].at("edge");
    }
  }
}

TEST(ZvxRatesTest, OptionsThatDoNotFitAreUsageErrors) {
  const std::string file = DataPath("rates.mp");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"rates", "--smooth", "sma:3", file}, "'--smooth' is not available"},
      {{"rates", "--level", "1", file}, "--level '1'"},
      {{"rates", "--level", "0", file}, "--level '0'"},
      {{"rates", "--level", "high", file}, "--level 'high'"},
      {{"rates", "--fit", "gls", file}, "--fit 'gls'"},
      {{"rates", "--fit", "", file}, "--fit ''"},
      {{"edges", "--fit", "ols", file}, "'--fit' is not available"},
      {{"summarise", "--fit", "ols", file}, "'--fit' is not available"},
      {{"edges", "--level", "0.9", file}, "'--level' is not available"},
      {{"edges", "--edge-rule", "median", file}, "--edge-rule 'median'"},
      {{"edges", "--edge-rule", "quantile", "--weighted", file},
       "'--weighted'"},
      {{"years", "--occupied-above", "-1", file}, "--occupied-above '-1'"},
      {{"years", "--occupied-above", "nan", file}, "--occupied-above 'nan'"},
      {{"years", "--aoo-cell", "0", file}, "--aoo-cell '0'"},
      {{"years", "--aoo-cell", "-2", file}, "--aoo-cell '-2'"},
      {{"years", "--aoo-cell=inf", file}, "--aoo-cell 'inf'"},
      {{"years", "--aoo-cell", "1e999", file}, "--aoo-cell '1e999'"},
      {{"years", "--aoo-cell", "2km", file}, "--aoo-cell '2km'"},
      {{"edges", "--aoo-cell", "2", file}, "'--aoo-cell' is not available"},
      {{"rates", "--aoo-cell", "2", file}, "'--aoo-cell' is not available"},
  };
  for (const auto& c : cases) {
    const RunResult result = Zvx(c.args);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

TEST(ZvxRatesTest, KilometresNeedAKnownResolution) {
  // drift.mp has no resolution line: its km figures are NA and one line at
  // the end says how to give the resolution; --resolution gives them.
  const RunResult unknown = Zvx({"rates", "-q", DataPath("drift.mp")});
  ASSERT_EQ(unknown.status, 0) << unknown.err;
  for (const Row& row : Parse(unknown.out)) {
    EXPECT_EQ(row.at("slope_km_decade"), "NA");
    EXPECT_EQ(row.at("displacement_km"), "NA");
    EXPECT_NE(row.at("slope"), "NA");
  }
  EXPECT_EQ(unknown.err,
            "zvx rates: 1 file has no resolution line, so kilometres are NA; "
            "give the kilometres per map unit with --resolution KM\n");
  const RunResult given =
      Zvx({"rates", "-q", "--resolution", "3", DataPath("drift.mp")});
  EXPECT_EQ(given.err, "");
  for (const Row& row : Parse(given.out)) {
    EXPECT_EQ(Number(row, "slope_km_decade"), Number(row, "slope") * 30);
  }
  // The note belongs to the tables with columns in kilometres, and counts
  // the files read: members has no such column; compare counts each file
  // whose along_diff_km is NA, for want of its own resolution or its
  // baseline's (no file of the table itself). band2.mp has a resolution
  // line.
  const std::string drift = DataPath("drift.mp");
  const std::string band = DataPath("band2.mp");
  const std::string note =
      " has no resolution line, so kilometres are NA; give the kilometres "
      "per map unit with --resolution KM\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } notes[] = {
      {{"members", "-q", drift, drift}, ""},
      {{"compare", "-q", drift, drift}, "zvx compare: 1 file" + note},
      {{"compare", "-q", drift, drift, drift},
       "zvx compare: 2 files have" + note.substr(4)},
      {{"compare", "-q", band, band}, ""},
      {{"edges", "-q", drift}, "zvx edges: 1 file" + note},
      {{"years", "-q", band, drift}, "zvx years: 1 file" + note},
  };
  for (const auto& c : notes) {
    const RunResult result = Zvx(c.args);
    EXPECT_EQ(result.status, 0) << c.args[0] << "\n" << result.err;
    EXPECT_EQ(result.err, c.err) << c.args[0];
  }
}
