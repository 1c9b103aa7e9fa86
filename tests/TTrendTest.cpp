#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "TError.h"
#include "TStudentT.h"
#include "TTrend.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Relative agreement, with exact zeros compared as zeros.
void ExpectNear(double value, double reference, double tolerance,
                const std::string& what) {
  if (reference == 0.0) {
    EXPECT_EQ(value, 0.0) << what;
    return;
  }
  EXPECT_LE(std::fabs(value - reference) / std::fabs(reference), tolerance)
      << what << ": " << value << " against " << reference;
}

std::vector<double> Years(double first, std::size_t n) {
  std::vector<double> years;
  for (std::size_t i = 0; i < n; ++i) years.push_back(first + i);
  return years;
}

// The textbook formulas in long double (the slope from uncentred sums, the
// residuals from the means), with the Theil-Sen slope from a full sort of
// the same double slopes: what the fit must agree with.
struct Reference {
  long double slope, se, r_squared;
  double theil_sen;
};

Reference Naive(const std::vector<double>& t, const std::vector<double>& p) {
  const long double n = t.size();
  long double st = 0, sp = 0, stt = 0, stp = 0, spp = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    st += t[i];
    sp += p[i];
    stt += static_cast<long double>(t[i]) * t[i];
    stp += static_cast<long double>(t[i]) * p[i];
    spp += static_cast<long double>(p[i]) * p[i];
  }
  const long double sxx = stt - st * st / n;
  const long double sxy = stp - st * sp / n;
  const long double syy = spp - sp * sp / n;
  Reference reference;
  reference.slope = sxy / sxx;
  // The residuals themselves: syy - slope sxy would lose the digits of a
  // small scatter around a steep line even in long double.
  long double rss = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const long double residual =
        (p[i] - sp / n) - reference.slope * (t[i] - st / n);
    rss += residual * residual;
  }
  reference.se = std::sqrt(rss / (n - 2) / sxx);
  reference.r_squared = 1 - rss / syy;
  std::vector<double> slopes;
  for (std::size_t i = 0; i < t.size(); ++i) {
    for (std::size_t j = i + 1; j < t.size(); ++j) {
      if (t[j] != t[i]) slopes.push_back((p[j] - p[i]) / (t[j] - t[i]));
    }
  }
  std::sort(slopes.begin(), slopes.end());
  const std::size_t m = slopes.size();
  reference.theil_sen =
      m % 2 == 1 ? slopes[m / 2] : (slopes[m / 2 - 1] + slopes[m / 2]) / 2.0;
  return reference;
}

}  // namespace

// Eleven years moving exactly 2.5 a year: every centred sum is exact (the
// mean year and mean position are exact), so the residuals are exactly 0:
// se 0, the interval shrinks to the slope, r^2 is 1, and every pair of
// years has slope 2.5. The same line a billion years on must fit as well:
// sums of squares of uncentred years (1e19) would round it away.
TEST(TTrendTest, AnExactLineHasNoUncertainty) {
  for (double first : {2000.0, 1e9}) {
    std::vector<double> years = Years(first, 11);
    std::vector<double> positions;
    for (double year : years) positions.push_back(100 + 2.5 * (year - first));
    const TTrend::Fit fit = TTrend::Estimate(years, positions, 0.95);
    EXPECT_EQ(fit.n, 11) << first;
    EXPECT_EQ(fit.slope, 2.5) << first;
    EXPECT_EQ(fit.slope_se, 0.0) << first;
    EXPECT_EQ(fit.lower, 2.5) << first;
    EXPECT_EQ(fit.upper, 2.5) << first;
    EXPECT_EQ(fit.r_squared, 1.0) << first;
    EXPECT_EQ(fit.theil_sen, 2.5) << first;
    EXPECT_EQ(fit.displacement, 25.0) << first;
  }
}

