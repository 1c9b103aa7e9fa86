#ifndef ZELVATRIX_TSTUDENTT_H_
#define ZELVATRIX_TSTUDENTT_H_

// Quantiles of Student's t distribution and of the standard normal, for the
// confidence intervals of fitted rates. A class of static operations without
// state; nothing is cached.
// Thread safety: stateless, and no call reaches shared state (no
// std::lgamma, whose sign is kept in a global); safe to call from several
// threads at once.
class TStudentT {
 public:
  TStudentT() = delete;

  // The p-quantile of Student's t with `df` degrees of freedom: the t with
  // P(T <= t) = p. Any real df > 0 is accepted (df = Inf gives the normal
  // quantile). Odd in p - 1/2: exactly 0 at p = 0.5 and
  // Quantile(1 - p) = -Quantile(p) whenever 1 - p is exact. Relative error
  // below 3e-14 against R's qt() for df 1 to 200 at the usual levels and
  // for df up to 1e6 and tails of 1e-10 (the tests hold it below 1e-13),
  // as accurate next to p = 1/2 and for df < 1, where R loses digits (to
  // a few units in 1e-13 far out in the tails of df < 1); +-Inf when the
  // quantile lies beyond the largest double (only for df far below 1, and
  // for every p but 1/2 when df < 1e-20). NaN when p is not inside (0, 1), when
  // df is not > 0 or when either is NaN. Up to df = 2000, and beyond in tails
  // past z^2 = df / 50 (z the normal quantile), the distribution function is
  // inverted by safeguarded Newton steps (each a continued fraction of
  // about 6 sqrt(df) terms; there the relative error grows as
  // df * 1e-17); otherwise by Fisher's expansion in 1/df to its fifth
  // term, exact there to the last place. For df < 1 next to the median
  // the central probability is integrated (at most about 11000 terms).
  static double Quantile(double p, double df);

  // The distribution function P(T <= t) of Student's t with `df` > 0
  // degrees of freedom, through the regularized incomplete beta function.
  // The smaller of P(T <= t) and P(T > t) keeps its relative precision far
  // into the tail (1e-300): relative error about 1e-15 for df up to a few
  // thousand, growing as df * 1e-17 beyond (the continued fraction's terms
  // nearly cancel there). NaN for a NaN argument or df not > 0.
  static double Cdf(double t, double df);

  // The p-quantile of the standard normal distribution, accurate to a few
  // units in the last place; NaN when p is not inside (0, 1) or is NaN.
  static double NormalQuantile(double p);
};

#endif  // ZELVATRIX_TSTUDENTT_H_
