#include "TAr1Trend.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "TError.h"
#include "TNumberFormat.h"
#include "TStudentT.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The grid of z = atanh(phi) searched before the golden-section refinement.
constexpr double kGridEnd = 10.0;
constexpr double kGridStep = 0.1;
constexpr int kGridPoints = 201;  // -10 to 10 by 0.1
// The width of z at which the golden-section search stops: far below what
// the likelihood's rounding can tell apart, so the search ends where
// rounding stops it, always after the same steps.
constexpr double kZTolerance = 1e-13;
// The half-width of the parabolas that polish the maximum, and how many.
constexpr double kPolishStep = 1e-4;
constexpr int kPolishSteps = 2;

// A series centred on its means (the model holds an intercept, so the slope
// does not change; the sums no longer carry years near 2000), and the work
// space of one evaluation of the likelihood.
class TAr1Likelihood {
 public:
  TAr1Likelihood(std::vector<double> t, std::vector<double> p)
      : t_(std::move(t)),
        p_(std::move(p)),
        w1_(t_.size()),
        w2_(t_.size()),
        wy_(t_.size()) {}

  // The figures at z = atanh(phi), kept for Slope() and the others.
  // Returns the restricted log-likelihood up to a constant; -Inf where the
  // fit is degenerate, so the search moves away from it.
  double Evaluate(double z) {
    const std::size_t n = t_.size();
    // log|phi| from z without the rounding of 1 - tanh: tanh|z| = 1 - 2 /
    // (e^2|z| + 1). At z = 0 it is -Inf, which makes every r 0.
    const double log_abs_phi =
        std::log1p(-2.0 / (std::exp(2.0 * std::fabs(z)) + 1.0));
    double sum_log_det = 0.0;
    double last_gap = kNaN;
    double r = 0.0;
    double scale = 1.0;
    w1_[0] = 1.0;
    w2_[0] = t_[0];
    wy_[0] = p_[0];
    for (std::size_t i = 1; i < n; ++i) {
      const double gap = t_[i] - t_[i - 1];
      if (gap != last_gap) {
        // r = phi^gap and 1 - r^2 from its logarithm, accurate for phi
        // next to +-1 where 1 - r^2 is tiny.
        const double log_abs_r = gap * log_abs_phi;
        const bool odd = std::fmod(gap, 2.0) == 1.0;
        r = (z < 0.0 && odd ? -1.0 : 1.0) * std::exp(log_abs_r);
        const double one_minus_r2 = -std::expm1(2.0 * log_abs_r);
        scale = 1.0 / std::sqrt(one_minus_r2);
        last_log_det_ = std::log(one_minus_r2);
        last_gap = gap;
      }
      sum_log_det += last_log_det_;
      w1_[i] = (1.0 - r) * scale;
      w2_[i] = (t_[i] - r * t_[i - 1]) * scale;
      wy_[i] = (p_[i] - r * p_[i - 1]) * scale;
    }
    double s11 = 0.0;
    double s12 = 0.0;
    double s22 = 0.0;
    double c1 = 0.0;
    double c2 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      s11 += w1_[i] * w1_[i];
      s12 += w1_[i] * w2_[i];
      s22 += w2_[i] * w2_[i];
      c1 += w1_[i] * wy_[i];
      c2 += w2_[i] * wy_[i];
    }
    det_ = s11 * s22 - s12 * s12;
    s11_ = s11;
    intercept_ = (s22 * c1 - s12 * c2) / det_;
    slope_ = (s11 * c2 - s12 * c1) / det_;
    // The residuals whitened as the data were, summed after the solve
    // rather than as y'y - c'b, which cancels on a close fit.
    rss_ = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double e = wy_[i] - intercept_ * w1_[i] - slope_ * w2_[i];
      rss_ += e * e;
    }
    if (!(det_ > 0.0) || !(rss_ > 0.0) || !std::isfinite(rss_)) {
      return -std::numeric_limits<double>::infinity();
    }
    const double df = static_cast<double>(n) - 2.0;
    return -0.5 * sum_log_det - 0.5 * std::log(det_) -
           0.5 * df * std::log(rss_);
  }

  double Slope() const { return slope_; }
  // sqrt(s^2 [(X'V^-1 X)^-1]_bb) with s^2 = RSS / (n - 2).
  double SlopeSe() const {
    const double df = static_cast<double>(t_.size()) - 2.0;
    return std::sqrt(rss_ / df * s11_ / det_);
  }

 private:
  const std::vector<double> t_;
  const std::vector<double> p_;
  std::vector<double> w1_;
  std::vector<double> w2_;
  std::vector<double> wy_;
  double last_log_det_ = 0.0;
  double det_ = 0.0;
  double s11_ = 0.0;
  double intercept_ = 0.0;
  double slope_ = 0.0;
  double rss_ = 0.0;
};

