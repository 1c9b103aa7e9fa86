#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "TAr1Trend.h"
#include "TError.h"
#include "TStudentT.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

void ExpectRelative(double value, double reference, double tolerance,
                    const std::string& what) {
  EXPECT_LE(std::fabs(value - reference), tolerance * std::fabs(reference))
      << what << ": " << value << " against " << reference;
}

// The generalised least-squares fit at a given phi the slow way: the full
// correlation matrix V = phi^|t_i - t_j| inverted by Gauss-Jordan
// elimination in long double, its log determinant from the pivots, and the
// restricted log-likelihood up to the same constant as TAr1Trend's.
struct Dense {
  long double slope, se, log_lik;
};

Dense DenseFit(const std::vector<double>& t, const std::vector<double>& p,
               double phi) {
  const std::size_t n = t.size();
  std::vector<std::vector<long double>> a(n, std::vector<long double>(2 * n));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      a[i][j] = std::pow(static_cast<long double>(phi),
                         std::fabs(static_cast<long double>(t[i] - t[j])));
    }
    a[i][n + i] = 1;
  }
  long double log_det = 0;
  for (std::size_t c = 0; c < n; ++c) {
    // V is positive definite: no pivoting needed.
    const long double pivot = a[c][c];
    log_det += std::log(pivot);
    for (std::size_t j = 0; j < 2 * n; ++j) a[c][j] /= pivot;
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const long double factor = a[r][c];
      for (std::size_t j = 0; j < 2 * n; ++j) a[r][j] -= factor * a[c][j];
    }
  }
  // X'V^-1 X and X'V^-1 y with X = (1, t).
  long double s11 = 0, s12 = 0, s22 = 0, c1 = 0, c2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      const long double w = a[i][n + j];
      s11 += w;
      s12 += w * t[j];
      s22 += t[i] * w * t[j];
      c1 += w * p[j];
      c2 += t[i] * w * p[j];
    }
  }
  const long double det = s11 * s22 - s12 * s12;
  const long double intercept = (s22 * c1 - s12 * c2) / det;
  const long double slope = (s11 * c2 - s12 * c1) / det;
  long double rss = 0;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      rss += (p[i] - intercept - slope * t[i]) * a[i][n + j] *
             (p[j] - intercept - slope * t[j]);
    }
  }
  const long double df = n - 2.0L;
  return {slope, std::sqrt(rss / df * s11 / det),
          -0.5L * log_det - 0.5L * std::log(det) - 0.5L * df * std::log(rss)};
}

// A standard normal deviate by Box-Muller from the engine's raw output,
// which the standard fixes (std::normal_distribution differs between
// standard libraries).
double Normal(std::mt19937_64& random) {
  const double u1 = (static_cast<double>(random() >> 11) + 0.5) * 0x1p-53;
  const double u2 = static_cast<double>(random() >> 11) * 0x1p-53;
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

// A trend with AR(1) deviations of correlation `phi`, observed in the
// years of `years`.
std::vector<double> Simulate(const std::vector<double>& years, double phi,
                             double slope, std::mt19937_64& random) {
  const auto normal = [](std::mt19937_64& engine) { return Normal(engine); };
  std::vector<double> positions;
  double e = normal(random) / std::sqrt(1.0 - phi * phi);
  double year = years.front();
  for (double t : years) {
    for (; year < t; ++year) e = phi * e + normal(random);
    positions.push_back(3.0 + slope * (t - years.front()) + e);
  }
  return positions;
}

}  // namespace

// Series fitted by R's nlme::gls(position ~ year, correlation =
// corAR1(form = ~ year)) (REML) with intervals(level = 0.9): gaps, a
// negative phi, a phi near 0. nlme stops its search at a tolerance of its
// own: its phi is good to a few units in 1e-7 (absolute), which moves the
// other figures by less than 1e-6 relative.
TEST(TAr1TrendTest, AgreesWithNlmeOnSmallSeries) {
  const struct Row {
    std::vector<double> years, positions;
    double phi, slope, se, lower, upper;
  } rows[] = {
      {{2001, 2002, 2003, 2005, 2006, 2007, 2010, 2011},
       {1.0, 1.8, 2.1, 3.9, 3.5, 4.4, 6.8, 6.1},
       -0.6035754344,
       0.5600812343,
       0.02697469206,
       0.5076645446,
       0.612497924},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {0, 0.4, 1.1, 1.3, 1.2, 1.0, 1.5, 2.6, 2.9, 2.5, 2.2, 3.1},
       0.4837577393,
       0.2640634758,
       0.05326852441,
       0.1675163462,
       0.3606106054},
      {{10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 24},
       {5, 5.5, 6.1, 6.9, 7.1, 8.3, 8.2, 8.9, 9.8, 10.4, 10.1, 12.5},
       0.005899953088,
       0.5090585223,
       0.02054569955,
       0.4718202406,
       0.546296804},
  };
  for (const Row& row : rows) {
    const TAr1Trend::Fit fit =
        TAr1Trend::Estimate(row.years, row.positions, 0.9);
    const std::string what = "series of slope " + std::to_string(row.slope);
    EXPECT_EQ(fit.n, static_cast<int64_t>(row.years.size()));
    EXPECT_NEAR(fit.phi, row.phi, 1e-6) << what;
    ExpectRelative(fit.slope, row.slope, 1e-6, what + " slope");
    ExpectRelative(fit.slope_se, row.se, 1e-6, what + " se");
    ExpectRelative(fit.lower, row.lower, 1e-6, what + " lower");
    ExpectRelative(fit.upper, row.upper, 1e-6, what + " upper");
  }
}

