#include "TStudentT.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kPi = 3.14159265358979323846;
constexpr double kLogPi = 1.14472988584940017414;
constexpr double kSqrt2 = 1.41421356237309504880;
constexpr double kSqrt2Pi = 2.50662827463100050242;

// Beyond this many degrees of freedom the continued fraction for the tail
// turns noisy (its terms nearly cancel; about df * 1e-17 relative), while
// Fisher's expansion of the quantile in powers of z^2 / df, to the fifth
// term, is exact to the last place as long as z^2 / df stays below
// kExpansionReach (checked in 40-digit arithmetic: 6e-16 at df = 3000 and a
// tail of 1e-15, where z^2 / df = 0.021). Further out in the tail the
// continued fraction is kept.
constexpr double kExpansionDf = 2000.0;
constexpr double kExpansionReach = 0.02;

// The Stirling correction of log Gamma: log Gamma(x) minus
// (x - 1/2) log x - x + log(2 pi) / 2, by its asymptotic series; for
// x >= 10 the first omitted term is below 1e-19.
double StirlingCorrection(double x) {
  const double r = 1.0 / (x * x);
  return (1.0 / 12 +
          r * (-1.0 / 360 +
               r * (1.0 / 1260 +
                    r * (-1.0 / 1680 + r * (1.0 / 1188 + r * (-691.0 / 360360 +
                                                              r / 156)))))) /
         x;
}

// log B(a, 1/2) = log Gamma(a) + log Gamma(1/2) - log Gamma(a + 1/2) for
// a > 0, the only beta function the t distribution needs. Taken as a
// difference of log Gammas it would lose absolute precision for large a
// (both terms near a log a) and std::lgamma writes a global sign; instead
// the ratio Gamma(a) / Gamma(a + 1/2) is shifted up to a >= 10 by
// Gamma(a) / Gamma(a + 1/2) = (1 + 1 / (2a)) Gamma(a + 1) / Gamma(a + 3/2)
// and there written as Stirling's series, whose large terms cancel by hand:
// log Gamma(a) - log Gamma(a + 1/2)
//   = -a log(1 + 1 / (2a)) - log(a) / 2 + 1/2 + delta(a) - delta(a + 1/2).
double LogBetaHalf(double a) {
  double shift = 0.0;
  while (a < 10.0) {
    // 0.5 / a overflows for a subnormal a; log1p(x) is log(x) there.
    const double step = 0.5 / a;
    shift += std::isinf(step) ? std::log(0.5) - std::log(a) : std::log1p(step);
    a += 1.0;
  }
  const double ratio = -a * std::log1p(0.5 / a) - 0.5 * std::log(a) + 0.5 +
                       (StirlingCorrection(a) - StirlingCorrection(a + 0.5));
  return 0.5 * kLogPi + shift + ratio;
}

// The continued fraction of the regularized incomplete beta function,
// I_x(a, b) = x^a (1 - x)^b / (a B(a, b)) * fraction, by the modified Lentz
// method. Converges fast for x < (a + 1) / (a + b + 2); callers switch to
// I_{1-x}(b, a) beyond. The bound on the terms only makes the loop end; it
// is far above the about 6 sqrt(max(a, b)) terms convergence takes.
double BetaFraction(double a, double b, double x) {
  constexpr double kTiny = 1e-300;
  const double sum = a + b;
  double c = 1.0;
  double d = 1.0 - sum * x / (a + 1.0);
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= 1000000; ++m) {
    const double twice = 2.0 * m;
    double term = m * (b - m) * x / ((a + twice - 1.0) * (a + twice));
    d = 1.0 + term * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1.0 + term / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    h *= d * c;
    term = -(a + m) * (sum + m) * x / ((a + twice) * (a + twice + 1.0));
    d = 1.0 + term * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1.0 + term / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) <= kEpsilon) break;
  }
  return h;
}