// The z of the largest restricted likelihood: the first best point of the
// grid, then golden-section search between its neighbours. Deterministic:
// the same series always takes the same steps.
double BestZ(TAr1Likelihood& likelihood) {
  int best = 0;
  double best_value = -std::numeric_limits<double>::infinity();
  for (int k = 0; k < kGridPoints; ++k) {
    const double value = likelihood.Evaluate(-kGridEnd + kGridStep * k);
    if (value > best_value) {
      best_value = value;
      best = k;
    }
  }
  double a = -kGridEnd + kGridStep * (best > 0 ? best - 1 : 0);
  double b = -kGridEnd + kGridStep * (best < kGridPoints - 1 ? best + 1 : best);
  const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
  double x1 = b - ratio * (b - a);
  double x2 = a + ratio * (b - a);
  double f1 = likelihood.Evaluate(x1);
  double f2 = likelihood.Evaluate(x2);
  while (b - a > kZTolerance) {
    if (f1 >= f2) {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - ratio * (b - a);
      f1 = likelihood.Evaluate(x1);
    } else {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + ratio * (b - a);
      f2 = likelihood.Evaluate(x2);
    }
    // Rounding can leave the two inner points where they were.
    if (!(x1 < x2)) break;
  }
  // The bracket's ends were evaluated only on the grid: the best of what
  // was seen stands, so a bracket against the grid's edge keeps its end.
  double z = (a + b) / 2.0;
  if (!(likelihood.Evaluate(z) >= best_value)) {
    return -kGridEnd + kGridStep * best;
  }
  // The top is flat: values within rounding of each other span about 1e-6
  // in z, where golden section cannot tell them apart. The vertex of the
  // parabola through z and z +- kPolishStep averages that rounding out
  // (its own error, from the cubic term, is far below it).
  for (int step = 0; step < kPolishSteps; ++step) {
    const double below = likelihood.Evaluate(z - kPolishStep);
    const double at = likelihood.Evaluate(z);
    const double above = likelihood.Evaluate(z + kPolishStep);
    const double curvature = below - 2.0 * at + above;
    const double move = -kPolishStep * (above - below) / (2.0 * curvature);
    if (!(curvature < 0.0) || !(std::fabs(move) <= kPolishStep)) break;
    if (std::fabs(z + move) > kGridEnd) break;
    z += move;
  }
  return z;
}

}  // namespace

TAr1Trend::Fit TAr1Trend::Estimate(const std::vector<double>& years,
                                   const std::vector<double>& positions,
                                   double level) {
  if (years.size() != positions.size()) {
    throw TError("TAr1Trend::Estimate: " + std::to_string(years.size()) +
                     " years but " + std::to_string(positions.size()) +
                     " positions",
                 TError::Kind::kInternal);
  }
  if (!(level > 0.0 && level < 1.0)) {
    throw TError("TAr1Trend::Estimate: level " +
                     TNumberFormat::Shortest(level) + " is not inside (0, 1)",
                 TError::Kind::kInternal);
  }
  std::vector<double> t;
  std::vector<double> p;
  t.reserve(years.size());
  p.reserve(years.size());
  bool finite = true;
  for (std::size_t i = 0; i < years.size(); ++i) {
    if (std::isnan(years[i]) || std::isnan(positions[i])) continue;
    finite = finite && std::isfinite(years[i]) && std::isfinite(positions[i]);
    if (std::isfinite(years[i]) && (std::floor(years[i]) != years[i] ||
                                    (!t.empty() && !(years[i] > t.back())))) {
      throw TError(
          "TAr1Trend::Estimate: year " + TNumberFormat::Shortest(years[i]) +
              (t.empty() ? std::string(" is not whole")
                         : " after year " + TNumberFormat::Shortest(t.back())),
          TError::Kind::kInternal);
    }
    t.push_back(years[i]);
    p.push_back(positions[i]);
  }
  Fit fit;
  const std::size_t n = t.size();
  fit.n = static_cast<int64_t>(n);
  fit.phi = fit.slope = fit.slope_se = fit.lower = fit.upper = kNaN;
  if (fit.n < kMinPoints || !finite) return fit;

  double mean_t = 0.0;
  double mean_p = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    mean_t += t[i];
    mean_p += p[i];
  }
  mean_t /= static_cast<double>(n);
  mean_p /= static_cast<double>(n);
  // Positions on an exact line leave nothing to correlate: the ordinary
  // least-squares line is the fit at every phi, with no uncertainty.
  // A still edge: its mean is the position itself, not a rounding of it.
  bool still = true;
  for (std::size_t i = 0; i < n; ++i) still = still && p[i] == p[0];
  if (still) mean_p = p[0];
  double s_tt = 0.0;
  double s_tp = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    t[i] -= mean_t;
    p[i] -= mean_p;
    s_tt += t[i] * t[i];
  }
  for (std::size_t i = 0; i < n; ++i) s_tp += t[i] * p[i];
  const double ols_slope = s_tp / s_tt;
  double rss = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double residual = p[i] - ols_slope * t[i];
    rss += residual * residual;
  }
  if (rss == 0.0) {
    fit.slope = fit.lower = fit.upper = ols_slope;
    fit.slope_se = 0.0;
    return fit;
  }

  TAr1Likelihood likelihood(std::move(t), std::move(p));
  const double z = BestZ(likelihood);
  likelihood.Evaluate(z);
  fit.phi = std::tanh(z);
  fit.slope = likelihood.Slope();
  fit.slope_se = likelihood.SlopeSe();
  // From the lower tail, as TTrend does and R's intervals() does.
  const double q =
      -TStudentT::Quantile((1.0 - level) / 2.0, static_cast<double>(n) - 2.0);
  fit.lower = fit.slope - q * fit.slope_se;
  fit.upper = fit.slope + q * fit.slope_se;
  return fit;
}
