// The spread across an ensemble: quantiles as R computes them, the
// --ensemble tables of zvx edges and zvx years worked out by hand, the
// command lines zvx plot and --ensemble refuse, the picture's text and axes
// whatever the values, and the area in km² its area panel draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "TEnsembleSummary.h"
#include "TFigureLayout.h"
#include "TNumberFormat.h"
#include "TSvgAxis.h"
#include "TSvgPlot.h"
#include "TSvgText.h"
#include "TTextMetrics.h"
#include "Zvx.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ZvxResult {
  int status;
  std::string out;
  std::string err;
};

ZvxResult Zvx(const std::vector<std::string>& args) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunZvx(args, in, out, err, false);
  return {status, out.str(), err.str()};
}

std::string Fixture(const std::string& name) {
  return std::string(ZELVATRIX_SOURCE_DIR) + "/tests/data/" + name;
}

std::vector<std::string> EnsembleFixtures() {
  return {Fixture("ensemble_a.mp"), Fixture("ensemble_b.mp"),
          Fixture("ensemble_c.mp"), Fixture("ensemble_d.mp")};
}

// Same value, NaN equal to NaN.
bool SameDouble(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || a == b;
}

struct QuantileCase {
  const char* name;
  std::vector<double> values;
  int64_t n;
  double median, lower, upper;
};

// The simple rows are worked out by hand; those with long digits are the
// bits R's quantile(x, c(0.5, 0.025, 0.975), type = 7) gives. The "NA left
// out" row tells R's (1 - h) x[lo] + h x[hi] from x[lo] + h (x[hi] - x[lo]),
// which ends in ...004.
TEST(TEnsembleSummaryTest, SpreadIsRsType7WithNaLeftOut) {
  const std::vector<QuantileCase> cases = {
      {"empty", {}, 0, kNaN, kNaN, kNaN},
      {"only NA", {kNaN, kNaN}, 0, kNaN, kNaN, kNaN},
      {"one value", {7.5}, 1, 7.5, 7.5, 7.5},
      // h = 1 + 3p: 2.5, 1.075, 3.925 over 20 30 40 50.
      {"four, unsorted", {20, 30, 50, 40}, 4, 35, 20.75, 49.25},
      {"NA left out", {1, kNaN, 30, 1}, 3, 1, 1, 28.550000000000008},
      {"two values", {1, 30}, 2, 15.5, 1.7249999999999974, 29.275000000000002},
      // Equal neighbours are not interpolated, so Inf stays Inf, not NaN,
      // and equal values are their quantiles exactly: 0.95 x 0.65 + 0.05 x
      // 0.65 would be 0.64999999999999991.
      {"infinite ties", {1, kInf, kInf}, 3, kInf, kInf, kInf},
      {"three equal", {0.65, 0.65, 0.65}, 3, 0.65, 0.65, 0.65},
      {"both infinities", {kInf, 1, -kInf}, 3, 1, -kInf, kInf},
      {"seven values",
       {0.1, 0.7, 0.2, 0.3, 1e6, -5, 3.3},
       7,
       0.29999999999999999,
       -4.2350000000000003,
       850000.49499999965},
  };
  for (const QuantileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TSpread spread = TEnsembleSummary::Spread(c.values);
    EXPECT_EQ(spread.n, c.n);
    EXPECT_TRUE(SameDouble(spread.median, c.median)) << spread.median;
    EXPECT_TRUE(SameDouble(spread.lower, c.lower)) << spread.lower;
    EXPECT_TRUE(SameDouble(spread.upper, c.upper)) << spread.upper;
  }
}

// The four fixtures are triangles L (0, 0), R (10, 1) and T (0, h) with
// h = 20, 30, 50 and 40; a, b and c cover three years, d four. Year 1: all
// occupied everywhere (north y = h, south y = 0, area 5 h). Year 2: a and
// d hold L and R (north 1, south 0), b only T (both edges 30), c nothing.
// Year 3: nothing anywhere. Year 4: only d, all occupied.
TEST(ZvxEnsembleTest, EdgesTableWorkedOutByHand) {
  std::vector<std::string> args = {"edges", "--ensemble", "-q"};
  for (const std::string& file : EnsembleFixtures()) args.push_back(file);
  const ZvxResult result = Zvx(args);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "year,edge,n,median,lower,upper\n"
            "1,north,4,35,20.75,49.25\n"
            // 1 1 30: h = 2, 1.05 and 2.95.
            "2,north,3,1,1,28.550000000000008\n"
            "3,north,0,NA,NA,NA\n"
            "4,north,1,40,40,40\n"
            "1,south,4,0,0,0\n"
            "2,south,3,0,0,28.500000000000007\n"
            "3,south,0,NA,NA,NA\n"
            "4,south,1,0,0,0\n");
}

