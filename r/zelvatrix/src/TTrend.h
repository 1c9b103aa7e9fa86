#ifndef ZELVATRIX_TTREND_H_
#define ZELVATRIX_TTREND_H_

#include <cstddef>
#include <cstdint>
#include <vector>

// How fast a position moves over the years: the least-squares line of
// position on calendar year with its standard error and confidence interval,
// the Theil-Sen slope (robust to a few wild years) and the plain
// displacement. A class of static operations without state.
// Thread safety: stateless; safe to call from several threads at once.
class TTrend {
 public:
  TTrend() = delete;

  // The figures of one series, in the units of the positions per year
  // (slopes) and of the positions (displacement). A figure that the number
  // of points cannot give is NaN.
  struct Fit {
    int64_t n = 0;               // the points used
    double slope = 0.0;          // least-squares slope of position on year
    double slope_se = 0.0;       // its standard error
    double lower = 0.0;          // slope - q se, q Student's t quantile
    double upper = 0.0;          // slope + q se
    double r_squared = 0.0;      // share of the variance the line explains
    double theil_sen = 0.0;      // median slope over all pairs of points
    double displacement = 0.0;   // last position minus first
    double residual_acf1 = 0.0;  // lag-1 autocorrelation of the residuals
  };

  // The most points whose Theil-Sen slope is taken: it holds n^2 / 2
  // slopes (5000 points: 12.5 million, 100 MB); a longer series gives NaN.
  static constexpr std::size_t kMaxTheilSenPoints = 5000;

  // Fits `positions` against `years` (the same length, else TError of kind
  // kInternal), for a two-sided interval of confidence `level`, which must
  // lie inside (0, 1) (else TError kInternal). A point whose year or
  // position is NaN is left out (a year without a position); the remaining
  // points, n of them, must be in ascending order of year, as a series of
  // years is. Figures (t = year, p = position, means taken over the points):
  // - slope = S_tp / S_tt with S_tt = sum (t - mean t)^2 and
  //   S_tp = sum (t - mean t)(p - mean p); the means first (that of
  //   equal positions is the position itself, not a rounding of it), then
  //   the sums over the centred values, every sum taken in list order;
  // - slope_se = sqrt(RSS / (n - 2) / S_tt), RSS = sum of r^2 with the
  //   residual r = (p - mean p) - slope (t - mean t);
  // - lower, upper = slope -+ q slope_se, q = -TStudentT::Quantile(
  //   (1 - level) / 2, n - 2), the (1 + level) / 2 quantile taken from the
  //   lower tail as R's confint takes it;
  // - r_squared = 1 - RSS / TSS, TSS = sum (p - mean p)^2, NaN when TSS is
  //   0 (every position equal); computed as MSS / (MSS + RSS) with
  //   MSS = slope^2 S_tt, the same number in exact arithmetic, which keeps
  //   a small share accurate and the result inside [0, 1];
  // - theil_sen: the median of (p_j - p_i) / (t_j - t_i) over all pairs
  //   i < j with t_i != t_j (pairs in one year are left out), the mean of
  //   the two middle slopes for an even count; NaN when no pair is left or
  //   a slope is NaN, or for more than kMaxTheilSenPoints points;
  // - displacement: the position of the last point minus that of the first;
  // - residual_acf1: the lag-1 autocorrelation of the residuals r_i in list
  //   order (gaps in the years ignored), as R's acf(): sum over i < n of
  //   (r_i - mean r)(r_i+1 - mean r) / sum (r_i - mean r)^2; NaN when every
  //   residual is equal (an exact line) and where slope_se is NaN. Near 1 on a
  //   series that moves slowly, whose intervals then understate the uncertainty
  //   (see TAr1Trend).
  // n < 2 gives every figure NaN; n = 2 gives slope, theil_sen and
  // displacement, the rest NaN (no residual freedom). When every year is
  // the same, slope, slope_se, bounds, r_squared and theil_sen are NaN.
  // An infinite year or position gives NaN for every figure but n.
  static Fit Estimate(const std::vector<double>& years,
                      const std::vector<double>& positions, double level);
};

#endif  // ZELVATRIX_TTREND_H_