// Worked by hand: years 2001..2005, positions 1, 3, 5, 4, 7.
//   mean year 2003, mean position 20 / 5 = 4;
//   centred years -2, -1, 0, 1, 2; centred positions -3, -1, 1, 0, 3;
//   S_tt = 4 + 1 + 0 + 1 + 4 = 10; S_tp = 6 + 1 + 0 + 0 + 6 = 13;
//   slope = 13 / 10 = 1.3;
//   residuals -3 + 2.6, -1 + 1.3, 1 - 0, 0 - 1.3, 3 - 2.6
//           = -0.4, 0.3, 1, -1.3, 0.4;
//   RSS = 0.16 + 0.09 + 1 + 1.69 + 0.16 = 3.1; TSS = 9 + 1 + 1 + 0 + 9 = 20;
//   r^2 = 1 - 3.1 / 20 = 0.845;
//   se = sqrt(3.1 / 3 / 10) = sqrt(0.10333...) = 0.32145502536643...;
//   q = qt(0.975, 3) = 3.18244630528371; q se = 1.02301335779228;
//   interval 1.3 -+ 1.02301335779228 = 0.27698664220772, 2.32301335779228;
//   the ten pair slopes sorted: -1, 1/2, 1, 1, 4/3, 3/2, 2, 2, 2, 3, whose
//   two middle ones give (4/3 + 3/2) / 2 = 17/12 = 1.41666...;
//   displacement 7 - 1 = 6.
// R 4.2.2 agrees: fit <- lm(p ~ t); coef, summary(fit)$coefficients[2, 2],
// confint(fit, "t"), summary(fit)$r.squared give 1.3000000000000183,
// 0.32145502536644172, 0.27698664220770519, 2.3230133577923313,
// 0.84499999999999564 (its QR of the uncentred years is off in the 14th
// digit, the centred sums are not).
TEST(TTrendTest, ASmallNoisySeriesWorkedByHand) {
  const TTrend::Fit fit =
      TTrend::Estimate({2001, 2002, 2003, 2004, 2005}, {1, 3, 5, 4, 7}, 0.95);
  EXPECT_EQ(fit.n, 5);
  ExpectNear(fit.slope, 1.3, 1e-15, "slope");
  ExpectNear(fit.slope_se, std::sqrt(3.1 / 3 / 10), 1e-15, "se");
  ExpectNear(fit.slope_se, 0.32145502536643, 1e-13, "se by hand");
  ExpectNear(fit.lower, 0.27698664220772, 1e-13, "lower by hand");
  ExpectNear(fit.upper, 2.32301335779228, 1e-13, "upper by hand");
  ExpectNear(fit.r_squared, 0.845, 1e-15, "r squared");
  ExpectNear(fit.theil_sen, 17.0 / 12.0, 1e-15, "Theil-Sen");
  EXPECT_EQ(fit.displacement, 6.0);
  ExpectNear(fit.slope, 1.3000000000000183, 1e-10, "slope, R");
  ExpectNear(fit.slope_se, 0.32145502536644172, 1e-10, "se, R");
  ExpectNear(fit.lower, 0.27698664220770519, 1e-10, "lower, R");
  ExpectNear(fit.upper, 2.3230133577923313, 1e-10, "upper, R");
  ExpectNear(fit.r_squared, 0.84499999999999564, 1e-10, "r squared, R");
  // Residuals p - 4 - 1.3 (t - 2003): -0.4, 0.3, 1, -1.3, 0.4 (mean 0);
  // lagged products -0.12 + 0.3 - 1.3 - 0.52 = -1.64 over the sum of
  // squares 3.1: R's acf(residuals(lm(p ~ t)))[1] = -0.52903225806451615.
  ExpectNear(fit.residual_acf1, -1.64 / 3.1, 1e-14, "lag-1 autocorrelation");
}