namespace {

// Compares a years --ensemble table with `expected`, its rows as text:
// the year, measure and n exactly, the summaries to 1e-9 (the hull's area
// carries rounding of its own), NA only where NA is expected.
void ExpectYearsSummary(const std::string& table,
                        const std::vector<std::string>& expected) {
  std::istringstream rows(table);
  std::string line;
  for (const std::string& want : expected) {
    ASSERT_TRUE(std::getline(rows, line)) << "missing " << want;
    std::istringstream got_fields(line);
    std::istringstream want_fields(want);
    std::string got_field;
    std::string want_field;
    for (int column = 0; std::getline(want_fields, want_field, ','); ++column) {
      ASSERT_TRUE(std::getline(got_fields, got_field, ',')) << line;
      if (column < 3 || want_field == "NA") {
        EXPECT_EQ(got_field, want_field) << line << " against " << want;
      } else {
        EXPECT_NEAR(std::stod(got_field), std::stod(want_field), 1e-9)
            << line << " against " << want;
      }
    }
    EXPECT_FALSE(std::getline(got_fields, got_field, ',')) << line;
  }
  EXPECT_FALSE(std::getline(rows, line)) << line;
}

}  // namespace

// Per file and year (total; occupied; effective; hull area; AOO on 2 km
// cells, where L, R and T lie in three cells and two patches in two):
// year 1 every file 30 in L, R, T: 30, 3, 3, area 5 h = 100 150 250 200,
// AOO 12, EOO the larger, the area. Year 2: a and d 20 in L, R (2, 2,
// area 0 on a line, AOO 8), b 10 in T (1, 1, 0, 4), c nobody (0, 0, NA,
// 0, NA). Year 3: nobody anywhere. Year 4: d alone as in year 1.
// Quantiles (type 7): of 4 values x1 + 0.075 (x2 - x1) and x3 + 0.925
// (x4 - x3), of 3 values x1 + 0.05 (x2 - x1) and x2 + 0.95 (x3 - x2).
TEST(ZvxEnsembleTest, YearsTableWorkedOutByHand) {
  const std::vector<std::string> known = {
      "1,total,4,30,30,30", "1,occupied,4,3,3,3", "1,effective_patches,4,3,3,3",
      "1,area_km2,4,175,103.75,246.25", "1,aoo_km2,4,12,12,12",
      "1,eoo_km2,4,175,103.75,246.25",
      // {0, 10, 20, 20}; {0, 1, 2, 2}; c has no effective number, no AOO.
      "2,total,4,15,0.75,20", "2,occupied,4,1.5,0.075,2",
      "2,effective_patches,3,2,1.05,2", "2,area_km2,4,0,0,0",
      "2,aoo_km2,3,8,4.2,8", "2,eoo_km2,3,8,4.2,8",
      // An empty year has a total, a count and an area (0), nothing else.
      "3,total,4,0,0,0", "3,occupied,4,0,0,0", "3,effective_patches,0,NA,NA,NA",
      "3,area_km2,4,0,0,0", "3,aoo_km2,0,NA,NA,NA", "3,eoo_km2,0,NA,NA,NA",
      "4,total,1,30,30,30", "4,occupied,1,3,3,3", "4,effective_patches,1,3,3,3",
      "4,area_km2,1,200,200,200", "4,aoo_km2,1,12,12,12",
      "4,eoo_km2,1,200,200,200"};
  // The fixtures have no resolution line: given as 1, km² are map units².
  std::vector<std::string> args = {"years", "--ensemble", "--no-header",
                                   "--resolution", "1"};
  for (const std::string& file : EnsembleFixtures()) args.push_back(file);
  const ZvxResult result = Zvx(args);
  EXPECT_EQ(result.status, 0) << result.err;
  ExpectYearsSummary(result.out, known);

  // Without a resolution the km² measures have no value (n 0, NA); the
  // others are summarised as before.
  std::vector<std::string> unknown;
  for (std::string row : known) {
    if (row.find("_km2,") != std::string::npos) {
      row = row.substr(0, row.find("_km2,") + 5) + "0,NA,NA,NA";
    }
    unknown.push_back(row);
  }
  args = {"years", "--ensemble", "--no-header", "-q"};
  for (const std::string& file : EnsembleFixtures()) args.push_back(file);
  const ZvxResult without = Zvx(args);
  EXPECT_EQ(without.status, 0) << without.err;
  ExpectYearsSummary(without.out, unknown);
}

// The AOO's cell counts in the summary as in the per-file table:
// band,1.mp (tests/data/zvx/README.md) has 16 km² in year 1 on 2 km cells
// and 2700 on 30 km cells.
TEST(ZvxEnsembleTest, YearsSummaryCountsTheAooOnTheCellGiven) {
  const std::string band = Fixture("zvx/band,1.mp");
  const struct {
    std::vector<std::string> cell;
    std::string row;
  } cases[] = {{{}, "1,aoo_km2,1,16,16,16"},
               {{"--aoo-cell", "2"}, "1,aoo_km2,1,16,16,16"},
               {{"--aoo-cell", "30"}, "1,aoo_km2,1,2700,2700,2700"}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"years", "--ensemble", "--no-header"};
    args.insert(args.end(), c.cell.begin(), c.cell.end());
    args.push_back(band);
    const ZvxResult result = Zvx(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\n" + c.row + "\n"), std::string::npos)
        << result.out;
  }
}

