#ifndef ZELVATRIX_TAR1TREND_H_
#define ZELVATRIX_TAR1TREND_H_

#include <cstdint>
#include <vector>

// A straight-line trend of position on year whose deviations are serially
// correlated: position = a + b year + e, with e Gaussian of variance s^2 and
// correlation phi^|t_i - t_j| between the years t_i and t_j (a first-order
// autoregressive process, gaps in the years allowed). An edge moves slowly,
// so its yearly positions are far from independent; this fit gives the
// slope an honest standard error. phi maximises the restricted (REML)
// likelihood; s^2 and (a, b) then follow by generalised least squares.
// A class of static operations without state.
// Thread safety: stateless; safe to call from several threads at once.
class TAr1Trend {
 public:
  TAr1Trend() = delete;

  // The figures of one series; a figure the series cannot give is NaN.
  struct Fit {
    int64_t n = 0;          // the points used
    double phi = 0.0;       // correlation of two consecutive years
    double slope = 0.0;     // generalised least-squares slope b
    double slope_se = 0.0;  // its standard error
    double lower = 0.0;     // slope - q se, q Student's t quantile
    double upper = 0.0;     // slope + q se
  };

  // The fewest points that give a fit: with fewer, one year more or less
  // decides phi, and the figures say nothing.
  static constexpr int64_t kMinPoints = 5;
  // |phi| at or beyond which a series behaves like a random walk: its
  // trend interval means little.
  static constexpr double kRandomWalkPhi = 0.99;

  // Fits `positions` against `years` (the same length, else TError of kind
  // kInternal) for a two-sided interval of confidence `level` inside (0, 1)
  // (else TError kInternal). A point whose year or position is NaN is left
  // out; the remaining years must be whole numbers ascending strictly
  // (else TError kInternal), as the years of a series are.
  // With the points sorted, the process is Markov, so the correlation
  // matrix V has a closed-form whitening: the first point unchanged, point
  // i replaced by (x_i - r_i x_{i-1}) / sqrt(1 - r_i^2), r_i = phi^(t_i -
  // t_{i-1}), and log det V = sum log(1 - r_i^2). Each phi thus costs O(n).
  // The restricted log-likelihood, up to a constant,
  //   l(phi) = -1/2 log det V - 1/2 log det(X'V^-1 X) - (n-2)/2 log RSS(phi)
  // (X the columns 1 and year, RSS the whitened residual sum of squares),
  // is maximised over z = atanh(phi): first on the grid z = -10, -9.9, ...,
  // 10 (|phi| up to 1 - 4e-9), then by golden-section search between the
  // neighbours of the best grid point (the first best, in grid order), then
  // by at most two vertices of the parabola through z and z +- 1e-4 (the
  // top is too flat for comparisons of values alone; a vertex is taken
  // only within 1e-4 of z). Then s^2 = RSS / (n - 2), slope_se = sqrt(s^2
  // [(X'V^-1 X)^-1]_bb) and lower, upper = slope -+ q slope_se with q the (1 +
  // level) / 2 quantile of Student's t with n - 2 degrees of freedom.
  // Fewer than kMinPoints points, or any infinite year or position: every
  // figure but n NaN. Positions on an exact line (no residual at phi = 0):
  // that slope with slope_se 0, its bounds equal to it, phi NaN.
  static Fit Estimate(const std::vector<double>& years,
                      const std::vector<double>& positions, double level);
};

#endif  // ZELVATRIX_TAR1TREND_H_