TEST(TTrendTest, FewPointsGiveOnlyTheFiguresTheyCan) {
  const struct Row {
    std::vector<double> years, positions;
    int64_t n;
    double slope, theil_sen, displacement;  // NaN: must be NaN
  } rows[] = {
      {{}, {}, 0, kNaN, kNaN, kNaN},
      {{2000}, {5}, 1, kNaN, kNaN, kNaN},
      // NaN points do not count: one point left.
      {{2000, 2001, 2002}, {kNaN, 5, 6}, 2, 1.0, 1.0, 1.0},
      {{2000, kNaN}, {5, 6}, 1, kNaN, kNaN, kNaN},
      {{2000, 2004}, {1, 3}, 2, 0.5, 0.5, 2.0},
      // The same year twice: no slope, but a displacement.
      {{2000, 2000, 2000}, {1, 2, 4}, 3, kNaN, kNaN, 3.0},
      // An infinite position: nothing but the count.
      {{2000, 2001, 2002}, {1, kInf, 4}, 3, kNaN, kNaN, kNaN},
  };
  for (const Row& row : rows) {
    const TTrend::Fit fit = TTrend::Estimate(row.years, row.positions, 0.95);
    const std::string what =
        "n " + std::to_string(row.n) + ", slope " + std::to_string(row.slope);
    EXPECT_EQ(fit.n, row.n) << what;
    for (const auto& [value, wanted] :
         {std::pair{fit.slope, row.slope},
          std::pair{fit.theil_sen, row.theil_sen},
          std::pair{fit.displacement, row.displacement}}) {
      if (std::isnan(wanted)) {
        EXPECT_TRUE(std::isnan(value)) << what;
      } else {
        EXPECT_EQ(value, wanted) << what;
      }
    }
    // Below three points (or in one year) nothing is left to estimate the
    // scatter from.
    EXPECT_TRUE(std::isnan(fit.slope_se)) << what;
    EXPECT_TRUE(std::isnan(fit.lower)) << what;
    EXPECT_TRUE(std::isnan(fit.upper)) << what;
    EXPECT_TRUE(std::isnan(fit.r_squared)) << what;
  }
}

// Every position equal: the line is flat and fits exactly, but there is no
// variance for it to explain, so r^2 is NaN (R: NaN too). The sum of ten
// 0.1 divided by ten is 0.09999999999999999, not 0.1, and the sum of a
// hundred 17.35 is not 1735 either: a mean so rounded would leave residuals
// of one rounding each, a standard error above 0 and r^2 = 0, where the
// still edge of a real file has none.
TEST(TTrendTest, AConstantSeriesIsFlatWithoutRSquared) {
  const struct {
    double value;
    std::size_t count;
  } cases[] = {{42.0, 6}, {0.1, 10}, {17.35, 100}, {-3.3, 3}};
  for (const auto& c : cases) {
    const std::string what =
        std::to_string(c.count) + " x " + std::to_string(c.value);
    const TTrend::Fit fit = TTrend::Estimate(
        Years(1990, c.count), std::vector<double>(c.count, c.value), 0.95);
    EXPECT_EQ(fit.slope, 0.0) << what;
    EXPECT_EQ(fit.slope_se, 0.0) << what;
    EXPECT_EQ(fit.lower, 0.0) << what;
    EXPECT_EQ(fit.upper, 0.0) << what;
    EXPECT_TRUE(std::isnan(fit.r_squared)) << what;
    EXPECT_EQ(fit.theil_sen, 0.0) << what;
    EXPECT_EQ(fit.displacement, 0.0) << what;
  }
}

TEST(TTrendTest, RejectsMisuse) {
  const std::vector<double> years = {2000, 2001, 2002};
  const std::vector<double> positions = {1, 2, 3};
  const struct Row {
    std::vector<double> years, positions;
    double level;
    const char* message;
  } rows[] = {
      {years, {1, 2}, 0.95, "3 years but 2 positions"},
      {years, positions, 0.0, "level 0 is not inside (0, 1)"},
      {years, positions, 1.0, "level 1 is not inside (0, 1)"},
      {years, positions, kNaN, "is not inside (0, 1)"},
      {{2000, 2002, 2001}, positions, 0.95, "year 2001 follows year 2002"},
  };
  for (const Row& row : rows) {
    try {
      TTrend::Estimate(row.years, row.positions, row.level);
      ADD_FAILURE() << "no error for " << row.message;
    } catch (const TError& error) {
      EXPECT_EQ(error.GetKind(), TError::Kind::kInternal) << row.message;
      EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos)
          << error.what();
    }
  }
}

// Points without a position are left out as if never given.
TEST(TTrendTest, NaNPointsAreLeftOut) {
  const TTrend::Fit with =
      TTrend::Estimate({2001, 2002, 2003, 2003.5, 2004, 2005, kNaN},
                       {1, 3, 5, kNaN, 4, 7, 9}, 0.9);
  const TTrend::Fit without =
      TTrend::Estimate({2001, 2002, 2003, 2004, 2005}, {1, 3, 5, 4, 7}, 0.9);
  EXPECT_EQ(with.n, 5);
  EXPECT_EQ(with.slope, without.slope);
  EXPECT_EQ(with.slope_se, without.slope_se);
  EXPECT_EQ(with.lower, without.lower);
  EXPECT_EQ(with.upper, without.upper);
  EXPECT_EQ(with.theil_sen, without.theil_sen);
  EXPECT_EQ(with.displacement, without.displacement);
}