// P(0 < T <= t) for t > 0 and df < 1 by quadrature, where the continued
// fraction's switch would leave a central part next to 0 to be found as
// 1/2 minus a tail near 1/2, which loses its digits. With t =
// sqrt(df) sinh v the density becomes cosh(v)^-df / B(df/2, 1/2), smooth
// and without poles nearer the real axis than pi/2, so that 10-point
// Gauss-Legendre on panels at most 1 long is exact to the last place; v
// reaches at most about 1100 (t near the largest double, df >= 1e-20).
double CentralByQuadrature(double t, double df, double log_beta) {
  static constexpr double kNode[5] = {0.1488743389816312, 0.4333953941292472,
                                      0.6794095682990244, 0.8650633666889845,
                                      0.9739065285171717};
  static constexpr double kWeight[5] = {0.2955242247147529, 0.2692667193099963,
                                        0.2190863625159820, 0.1494513491505806,
                                        0.0666713443086881};
  const double scaled = t / std::sqrt(df);
  const double end = scaled > 1e300
                         ? std::log(t) - 0.5 * std::log(df) + std::log(2.0)
                         : std::asinh(scaled);
  // log cosh v = v + log(1 + e^-2v) - log 2, which neither overflows nor
  // loses the small values next to 0 (there log1p(sinh^2 v) / 2 is used).
  const auto integrand = [df](double v) {
    const double log_cosh =
        v < 1.0 ? 0.5 * std::log1p(std::sinh(v) * std::sinh(v))
                : v + std::log1p(std::exp(-2.0 * v)) - std::log(2.0);
    return std::exp(-df * log_cosh);
  };
  const double panels = std::ceil(end);
  const double width = end / panels;
  double sum = 0.0;
  for (double panel = 0.0; panel < panels; panel += 1.0) {
    const double middle = (panel + 0.5) * width;
    double part = 0.0;
    for (int k = 0; k < 5; ++k) {
      const double offset = 0.5 * width * kNode[k];
      part += kWeight[k] *
              (integrand(middle - offset) + integrand(middle + offset));
    }
    sum += 0.5 * width * part;
  }
  return sum * std::exp(-log_beta);
}

// The t distribution at t > 0, in the one of two forms that keeps relative
// precision there: far from 0 the upper tail P(T > t) = I_x(df/2, 1/2) / 2
// with x = df / (df + t^2), near 0 the central part
// P(0 < T <= t) = I_{1-x}(1/2, df/2) / 2. The switch is the continued
// fraction's own, so each form converges fast where it is used, except that
// a caller that needs the central part (`central`) gets it by quadrature
// beyond the switch when df < 1. Both the tail and the density are kept as
// logarithms, so that far tails neither underflow nor lose their relative
// precision.
struct Evaluation {
  bool tail;        // which form: the upper tail or the central part
  double value;     // the central part (when !tail)
  double log_tail;  // log of the upper tail (when tail)
  double log_density;
};

Evaluation Evaluate(double t, double df, double log_beta, bool central) {
  const double a = 0.5 * df;
  // log(1 + t^2 / df), also where t^2 / df overflows.
  const double ratio = t * t / df;
  const double log1p_ratio =
      std::isinf(ratio) ? 2.0 * std::log(t) - std::log(df) : std::log1p(ratio);
  const double log_x = -log1p_ratio;
  const double log_y = std::isinf(ratio) ? 0.0 : std::log(ratio) - log1p_ratio;
  const double y = std::isinf(ratio) ? 1.0 : ratio / (1.0 + ratio);
  Evaluation point;
  point.log_density =
      -0.5 * (df + 1.0) * log1p_ratio - 0.5 * std::log(df) - log_beta;
  const double log_front = a * log_x + 0.5 * log_y - log_beta;
  point.tail = y >= 1.5 / (a + 2.5);
  if (point.tail && central && df < 1.0) {
    point.tail = false;
    point.value = CentralByQuadrature(t, df, log_beta);
    point.log_tail = 0.0;
  } else if (point.tail) {
    const double x = 1.0 / (1.0 + ratio);
    point.log_tail = std::log(0.5) + log_front - std::log(a) +
                     std::log(BetaFraction(a, 0.5, x));
    point.value = 0.0;
  } else {
    // I_y(1/2, a) = y^(1/2) (1 - y)^a / (B / 2) * fraction; halved.
    point.value = std::exp(log_front) * BetaFraction(0.5, a, y);
    point.log_tail = 0.0;
  }
  return point;
}