// With smoothing the ordinate is the reference minus the smoothed shift:
// for a centred mean over 3 years, the mean of the three positions, not the
// year's own position (20.005 in year 2 of the example).
TEST(ZvxEnsembleTest, SmoothedOrdinateIsReferenceMinusSmoothedShift) {
  const ZvxResult result =
      Zvx({"edges", "--ensemble", "--no-header", "--smooth", "sma:3",
           std::string(ZELVATRIX_SOURCE_DIR) + "/examples/heath_skink.mp"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string first = result.out.substr(0, result.out.find('\n'));
  ASSERT_EQ(first.substr(0, 10), "2,north,1,") << first;
  EXPECT_NEAR(std::stod(first.substr(10)), (25.873 + 20.005 + 27.9615) / 3,
              1e-12);
}

// A file that fails adds nothing to n; the others are still summarised.
TEST(ZvxEnsembleTest, FailedFileIsNamedAndLeftOut) {
  const ZvxResult result =
      Zvx({"edges", "--ensemble", "--no-header", Fixture("ensemble_a.mp"),
           Fixture("no_such_file.mp")});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("no_such_file.mp: "), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("1 of 2 files failed"), std::string::npos);
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "1,north,1,20,20,20");
}

TEST(ZvxEnsembleTest, WrongCommandLinesAreUsageErrors) {
  const std::string file = Fixture("ensemble_a.mp");
  const std::string svg = testing::TempDir() + "zvx_usage.svg";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"plot", file},
       "zvx plot: --output FILE.svg is required: the picture goes to a file\n"
       "Try 'zvx plot --help'.\n"},
      {{"plot", "--output", svg},
       "zvx plot: no FILE given\nTry 'zvx plot --help'.\n"},
      {{"members", "--ensemble", file},
       "zvx members: option '--ensemble' is not available for zvx members\n"
       "Try 'zvx members --help'.\n"},
      {{"compare", "--ensemble", file, file},
       "zvx compare: option '--ensemble' is not available for zvx compare\n"
       "Try 'zvx compare --help'.\n"},
      {{"edges", "--ensemble=yes", file},
       "zvx edges: option '--ensemble' takes no value\n"
       "Try 'zvx edges --help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const ZvxResult result = Zvx(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(result.out, "");
  }
  // The usage error comes before the picture's file is made.
  EXPECT_FALSE(std::ifstream(svg).good());
}

// File names go into the picture as they are given; whatever their bytes,
// the SVG must stay well-formed XML in UTF-8.
TEST(TSvgPlotTest, TextIsEscapedIntoValidXml) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"runs/a&b <\"c\">'d'.mp",
       "runs/a&amp;b &lt;&quot;c&quot;&gt;&apos;d&apos;.mp"},
      {"K\xc3\xb6ln \xe2\x80\x93 1.mp", "K\xc3\xb6ln \xe2\x80\x93 1.mp"},
      // Latin-1, a lone continuation byte, a truncated sequence, an overlong
      // slash, and a control character XML forbids even as a reference.
      {"caf\xe9", "caf\xef\xbf\xbd"},
      {"\x80x", "\xef\xbf\xbdx"},
      {"x\xe2\x80", "x\xef\xbf\xbd\xef\xbf\xbd"},
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"a\x01"
       "b\tc",
       "a\xef\xbf\xbd"
       "b&#9;c"},
      // Raw, a parser would make spaces of them in an attribute (and LF of
      // CR anywhere): references keep them.
      {"run\n1\r\n2\t.mp", "run&#10;1&#13;&#10;2&#9;.mp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TSvgText::Escape(c.first), c.second) << c.first;
  }
  // Shortening counts characters, so a name is never cut inside one.
  EXPECT_EQ(TSvgText::Shorten("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                              "\xc3\xa9\xc3\xa9",
                              7),
            "\xc3\xa9\xc3\xa9\xe2\x80\xa6\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
  EXPECT_EQ(TSvgText::Shorten("replicate_0001.mp", 17), "replicate_0001.mp");
}

TEST(TSvgPlotTest, TicksFallOnRoundNumbers) {
  struct Case {
    double low, high, min_step;
    std::vector<double> ticks;
  };
  const std::vector<Case> cases = {
      {0, 37, 0, {0, 10, 20, 30}},
      {-0.3, 0.25, 0, {-0.3, -0.2, -0.1, 0, 0.1, 0.2}},
      {2030, 2049, 1, {2030, 2035, 2040, 2045}},
      // Years never get a step below 1.
      {1, 3, 1, {1, 2, 3}},
      {0, 26542.7, 0, {0, 5000, 10000, 15000, 20000, 25000}},
  };
  for (const Case& c : cases) {
    const std::vector<double> ticks =
        TSvgAxis::RoundTicks(c.low, c.high, c.min_step);
    ASSERT_EQ(ticks.size(), c.ticks.size()) << c.low << " to " << c.high;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12) << c.low << " to " << c.high;
    }
  }
}

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kSubnormal = std::numeric_limits<double>::denorm_min();

struct RangeCase {
  const char* name;
  double low, high;
};