// Random series of 3 to 300 years near 2000, some with gaps and repeated
// years, against the naive formulas in long double; the Theil-Sen median
// must be the very value a full sort gives. The generator's output is fixed
// by the standard; the conversion to doubles is done here, so the series
// are the same everywhere.
TEST(TTrendTest, AgreesWithNaiveFormulasOnRandomSeries) {
  std::mt19937 random(20261212);
  const auto uniform = [&random] { return random() / 4294967296.0; };
  for (int series = 0; series < 200; ++series) {
    const std::size_t n = 3 + random() % 298;
    std::vector<double> years, positions;
    double year = 1900 + std::floor(200 * uniform());
    const double slope = 40 * uniform() - 20;
    const double noise = 1 + 1000 * uniform() * uniform();
    for (std::size_t i = 0; i < n; ++i) {
      years.push_back(year);
      positions.push_back(5000 + slope * (year - 2000) +
                          noise * (uniform() - 0.5));
      year += std::floor(3 * uniform());  // 0 repeats a year, 2 skips one
    }
    if (years.front() == years.back()) continue;
    const double level = series % 2 == 0 ? 0.95 : 0.8;
    const TTrend::Fit fit = TTrend::Estimate(years, positions, level);
    const Reference reference = Naive(years, positions);
    const std::string what = "series " + std::to_string(series);
    ExpectNear(fit.slope, static_cast<double>(reference.slope), 1e-11,
               what + " slope");
    ExpectNear(fit.slope_se, static_cast<double>(reference.se), 1e-12,
               what + " se");
    ExpectNear(fit.r_squared, static_cast<double>(reference.r_squared), 1e-10,
               what + " r squared");
    const double q = TStudentT::Quantile((1 + level) / 2, n - 2.0);
    ExpectNear(fit.lower,
               static_cast<double>(reference.slope - q * reference.se), 1e-11,
               what + " lower");
    ExpectNear(fit.upper,
               static_cast<double>(reference.slope + q * reference.se), 1e-11,
               what + " upper");
    EXPECT_EQ(fit.theil_sen, reference.theil_sen) << what;
    EXPECT_EQ(fit.displacement, positions.back() - positions.front()) << what;
  }
}