// Hill's (1970) approximation of the upper quantile of t for two-sided
// tail probability `two_tail`, df >= 1: a start for Newton's method, good
// to a few digits.
double HillStart(double two_tail, double df) {
  const double a = 1.0 / (df - 0.5);
  const double b = 48.0 / (a * a);
  double c = ((20700.0 * a / b - 98.0) * a - 16.0) * a + 96.36;
  const double d =
      ((94.5 / (b + c) - 3.0) / b + 1.0) * std::sqrt(a * kPi / 2.0) * df;
  double y = std::pow(d * two_tail, 2.0 / df);
  if (y > 0.05 + a) {
    const double x = TStudentT::NormalQuantile(0.5 * two_tail);
    y = x * x;
    if (df < 5.0) c += 0.3 * (df - 4.5) * (x + 0.6);
    c = (((0.05 * d * x - 5.0) * x - 7.0) * x - 2.0) * x + b + c;
    y = (((((0.4 * y + 6.3) * y + 36.0) * y + 94.5) / c - y - 3.0) / b + 1.0) *
        x;
    y = std::expm1(a * y * y);
  } else {
    y = ((1.0 /
              (((df + 6.0) / (df * y) - 0.089 * d - 0.822) * (df + 2.0) * 3.0) +
          0.5 / (df + 4.0)) *
             y -
         1.0) *
            (df + 1.0) / (df + 2.0) +
        1.0 / y;
  }
  return std::sqrt(df * y);
}

// A start for the upper quantile of tail probability q: closed forms for
// df = 1 and 2, Hill's approximation above 1, and below 1 the leading term
// of the tail, P(T > t) ~ df^(df/2 - 1) t^-df / B(df/2, 1/2).
double Start(double q, double df, double log_beta) {
  if (df == 1.0) return 1.0 / std::tan(kPi * q);
  if (df == 2.0) return std::sqrt(2.0 / (2.0 * q * (2.0 - 2.0 * q)) - 2.0);
  if (df > 1.0) return HillStart(2.0 * q, df);
  const double log_t =
      ((0.5 * df - 1.0) * std::log(df) - log_beta - std::log(q)) / df;
  return std::exp(std::fmin(std::fmax(log_t, -690.0), 690.0));
}

}  // namespace

double TStudentT::NormalQuantile(double p) {
  if (!(p > 0.0 && p < 1.0)) return kNaN;
  if (p == 0.5) return 0.0;
  const double q = p < 0.5 ? p : 1.0 - p;
  // The upper quantile z of tail q: Abramowitz and Stegun's 26.2.23 (good
  // to 5e-4) refined by Halley's method on the tail 0.5 erfc(z / sqrt 2),
  // or, near the centre, on 0.5 erf(z / sqrt 2) = 1/2 - q, which keeps the
  // relative precision of small z (1/2 - q is exact for q >= 1/4).
  const double s = std::sqrt(-2.0 * std::log(q));
  double z = s - (2.515517 + s * (0.802853 + s * 0.010328)) /
                     (1.0 + s * (1.432788 + s * (0.189269 + s * 0.001308)));
  if (q < 1e-300) {
    // So far out the normal density underflows (and q may be subnormal):
    // Newton's method on log Q(z) = log q instead, with Q from its
    // asymptotic series Q(z) = phi(z) / z * S, S = 1 - 1/z^2 + 3/z^4 - ...,
    // whose first omitted term is below 1e-20 for z >= 37.
    const double log_q = std::log(q);
    for (int i = 0; i < 8; ++i) {
      const double r = 1.0 / (z * z);
      const double series =
          1.0 +
          r * (-1.0 +
               r * (3.0 + r * (-15.0 +
                               r * (105.0 + r * (-945.0 +
                                                 r * (10395.0 +
                                                      r * (-135135.0 +
                                                           r * 2027025.0)))))));
      const double log_tail =
          -0.5 * z * z - std::log(z * kSqrt2Pi) + std::log(series);
      // d log Q / dz = -z / S.
      const double step = (log_tail - log_q) * series / z;
      z += step;
      if (!(std::fabs(step) > 1e-17 * z)) break;
    }
    return p < 0.5 ? -z : z;
  }
  const bool centre = q > 0.25;
  const double centre_target = 0.5 - q;
  for (int i = 0; i < 8; ++i) {
    const double error = centre ? centre_target - 0.5 * std::erf(z / kSqrt2)
                                : 0.5 * std::erfc(z / kSqrt2) - q;
    const double u = error * kSqrt2Pi * std::exp(0.5 * z * z);
    const double step = u / (1.0 - 0.5 * z * u);
    z += step;
    if (!(std::fabs(step) > 1e-17 * std::fabs(z))) break;
  }
  return p < 0.5 ? -z : z;
}