// The whitening with gaps against the full correlation matrix: at the phi
// it reports, the fit's slope and standard error are those of generalised
// least squares with V inverted outright, and no phi of a fine scan nor a
// small step either side gives a larger restricted likelihood.
TEST(TAr1TrendTest, IsTheDenseRestrictedMaximum) {
  std::mt19937_64 random(29);
  int checked = 0;
  for (int k = 0; k < 12; ++k) {
    std::vector<double> years;
    for (double year = 1990; years.size() < 8u + 3u * k; ++year) {
      if (random() % 4 != 0) years.push_back(year);  // about one gap in four
    }
    const double true_phi = -0.6 + 0.13 * k;
    const std::vector<double> positions =
        Simulate(years, true_phi, 0.2, random);
    const TAr1Trend::Fit fit = TAr1Trend::Estimate(years, positions, 0.95);
    const std::string what = "series " + std::to_string(k);
    // A short series can have its largest likelihood next to |phi| = 1,
    // where V is nearly singular and the dense inverse loses its digits.
    if (std::fabs(fit.phi) >= TAr1Trend::kRandomWalkPhi) continue;
    ++checked;
    const Dense dense = DenseFit(years, positions, fit.phi);
    ExpectRelative(fit.slope, static_cast<double>(dense.slope), 1e-10,
                   what + " slope");
    ExpectRelative(fit.slope_se, static_cast<double>(dense.se), 1e-10,
                   what + " se");
    const double q = -TStudentT::Quantile(0.025, years.size() - 2.0);
    ExpectRelative(fit.upper - fit.lower, 2 * q * fit.slope_se, 1e-12,
                   what + " interval");
    for (double phi = -0.98; phi < 0.985; phi += 0.04) {
      EXPECT_LE(DenseFit(years, positions, phi).log_lik, dense.log_lik + 1e-9)
          << what << " phi " << phi;
    }
    for (double step : {-1e-4, 1e-4}) {
      EXPECT_LE(DenseFit(years, positions, fit.phi + step).log_lik,
                dense.log_lik + 1e-12)
          << what << " step " << step;
    }
  }
  EXPECT_GE(checked, 10);
}

// What does not change the model must not change the fit: moving the
// series in time or space; scaling the positions scales the slope and its
// error and keeps phi. A NaN point is left out as if absent.
TEST(TAr1TrendTest, FollowsTheSeriesAsTheModelDoes) {
  std::mt19937_64 random(7);
  const std::vector<double> years = {1,  2,  3,  5,  6,  7,  8,  11, 12, 13,
                                     14, 15, 16, 18, 19, 20, 21, 22, 23, 24};
  const std::vector<double> positions = Simulate(years, 0.6, 0.3, random);
  const TAr1Trend::Fit fit = TAr1Trend::Estimate(years, positions, 0.95);
  std::vector<double> later = years;
  std::vector<double> moved = positions;
  std::vector<double> scaled = positions;
  for (std::size_t i = 0; i < years.size(); ++i) {
    later[i] += 2000;
    moved[i] += 1000;
    scaled[i] *= -4;
  }
  const TAr1Trend::Fit shifted = TAr1Trend::Estimate(later, moved, 0.95);
  // The likelihood is flat at its top: rounding moves the phi found by a
  // few units in 1e-9.
  EXPECT_NEAR(shifted.phi, fit.phi, 1e-7);
  ExpectRelative(shifted.slope, fit.slope, 1e-7, "shifted slope");
  ExpectRelative(shifted.slope_se, fit.slope_se, 1e-7, "shifted se");
  const TAr1Trend::Fit stretched = TAr1Trend::Estimate(years, scaled, 0.95);
  EXPECT_NEAR(stretched.phi, fit.phi, 1e-7);
  ExpectRelative(stretched.slope, -4 * fit.slope, 1e-7, "scaled slope");
  ExpectRelative(stretched.slope_se, 4 * fit.slope_se, 1e-7, "scaled se");

  std::vector<double> with_nan_years = years;
  std::vector<double> with_nan_positions = positions;
  with_nan_years.insert(with_nan_years.begin() + 3, 4);
  with_nan_positions.insert(with_nan_positions.begin() + 3, kNaN);
  with_nan_years.push_back(kNaN);
  with_nan_positions.push_back(2.0);
  const TAr1Trend::Fit with_nan =
      TAr1Trend::Estimate(with_nan_years, with_nan_positions, 0.95);
  EXPECT_EQ(with_nan.n, fit.n);
  EXPECT_EQ(with_nan.phi, fit.phi);
  EXPECT_EQ(with_nan.slope, fit.slope);
  EXPECT_EQ(with_nan.slope_se, fit.slope_se);
}