// Two series fitted by R 4.2.2 (t: years, p: positions):
//   ts <- function(t, p) { s <- c(); n <- length(t)
//     for (i in 1:(n-1)) for (j in (i+1):n)
//       if (t[j] != t[i]) s <- c(s, (p[j]-p[i])/(t[j]-t[i]))
//     median(s) }
//   show <- function(t, p, level) { fit <- lm(p ~ t)
//     ci <- confint(fit, "t", level = level)
//     cat(sprintf("%.17g\n", c(coef(fit)[2],
//       summary(fit)$coefficients[2, 2], ci[1], ci[2],
//       summary(fit)$r.squared, ts(t, p)))) }
//   t <- 1990:2019; p <- round(50 + 0.8 * (t - 1990) + 3 * sin(t), 2)
//   show(t, p, 0.95)
//   t2 <- 2020:2119; p2 <- round(-1000 - 0.05 * (t2 - 2020) + 4 * cos(t2 / 3),
//   3) show(t2, p2, 0.9)
// with the positions as R printed them (sprintf("%.2f") and "%.3f").
TEST(TTrendTest, AgreesWithRsLinearModel) {
  const struct Row {
    double first_year, level;
    std::vector<double> positions;
    double slope, se, lower, upper, r_squared, theil_sen;
  } rows[] = {
      {1990,
       0.95,
       {47.06, 48.71, 52.28, 55.23, 55.57, 53.73, 52.14, 52.99, 56.24, 59.64,
        60.79, 59.38, 57.44, 57.48, 60.21, 63.85, 65.79, 64.98, 62.90, 62.20,
        64.26, 67.91, 70.55, 70.47, 68.49, 67.16, 68.45, 71.89, 75.07, 75.79},
       0.83296329254727453,
       0.046769724578080416,
       0.73715985470173806,
       0.92876673039281099,
       0.91888570030964889,
       0.82749999999999968},
      {2020,
       0.9,
       {-997.949,  -999.236,  -1000.612, -1001.932, -1003.056, -1003.865,
        -1004.276, -1004.250, -1003.794, -1002.965, -1001.859, -1000.603,
        -999.341,  -998.218,  -997.363,  -996.875,  -996.814,  -997.191,
        -997.971,  -999.074,  -1000.383, -1001.760, -1003.059, -1004.142,
        -1004.896, -1005.243, -1005.150, -1004.634, -1003.756, -1002.618,
        -1001.352, -1000.103, -999.012,  -998.207,  -997.780,  -997.785,
        -998.227,  -999.062,  -1000.204, -1001.532, -1002.907, -1004.182,
        -1005.222, -1005.918, -1006.200, -1006.041, -1005.465, -1004.541,
        -1003.375, -1002.102, -1000.867, -999.813,  -999.059,  -998.695,
        -998.767,  -999.271,  -1000.159, -1001.337, -1002.682, -1004.051,
        -1005.299, -1006.293, -1006.931, -1007.147, -1006.922, -1006.289,
        -1005.320, -1004.129, -1002.853, -1001.636, -1000.620, -999.920,
        -999.620,  -999.758,  -1000.325, -1001.263, -1002.475, -1003.833,
        -1005.192, -1006.410, -1007.356, -1007.934, -1008.083, -1007.794,
        -1007.104, -1006.095, -1004.882, -1003.605, -1002.410, -1001.434,
        -1000.790, -1000.555, -1000.759, -1001.387, -1002.373, -1003.616,
        -1004.983, -1006.330, -1007.515, -1008.411},
       -0.042634359435943334,
       0.0097429053201716301,
       -0.058812952723110545,
       -0.026455766148776122,
       0.16345737471624003,
       -0.044053333333334117},
  };
  for (const Row& row : rows) {
    const TTrend::Fit fit = TTrend::Estimate(
        Years(row.first_year, row.positions.size()), row.positions, row.level);
    const std::string what = "from " + std::to_string(row.first_year);
    ExpectNear(fit.slope, row.slope, 1e-10, what + " slope");
    ExpectNear(fit.slope_se, row.se, 1e-10, what + " se");
    ExpectNear(fit.lower, row.lower, 1e-10, what + " lower");
    ExpectNear(fit.upper, row.upper, 1e-10, what + " upper");
    ExpectNear(fit.r_squared, row.r_squared, 1e-10, what + " r squared");
    ExpectNear(fit.theil_sen, row.theil_sen, 1e-13, what + " Theil-Sen");
  }
}

TEST(TTrendTest, LongSeriesAndLevelsNearOneStayBounded) {
  // Theil-Sen holds n^2 / 2 slopes: up to kMaxTheilSenPoints it is taken,
  // beyond it is NaN while the least-squares figures stay.
  for (const std::size_t n :
       {TTrend::kMaxTheilSenPoints, TTrend::kMaxTheilSenPoints + 1}) {
    std::vector<double> years(n);
    std::vector<double> positions(n);
    for (std::size_t i = 0; i < n; ++i) {
      years[i] = static_cast<double>(i);
      positions[i] = 2.0 * static_cast<double>(i) + (i % 2 == 0 ? 1 : -1);
    }
    const TTrend::Fit fit = TTrend::Estimate(years, positions, 0.95);
    EXPECT_NEAR(fit.slope, 2, 1e-5) << n;  // the ±1 noise tilts it a little
    EXPECT_EQ(std::isnan(fit.theil_sen), n > TTrend::kMaxTheilSenPoints) << n;
  }
  // (1 + L) / 2 rounds to 1 for L = 1 - 2^-53; the lower tail does not:
  // the interval is wide but finite, as R's confint gives it.
  const TTrend::Fit fit =
      TTrend::Estimate({1, 2, 3, 4}, {0, 3, 4, 9}, 0.9999999999999999);
  EXPECT_TRUE(std::isfinite(fit.lower)) << fit.lower;
  EXPECT_TRUE(std::isfinite(fit.upper)) << fit.upper;
  EXPECT_LT(fit.lower, -1e6);
}