// Finite ranges that broke the axis: the tick loop that could not step
// past 2.46e16, the span that overflowed to Inf, the subnormals that
// underflow when halved or divided.
const std::vector<RangeCase>& Ranges() {
  static const std::vector<RangeCase> ranges = {
      {"zero", 0, 0},
      {"single value", 12.3, 12.3},
      {"one ulp", 12.3, std::nextafter(12.3, 13.0)},
      {"edge centroids of three patches", 12.3, 12.300000000000002},
      {"a billionth", 12.3, 12.3 + 1.23e-8},
      {"ten billionths", 12.3, 12.3 + 1.23e-7},
      {"round range", 0, 37},
      {"negative", -0.3, 0.25},
      {"1e-300 alone", 1e-300, 1e-300},
      {"1e-300 wide", 0, 1e-300},
      {"1e-300 to 2e-300", 1e-300, 2e-300},
      {"subnormal alone", kSubnormal, kSubnormal},
      {"subnormal wide", -kSubnormal, kSubnormal},
      {"1e308 alone", 1e308, 1e308},
      {"-1e308 alone", -1e308, -1e308},
      {"largest alone", kMax, kMax},
      {"-largest alone", -kMax, -kMax},
      {"-1e308 to 1e308", -1e308, 1e308},
      {"all the doubles", -kMax, kMax},
      {"0 to largest", 0, kMax},
      {"near the top", 1e308, kMax},
      {"one ulp below the top", std::nextafter(kMax, 0.0), kMax},
      {"huge, 1 apart", 1e15, 1e15 + 1},
      {"area in map units", 0, 2e12},
  };
  return ranges;
}

// Every finite range, however narrow or wide, gets an axis of 2 to 12
// ticks that covers it, with finite positions and distinct short labels.
TEST(TSvgAxisTest, EveryFiniteRangeGetsABoundedReadableAxis) {
  for (const RangeCase& c : Ranges()) {
    SCOPED_TRACE(c.name);
    const TSvgAxis axis = TSvgAxis::ForValues(c.low, c.high);
    EXPECT_TRUE(std::isfinite(axis.GetLow()) && std::isfinite(axis.GetHigh()));
    EXPECT_LE(axis.GetLow(), c.low);
    EXPECT_GE(axis.GetHigh(), c.high);
    EXPECT_LT(axis.GetLow(), axis.GetHigh());
    const std::vector<double>& ticks = axis.GetTicks();
    ASSERT_GE(ticks.size(), 2u);
    ASSERT_LE(ticks.size(), TSvgAxis::kMaxTicks);
    ASSERT_EQ(axis.GetLabels().size(), ticks.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      EXPECT_GE(ticks[i], axis.GetLow());
      EXPECT_LE(ticks[i], axis.GetHigh());
      const std::string& label = axis.GetLabels()[i];
      EXPECT_LE(label.size(), 18u) << label;
      if (i > 0) {
        EXPECT_LT(ticks[i - 1], ticks[i]);
        EXPECT_NE(axis.GetLabels()[i - 1], label);
      }
      // The label reads back as its tick, to the digits it shows.
      EXPECT_NEAR(std::strtod(label.c_str(), nullptr), ticks[i],
                  (ticks.back() - ticks.front()) * 1e-3)
          << label;
    }
    for (double v : {c.low, c.high, ticks.front(), ticks.back()}) {
      const double f = axis.Fraction(v);
      EXPECT_TRUE(f >= 0.0 && f <= 1.0) << v << " at " << f;
    }
  }
}

