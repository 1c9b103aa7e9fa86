#include "TTrend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "TError.h"
#include "TNumberFormat.h"
#include "TStudentT.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The median of `values`, which it reorders, as R's median: the
// middle value, or the mean of the two middle values. nth_element places
// the upper middle; the lower middle is then the largest value before it,
// so the result depends only on the values, not on their order.
double Median(std::vector<double>& values) {
  const std::size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + half, values.end());
  const double upper = values[half];
  if (values.size() % 2 == 1) return upper;
  const double lower = *std::max_element(values.begin(), values.begin() + half);
  return (lower + upper) / 2.0;
}

}  // namespace

TTrend::Fit TTrend::Estimate(const std::vector<double>& years,
                             const std::vector<double>& positions,
                             double level) {
  if (years.size() != positions.size()) {
    throw TError("TTrend::Estimate: " + std::to_string(years.size()) +
                     " years but " + std::to_string(positions.size()) +
                     " positions",
                 TError::Kind::kInternal);
  }
  if (!(level > 0.0 && level < 1.0)) {
    throw TError("TTrend::Estimate: level " + TNumberFormat::Shortest(level) +
                     " is not inside (0, 1)",
                 TError::Kind::kInternal);
  }
  std::vector<double> t;
  std::vector<double> p;
  t.reserve(years.size());
  p.reserve(years.size());
  for (std::size_t i = 0; i < years.size(); ++i) {
    if (std::isnan(years[i]) || std::isnan(positions[i])) continue;
    if (!t.empty() && years[i] < t.back()) {
      throw TError("TTrend::Estimate: year " +
                       TNumberFormat::Shortest(years[i]) + " follows year " +
                       TNumberFormat::Shortest(t.back()),
                   TError::Kind::kInternal);
    }
    t.push_back(years[i]);
    p.push_back(positions[i]);
  }

  Fit fit;
  const std::size_t n = t.size();
  fit.n = static_cast<int64_t>(n);
  fit.slope = fit.slope_se = fit.lower = fit.upper = kNaN;
  fit.r_squared = fit.theil_sen = fit.displacement = kNaN;
  fit.residual_acf1 = kNaN;
  if (n < 2) return fit;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::isinf(t[i]) || std::isinf(p[i])) return fit;
  }
  fit.displacement = p[n - 1] - p[0];

  // Two passes: the means, then sums over centred values, so that years
  // near 2000 do not swamp the variation within the series.
  double sum_t = 0.0;
  double sum_p = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sum_t += t[i];
    sum_p += p[i];
  }
  const double mean_t = sum_t / static_cast<double>(n);
  double mean_p = sum_p / static_cast<double>(n);
  // A still edge: the sum divided by n may miss the common position by a
  // rounding, which would leave a scatter that is not in the data (a
  // standard error above 0, r^2 = 0 instead of no r^2). Its mean is the
  // position itself.
  if (std::all_of(p.begin(), p.end(), [&](double v) { return v == p[0]; })) {
    mean_p = p[0];
  }
  double s_tt = 0.0;
  double s_tp = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dt = t[i] - mean_t;
    s_tt += dt * dt;
    s_tp += dt * (p[i] - mean_p);
  }
  if (s_tt > 0.0) fit.slope = s_tp / s_tt;

  // Theil-Sen: every pair in two different years. It holds n^2 / 2 slopes:
  // beyond kMaxTheilSenPoints it is NaN rather than gigabytes.
  if (n <= kMaxTheilSenPoints) {
    std::vector<double> slopes;
    slopes.reserve(n * (n - 1) / 2);
    bool nan_slope = false;
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        if (t[j] == t[i]) continue;
        const double s = (p[j] - p[i]) / (t[j] - t[i]);
        nan_slope = nan_slope || std::isnan(s);
        slopes.push_back(s);
      }
    }
    // A NaN slope (only from overflowing differences) would break the
    // ordering nth_element relies on; it gives no median.
    if (!slopes.empty() && !nan_slope) fit.theil_sen = Median(slopes);
  }

  if (n < 3 || !(s_tt > 0.0)) return fit;
  double rss = 0.0;
  std::vector<double> residuals(n);
  double sum_r = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    residuals[i] = (p[i] - mean_p) - fit.slope * (t[i] - mean_t);
    rss += residuals[i] * residuals[i];
    sum_r += residuals[i];
  }
  // Centred on their own mean (0 up to rounding), as acf() centres them.
  const double mean_r = sum_r / static_cast<double>(n);
  double lagged = 0.0;
  double spread = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = residuals[i] - mean_r;
    spread += d * d;
    if (i + 1 < n) lagged += d * (residuals[i + 1] - mean_r);
  }
  if (spread > 0.0) fit.residual_acf1 = lagged / spread;
  const double df = static_cast<double>(n - 2);
  fit.slope_se = std::sqrt(rss / df / s_tt);
  // From the lower tail, as R's confint does: (1 + level) / 2 rounds to 1
  // for a level a few units below 1, where (1 - level) / 2 is still exact.
  const double q = -TStudentT::Quantile((1.0 - level) / 2.0, df);
  fit.lower = fit.slope - q * fit.slope_se;
  fit.upper = fit.slope + q * fit.slope_se;
  const double mss = fit.slope * fit.slope * s_tt;
  fit.r_squared = mss / (mss + rss);  // 0 / 0 = NaN when TSS is 0
  return fit;
}