// Series that give no fit or nothing to estimate phi from.
TEST(TAr1TrendTest, ShortExactAndInfiniteSeries) {
  const struct Row {
    const char* what;
    std::vector<double> years, positions;
    int64_t n;
    double slope, se;  // NaN: no figure
  } rows[] = {
      {"four points", {1, 2, 3, 4}, {0, 3, 1, 5}, 4, kNaN, kNaN},
      {"none", {}, {}, 0, kNaN, kNaN},
      {"four with a NaN", {1, 2, 3, 4, 5}, {0, 3, kNaN, 1, 5}, 4, kNaN, kNaN},
      {"a still edge", {1, 2, 3, 4, 5}, {0.1, 0.1, 0.1, 0.1, 0.1}, 5, 0, 0},
      {"an exact line with a gap", {1, 2, 4, 5, 6}, {1, 3, 7, 9, 11}, 5, 2, 0},
      {"an infinite position",
       {1, 2, 3, 4, 5},
       {0, 1, kInf, 3, 4},
       5,
       kNaN,
       kNaN},
  };
  for (const Row& row : rows) {
    const TAr1Trend::Fit fit =
        TAr1Trend::Estimate(row.years, row.positions, 0.95);
    EXPECT_EQ(fit.n, row.n) << row.what;
    EXPECT_TRUE(std::isnan(fit.phi)) << row.what;
    if (std::isnan(row.slope)) {
      EXPECT_TRUE(std::isnan(fit.slope)) << row.what;
      EXPECT_TRUE(std::isnan(fit.slope_se)) << row.what;
      EXPECT_TRUE(std::isnan(fit.lower) && std::isnan(fit.upper)) << row.what;
    } else {
      EXPECT_EQ(fit.slope, row.slope) << row.what;
      EXPECT_EQ(fit.slope_se, row.se) << row.what;
      EXPECT_EQ(fit.lower, row.slope) << row.what;
      EXPECT_EQ(fit.upper, row.slope) << row.what;
    }
  }
}

// Deviations that wander as a random walk's do (here a smooth bend, the
// most correlated of all): the likelihood is largest next to phi = 1, and
// the fit says so rather than failing.
TEST(TAr1TrendTest, AWanderingSeriesGivesPhiNearOne) {
  std::vector<double> years;
  std::vector<double> positions;
  for (int year = 1; year <= 60; ++year) {
    years.push_back(year);
    positions.push_back(0.5 * year + 4 * std::sin(year / 9.0));
  }
  const TAr1Trend::Fit fit = TAr1Trend::Estimate(years, positions, 0.95);
  EXPECT_GE(fit.phi, TAr1Trend::kRandomWalkPhi);
  EXPECT_LT(fit.phi, 1.0);
  EXPECT_TRUE(std::isfinite(fit.slope) && std::isfinite(fit.slope_se));
}

TEST(TAr1TrendTest, RejectsMisuse) {
  const struct Row {
    const char* what;
    std::vector<double> years, positions;
    double level;
  } rows[] = {
      {"lengths differ", {1, 2, 3, 4, 5}, {1, 2, 3, 4}, 0.95},
      {"level 1", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 6}, 1.0},
      {"level NaN", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 6}, kNaN},
      {"years out of order", {1, 2, 4, 3, 5}, {1, 2, 3, 4, 6}, 0.95},
      {"a year twice", {1, 2, 3, 3, 5}, {1, 2, 3, 4, 6}, 0.95},
      {"a fractional year", {1, 2, 2.5, 4, 5}, {1, 2, 3, 4, 6}, 0.95},
  };
  for (const Row& row : rows) {
    try {
      TAr1Trend::Estimate(row.years, row.positions, row.level);
      ADD_FAILURE() << row.what << ": no error";
    } catch (const TError& error) {
      EXPECT_EQ(error.GetKind(), TError::Kind::kInternal) << row.what;
    }
  }
}

// Twenty thousand years (the length of a long run) in one call: O(n) per
// phi keeps it cheap (bench/ measures it); here only that it fits.
TEST(TAr1TrendTest, ALongSeriesFits) {
  std::mt19937_64 random(20000);
  std::vector<double> years;
  for (int year = 1; year <= 20000; ++year) years.push_back(year);
  const std::vector<double> positions = Simulate(years, 0.8, 0.01, random);
  const TAr1Trend::Fit fit = TAr1Trend::Estimate(years, positions, 0.95);
  EXPECT_NEAR(fit.phi, 0.8, 0.02);
  EXPECT_NEAR(fit.slope, 0.01, 10 * fit.slope_se);
}