// Labels worked out by hand. A flat line at 12.3 (or two values an ulp or
// two apart) pads a tenth each way, 11.07 to 13.53: step 0.5 from the
// fifth 0.492, one decimal. The whole range of the doubles: a fifth of it
// is 7.2e307, so the step is 1e308 and the ends stay at the largest double
// instead of the next whole step, 2e308. 0 to 2e12 would take 13 digits:
// scientific, with the digit of the step 5e11.
TEST(TSvgAxisTest, LabelsWorkedOutByHand) {
  struct Case {
    double low, high;
    std::vector<std::string> labels;
  };
  const std::vector<Case> cases = {
      {12.3,
       12.300000000000002,
       {"11.0", "11.5", "12.0", "12.5", "13.0", "13.5", "14.0"}},
      {0, 37, {"0", "10", "20", "30", "40"}},
      {-0.3, 0.25, {"-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3"}},
      {-kMax, kMax, {"-1e+308", "0", "1e+308"}},
      {0, 2e12, {"0", "5.0e+11", "1.0e+12", "1.5e+12", "2.0e+12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high));
    const TSvgAxis axis = TSvgAxis::ForValues(c.low, c.high);
    EXPECT_EQ(axis.GetLabels(), c.labels);
  }
  const TSvgAxis all = TSvgAxis::ForValues(-kMax, kMax);
  EXPECT_EQ(all.GetLow(), -kMax);
  EXPECT_EQ(all.GetHigh(), kMax);
  EXPECT_EQ(all.Fraction(0.0), 0.5);
}

// Round ticks inside any finite range, at most 12 and strictly
// increasing: at least two where the range holds two steps of a
// hundred-billionth of its values.
TEST(TSvgAxisTest, RoundTicksAreBoundedForEveryFiniteRange) {
  for (const RangeCase& c : Ranges()) {
    SCOPED_TRACE(c.name);
    for (double min_step : {0.0, 1.0}) {
      const std::vector<double> ticks =
          TSvgAxis::RoundTicks(c.low, c.high, min_step);
      EXPECT_LE(ticks.size(), TSvgAxis::kMaxTicks);
      for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_TRUE(std::isfinite(ticks[i]));
        if (i > 0) {
          EXPECT_LT(ticks[i - 1], ticks[i]);
          EXPECT_GE(ticks[i] - ticks[i - 1], min_step);
        }
      }
      const double size = std::max(std::fabs(c.low), std::fabs(c.high));
      if (c.high / 2 - c.low / 2 > std::max(size * 1e-10, min_step)) {
        EXPECT_GE(ticks.size(), 2u);
        EXPECT_LE(ticks.front() - c.low, c.high / 2 - c.low / 2);
        EXPECT_LE(c.high - ticks.back(), c.high / 2 - c.low / 2);
      }
    }
  }
  EXPECT_TRUE(TSvgAxis::RoundTicks(1, 1, 0).empty());
  EXPECT_TRUE(TSvgAxis::RoundTicks(0, kInf, 0).empty());
}

// Every number of a coordinate attribute (x, y, cx, points, ...) in `svg`,
// each of which must read as a finite number; "100%" is the background.
std::vector<std::string> NonFiniteCoordinates(const std::string& svg) {
  std::vector<std::string> bad;
  for (const char* name : {" x=\"", " y=\"", " x1=\"", " y1=\"", " x2=\"",
                           " y2=\"", " cx=\"", " cy=\"", " r=\"", " width=\"",
                           " height=\"", " points=\"", " viewBox=\""}) {
    const std::string key = name;
    for (std::size_t at = svg.find(key); at != std::string::npos;
         at = svg.find(key, at + 1)) {
      const std::size_t begin = at + key.size();
      std::string value = svg.substr(begin, svg.find('"', begin) - begin);
      if (value == "100%") continue;
      // The page's size is printed in mm.
      if (value.size() > 2 && value.compare(value.size() - 2, 2, "mm") == 0) {
        value.resize(value.size() - 2);
      }
      for (char& ch : value) {
        if (ch == ',') ch = ' ';
      }
      std::istringstream numbers(value);
      for (std::string number; numbers >> number;) {
        char* end = nullptr;
        const double v = std::strtod(number.c_str(), &end);
        if (*end != '\0' || !std::isfinite(v)) bad.push_back(key + number);
      }
    }
  }
  return bad;
}

// The y of every point drawn for a line or a band.
std::vector<double> DrawnOrdinates(const std::string& svg) {
  std::vector<double> ys;
  for (const char* name : {"<polyline points=\"", "<polygon points=\""}) {
    const std::string key = name;
    for (std::size_t at = svg.find(key); at != std::string::npos;
         at = svg.find(key, at + 1)) {
      const std::size_t begin = at + key.size();
      std::istringstream points(
          svg.substr(begin, svg.find('"', begin) - begin));
      for (std::string point; points >> point;) {
        ys.push_back(std::strtod(point.c_str() + point.find(',') + 1, nullptr));
      }
    }
  }
  const std::string circle = " cy=\"";
  for (std::size_t at = svg.find(circle); at != std::string::npos;
       at = svg.find(circle, at + 1)) {
    ys.push_back(std::strtod(svg.c_str() + at + circle.size(), nullptr));
  }
  return ys;
}

// The frame of the first panel: its first rect with an x.
struct Frame {
  double left, top, right, bottom;
};
Frame FirstFrame(const std::string& svg) {
  const std::size_t at = svg.find("<rect x=\"");
  const auto number = [&](const std::string& name) {
    const std::size_t key = svg.find(" " + name + "=\"", at);
    return std::strtod(svg.c_str() + key + name.size() + 3, nullptr);
  };
  return {number("x"), number("y"), number("x") + number("width"),
          number("y") + number("height")};
}

// Whatever the values, the picture holds finite coordinates only: the
// lines and bands inside their panel, NaN and infinite values left out as
// gaps, the infinite ones counted in the legend.
TEST(TSvgPlotTest, EveryCoordinateIsFiniteWhateverTheValues) {
  for (const RangeCase& c : Ranges()) {
    SCOPED_TRACE(c.name);
    TSvgFigure figure;
    figure.panels.resize(1);
    TSvgLine line;
    line.colour = "#0072b2";
    line.years = {1, 2, 3, 4, 5, 6, 7};
    line.values = {c.low, c.high, kNaN, kInf, c.low, -kInf, c.high};
    TSvgBand band;
    band.colour = "#0072b2";
    band.years = {1, 2, 3, 4};
    band.lower = {c.low, c.low, -kInf, kNaN};
    band.upper = {c.high, c.high, c.high, kInf};
    figure.panels[0].lines.push_back(line);
    figure.panels[0].bands.push_back(band);
    const std::string svg = TSvgPlot::Render(figure);
    EXPECT_EQ(NonFiniteCoordinates(svg), std::vector<std::string>());
    const std::vector<double> ys = DrawnOrdinates(svg);
    // Runs of the line 1-2, 5 and 7; one polygon of the band, 1-2.
    EXPECT_EQ(ys.size(), 2u + 1u + 1u + 4u);
    const Frame frame = FirstFrame(svg);
    for (double y : ys) {
      EXPECT_GE(y, frame.top);
      EXPECT_LE(y, frame.bottom);
    }
    EXPECT_NE(svg.find(">4 infinite values not drawn</text>"),
              std::string::npos);
  }
}

// On a quantity abscissa (the risk plot's abundances) the abscissae may be
// anything too: a point whose abscissa is NaN or infinite is a gap, and the
// lines, bands and markers stay inside the panel.
TEST(TSvgPlotTest, QuantityAbscissaIsFiniteWhateverTheAbscissae) {
  for (const RangeCase& c : Ranges()) {
    SCOPED_TRACE(c.name);
    TSvgFigure figure;
    figure.quantity_abscissa = true;
    figure.abscissa_include_zero = true;
    figure.panels.resize(1);
    TSvgLine line;
    line.colour = "#0072b2";
    line.steps = true;
    line.at = {c.low, c.high, kNaN, kInf, c.low, -kInf, c.high};
    line.values = {0.25, 0.5, 0.5, 0.75, 0.75, 1, 1};
    TSvgBand band;
    band.colour = "#0072b2";
    band.steps = true;
    band.at = {c.low, c.high, kInf};
    band.lower = {0, 0.25, 0.5};
    band.upper = {0.5, 0.75, 1};
    figure.panels[0].lines.push_back(line);
    figure.panels[0].bands.push_back(band);
    figure.markers = {{c.high, "at the top", "#d55e00"},
                      {kInf, "not drawn", "#d55e00"}};
    const std::string svg = TSvgPlot::Render(figure);
    EXPECT_EQ(NonFiniteCoordinates(svg), std::vector<std::string>());
    // Runs 1-2 (a step: three points), 5 and 7 (dots); the band's run 1-2
    // (a step up and back: six points).
    const std::vector<double> ys = DrawnOrdinates(svg);
    EXPECT_EQ(ys.size(), 3u + 1u + 1u + 6u);
    EXPECT_NE(svg.find("data-at=\"" + TNumberFormat::Shortest(c.high) + "\""),
              std::string::npos);
    EXPECT_EQ(svg.find("not drawn"), std::string::npos);
    const Frame frame = FirstFrame(svg);
    for (const std::string x : {" cx=\"", " x1=\""}) {
      for (std::size_t at = svg.find(x); at != std::string::npos;
           at = svg.find(x, at + 1)) {
        const double v = std::strtod(svg.c_str() + at + x.size(), nullptr);
        EXPECT_GE(v, frame.left);
        EXPECT_LE(v, frame.right);
      }
    }
  }
}

// Without infinite values the legend is as the caller made it.
TEST(TSvgPlotTest, LegendCountsOnlyInfiniteValues) {
  TSvgFigure figure;
  figure.panels.resize(1);
  TSvgLine line;
  line.colour = "#0072b2";
  line.years = {1, 2, 3};
  line.values = {1, kNaN, 3};
  figure.panels[0].lines.push_back(line);
  EXPECT_EQ(TSvgPlot::Render(figure).find("not drawn"), std::string::npos);
  figure.panels[0].lines[0].values[1] = -kInf;
  EXPECT_NE(TSvgPlot::Render(figure).find(">1 infinite value not drawn<"),
            std::string::npos);
}

// A legend longer than its room (many groups on a small figure) keeps its
// key rows and ends its items with a row that counts those left out: the
// items drawn and the count make all of them, on every page size.
TEST(TSvgPlotTest, LegendKeepsItsKeysAndCountsWhatItLeavesOut) {
  struct Case {
    double width_mm, height_mm;
    std::size_t items;
    bool cut;
  };
  for (const Case& c : std::vector<Case>{{170, 120, 12, false},
                                         {85, 120, 12, false},
                                         {60, 50, 20, true},
                                         {170, 50, 200, true},
                                         {170, 1000, 200, false}}) {
    SCOPED_TRACE(std::to_string(c.width_mm) + " x " +
                 std::to_string(c.height_mm) + " mm, " +
                 std::to_string(c.items));
    TSvgFigure figure;
    figure.width_mm = c.width_mm;
    figure.height_mm = c.height_mm;
    figure.legend_noun = "group";
    figure.panels.resize(2);
    for (std::size_t i = 0; i < c.items; ++i) {
      figure.legend.push_back({{{"#0072B2", "", false}},
                               "group " + std::to_string(i),
                               true,
                               " (n = 1)"});
    }
    const std::vector<std::string> keys = {"north edge", "south edge",
                                           "line: median"};
    for (const std::string& key : keys) {
      figure.legend.push_back({{{"#000000", "4 2", false}}, key});
    }
    const std::string svg = TSvgPlot::Render(figure);
    const double page = c.height_mm / 25.4 * 72.0;
    std::size_t shown = 0;
    double lowest = 0.0;
    const std::string row = "<text class=\"legend-";
    for (std::size_t at = svg.find(row); at != std::string::npos;
         at = svg.find(row, at + 1)) {
      const std::size_t y = svg.find(" y=\"", at) + 4;
      lowest = std::max(lowest, std::strtod(svg.c_str() + y, nullptr));
      const std::size_t end = svg.find("</text>", at);
      shown += svg.substr(at, end - at).find("(n = 1)") != std::string::npos;
    }
    EXPECT_LE(lowest, page);
    for (const std::string& key : keys) {
      EXPECT_NE(svg.find(">" + key + "</text>"), std::string::npos) << key;
    }
    const std::size_t more = svg.find(" more groups</text>");
    EXPECT_EQ(more != std::string::npos, c.cut);
    if (c.cut) {
      const std::size_t begin = svg.rfind(">", more) + 1;
      std::string count = svg.substr(begin, more - begin);
      if (count.compare(0, 4, "and ") == 0) count = count.substr(4);
      EXPECT_EQ(shown + std::stoul(count), c.items);
    } else {
      EXPECT_EQ(shown, c.items);
    }
  }
}

// Widths from the fonts' tables, and the two ways text is made to fit:
// shortened in the middle, wrapped at spaces (inside a word only when the
// word alone is wider than a line).
TEST(TTextMetricsTest, MeasuresShortensAndWraps) {
  // "2030" in DejaVu Sans: four digits of 0.637 em.
  EXPECT_NEAR(TTextMetrics::Width("2030", 10.0), 25.48, 1e-9);
  // Bold is wider; an unknown character gets a wide em.
  EXPECT_GT(TTextMetrics::Width("abc", 10.0, true),
            TTextMetrics::Width("abc", 10.0));
  EXPECT_NEAR(TTextMetrics::Width("\u4e2d", 10.0), 10.5, 1e-9);
  const std::string name = "scenario_RCP85_gcm_HadGEM_replicate_017";
  const double room = TTextMetrics::Width(name, 7.5) / 2.0;
  const std::string fit = TTextMetrics::Fit(name, 7.5, room);
  EXPECT_LE(TTextMetrics::Width(fit, 7.5), room);
  EXPECT_NE(fit.find("\u2026"), std::string::npos);
  EXPECT_EQ(fit.substr(fit.size() - 3), "017");  // the end is kept
  EXPECT_EQ(TTextMetrics::Fit(name, 7.5, 1000.0), name);
  struct Case {
    std::string text;
    double width;
    std::vector<std::string> lines;
  };
  const double m = TTextMetrics::Width("m", 10.0);
  for (const Case& c :
       std::vector<Case>{{"northing (km)", 100.0, {"northing (km)"}},
                         {"northing (km)",
                          TTextMetrics::Width("northing", 10.0),
                          {"northing", "(km)"}},
                         {"mmmm", 2.5 * m, {"mm", "mm"}},
                         {"a  b", TTextMetrics::Width("a", 10.0), {"a", "b"}},
                         {"", 10.0, {""}}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TTextMetrics::Wrap(c.text, 10.0, c.width), c.lines);
  }
}

// Every page size accepted holds its parts: panels of positive size below
// the title's lines, value axis titles wrapped to the panels' height, the
// abscissa's title and the legend on the page.
TEST(TFigureLayoutTest, EveryAcceptedPageHoldsItsParts) {
  struct Size {
    double width_mm, height_mm;
  };
  for (const Size& size : std::vector<Size>{
           {60, 50}, {85, 50}, {85, 120}, {170, 120}, {1000, 1000}}) {
    for (std::size_t panels : {1u, 2u}) {
      for (const std::string& title : {std::string(), std::string(300, 'w'),
                                       std::string("a title of some words")}) {
        for (double label : {TTextMetrics::Width("0", 7.5),
                             TTextMetrics::Width("-1.50e+308", 7.5)}) {
          SCOPED_TRACE(std::to_string(size.width_mm) + " x " +
                       std::to_string(size.height_mm) + " mm, " +
                       std::to_string(panels) + " panels, label " +
                       std::to_string(label) + ", title " + title);
          TFigureLayout::Content content;
          content.width_mm = size.width_mm;
          content.height_mm = size.height_mm;
          content.title = title;
          content.axis_titles.assign(panels, "P(minimum \u2264 abundance)");
          for (int i = 0; i < 12; ++i) {
            content.legend.push_back(
                {TFigureLayout::kSwatch, "group " + std::to_string(i), true});
          }
          TFigureLayout layout(content);
          layout.PlaceWidths(label);
          EXPECT_NEAR(layout.Width(), size.width_mm / 25.4 * 72, 1e-9);
          EXPECT_GE(layout.PlotLeft(), label);
          EXPECT_GE(layout.PlotRight() - layout.PlotLeft(), 30.0);
          EXPECT_GE(layout.PanelHeight(), 20.0);
          EXPECT_EQ(layout.TitleLines().empty(), title.empty());
          if (!title.empty()) {
            const double last =
                layout.TitleBaseline() + (layout.TitleLines().size() - 1) *
                                             TFigureLayout::TitleLineHeight();
            EXPECT_LT(last, layout.LetterBaseline(0));
          }
          for (std::size_t i = 0; i < panels; ++i) {
            for (const std::string& line : layout.AxisTitleLines(i)) {
              EXPECT_LE(TTextMetrics::Width(line, TFigureLayout::kAxisFont),
                        layout.PanelHeight());
            }
          }
          EXPECT_LE(layout.AbscissaTitleBaseline(), layout.Height());
          EXPECT_LE(layout.LegendTop() + layout.Legend().Height(),
                    layout.Height() + 1e-9);
          EXPECT_GE(layout.LegendLeft(), 0.0);
        }
      }
    }
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The edge centroids of three patches on one line differ by an ulp (the
// tick loop never ended); patches at +-1.7e308 gave an axis of infinite
// span and -nan coordinates.
TEST(ZvxPlotTest, ExtremeOrdinatesArePlotted) {
  struct Case {
    std::vector<std::string> args;
    std::string ticks;  // labels of the edges' axis, in order
  };
  const std::vector<Case> cases = {
      {{"--share", "1", Fixture("flat_edge.mp")},
       ">11.0<>11.5<>12.0<>12.5<>13.0<>13.5<>14.0<"},
      // -1.7e308 to 1.7e308: a fifth of the span is 6.8e307, step 5e307.
      {{Fixture("huge_ordinates.mp")},
       ">-1.5e+308<>-1.0e+308<>-5.0e+307<>0<>5.0e+307<>1.0e+308<>1.5e+308<"},
  };
  const std::string svg_path = testing::TempDir() + "zvx_extreme.svg";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = {"plot", "-q", "--output", svg_path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ZvxResult result = Zvx(args);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string svg = ReadAll(svg_path);
    EXPECT_EQ(NonFiniteCoordinates(svg), std::vector<std::string>());
    // The tick labels of the first panel, one after the other.
    std::string labels;
    const std::string end_anchor = "text-anchor=\"end\">";
    const std::string panel = "<g class=\"panel\"";
    const std::size_t second = svg.find(panel, svg.find(panel) + 1);
    for (std::size_t at = svg.find(end_anchor);
         at != std::string::npos && at < second;
         at = svg.find(end_anchor, at + 1)) {
      const std::size_t begin = at + end_anchor.size() - 1;
      labels += svg.substr(begin, svg.find('<', begin) - begin + 1);
    }
    EXPECT_EQ(labels, c.ticks);
  }
}

// The area panel draws area_km2: area x (resolution x resolution), except
// that an area of 0 is 0 km² at any resolution. Fixture ensemble_a: year 1
// the triangle (0,0) (10,1) (0,20) of area 100, year 2 two patches and
// year 3 none, both of area 0.
TEST(ZvxYearsTest, AreaInKm2AtAnyResolution) {
  struct Case {
    const char* resolution;
    std::vector<double> km2;  // years 1 to 3
  };
  const std::vector<Case> cases = {
      {"2", {400, 0, 0}},
      {"1e150", {1e302, 0, 0}},
      // 1e154 squared is 1e308, finite; 100 times that is not.
      {"1e154", {kInf, 0, 0}},
      // 1e200 squared overflows: 100 x Inf is Inf, and 0 x Inf was NA.
      {"1e200", {kInf, 0, 0}},
      // 1e-200 squared underflows to 0.
      {"1e-200", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    const ZvxResult result = Zvx({"years", "--no-header", "--resolution",
                                  c.resolution, Fixture("ensemble_a.mp")});
    ASSERT_EQ(result.status, 0) << result.err;
    std::istringstream rows(result.out);
    std::vector<std::string> km2;
    // area_km2 is the eleventh column.
    for (std::string row; std::getline(rows, row);) {
      std::size_t at = 0;
      for (int comma = 0; comma < 10; ++comma) at = row.find(',', at) + 1;
      km2.push_back(row.substr(at, row.find(',', at) - at));
    }
    ASSERT_EQ(km2.size(), c.km2.size());
    for (std::size_t i = 0; i < km2.size(); ++i) {
      if (std::isfinite(c.km2[i]) && c.km2[i] != 0) {
        // The hull's area carries rounding of its own.
        EXPECT_NEAR(std::stod(km2[i]), c.km2[i], c.km2[i] * 1e-12);
      } else {
        EXPECT_EQ(km2[i], TNumberFormat::Shortest(c.km2[i]));
      }
    }
  }
}

}  // namespace

// A file without a resolution line has no km²: zvx years says NA, and the
// plot draws the area in map units² under a title that says so, rather
// than an empty panel. ensemble_a.mp: area 100 in year 1.
TEST(ZvxPlotTest, UnknownResolutionDrawsTheAreaInMapUnits) {
  const ZvxResult years = Zvx({"years", "-q", Fixture("ensemble_a.mp")});
  ASSERT_EQ(years.status, 0) << years.err;
  EXPECT_NE(years.out.find(",100,NA,NA,NA\n"), std::string::npos) << years.out;
  const std::string svg_path = testing::TempDir() + "zvx_unknown.svg";
  const ZvxResult plot =
      Zvx({"plot", "-q", "--output", svg_path, Fixture("ensemble_a.mp")});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const std::string svg = ReadAll(svg_path);
  EXPECT_NE(svg.find(">area (map units\u00b2)</text>"), std::string::npos);
  const std::size_t area = svg.find("data-series=\"area\"");
  ASSERT_NE(area, std::string::npos);
  EXPECT_NE(svg.find("data-values=\"100", area), std::string::npos);
}