double TStudentT::Cdf(double t, double df) {
  if (std::isnan(t) || !(df > 0.0)) return kNaN;
  if (t == 0.0) return 0.5;
  if (std::isinf(t)) return t > 0 ? 1.0 : 0.0;
  if (std::isinf(df)) return 0.5 * std::erfc(-t / kSqrt2);
  const Evaluation point =
      Evaluate(std::fabs(t), df, LogBetaHalf(0.5 * df), false);
  const double upper =
      point.tail ? std::exp(point.log_tail) : 0.5 - point.value;
  return t > 0 ? 1.0 - upper : upper;
}

double TStudentT::Quantile(double p, double df) {
  if (!(p > 0.0 && p < 1.0) || !(df > 0.0)) return kNaN;
  if (p == 0.5) return 0.0;
  // Solve for the upper quantile of tail q, then give it the sign of
  // p - 1/2; q and 1/2 - q are exact for p >= 1/4.
  const double q = p < 0.5 ? p : 1.0 - p;
  const double sign = p < 0.5 ? -1.0 : 1.0;
  const double z = df > kExpansionDf ? -NormalQuantile(q) : 0.0;
  const double w = z * z;
  if (df > kExpansionDf && w <= kExpansionReach * df) {
    // Fisher's expansion (Abramowitz and Stegun 26.7.5) around the normal
    // quantile z, Horner in z^2 within each term and in 1/df across them.
    const double g1 = (w + 1.0) / 4.0;
    const double g2 = ((5.0 * w + 16.0) * w + 3.0) / 96.0;
    const double g3 = (((3.0 * w + 19.0) * w + 17.0) * w - 15.0) / 384.0;
    const double g4 =
        ((((79.0 * w + 776.0) * w + 1482.0) * w - 1920.0) * w - 945.0) /
        92160.0;
    const double g5 =
        (((((27.0 * w + 339.0) * w + 930.0) * w - 1782.0) * w - 765.0) * w +
         17955.0) /
        368640.0;
    const double v = 1.0 / df;
    const double t =
        z * (1.0 + v * (g1 + v * (g2 + v * (g3 + v * (g4 + v * g5)))));
    return sign * t;
  }
  // Below df = 1e-20 no double is far enough out: P(0 < T <= t) stays
  // below df * 1100 (1100 > log(1 + t^2 / df) / 2 for every double t),
  // which is below the smallest 1/2 - q, 2^-54.
  if (df < 1e-20) return sign * kInf;
  const double centre = 0.5 - q;
  // Next to the median (q > 1/4) the central part is the quantity to match:
  // it holds the digits of p - 1/2.
  const bool central_target = q > 0.25;
  const double log_q = std::log(q);
  const double log_beta = LogBetaHalf(0.5 * df);
  double t = Start(q, df, log_beta);
  if (!(t > 0.0) || std::isinf(t)) t = 1.0;
  // Newton's method, kept inside a bracket [low, high] that every
  // evaluation narrows, with a bisection (geometric while the bracket spans
  // orders of magnitude) whenever a step would leave it; so it always ends.
  // In the tail the step is taken on log P(T > t) against log t, which is
  // nearly straight for heavy tails and never underflows.
  double low = 0.0;
  double high = kInf;
  for (int iteration = 0; iteration < 2000; ++iteration) {
    const Evaluation point = Evaluate(t, df, log_beta, central_target);
    double next;
    bool below;  // t is below the quantile
    if (point.tail) {
      if (point.log_tail == log_q) return sign * t;
      below = point.log_tail > log_q;
      const double slope =
          std::exp(std::log(t) + point.log_density - point.log_tail);
      next = t * std::exp((point.log_tail - log_q) / slope);
    } else {
      if (point.value == centre) return sign * t;
      below = point.value < centre;
      next = t - (point.value - centre) / std::exp(point.log_density);
    }
    (below ? low : high) = t;
    // A step within rounding of t: converged (a step this small may not
    // even leave t, so it is taken before the bracket is consulted).
    if (std::fabs(next - t) <= 2.0 * kEpsilon * t) return sign * next;
    if (!(next > low && next < high)) {
      if (std::isinf(high)) {
        next = 2.0 * t;
        if (std::isinf(next)) return sign * kInf;
      } else if (low == 0.0) {
        next = 0.5 * high;
      } else if (high > 2.0 * low) {
        next = std::sqrt(low) * std::sqrt(high);
      } else {
        next = low + 0.5 * (high - low);
      }
    }
    t = next;
    if (!std::isinf(high) && high - low <= 2.0 * kEpsilon * high) break;
  }
  return sign * t;
}
