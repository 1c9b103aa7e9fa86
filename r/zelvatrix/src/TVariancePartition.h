#ifndef ZELVATRIX_TVARIANCEPARTITION_H_
#define ZELVATRIX_TVARIANCEPARTITION_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How much of the spread of one measure across the runs of a designed
// ensemble each factor explains: the analysis of variance of a linear model
// with the main effects of the factors, in the order given, and an
// intercept, as R's anova(lm(y ~ f1 + f2 + ...)) computes it. Each factor's
// sum of squares is sequential (type I): what it explains beyond the
// factors before it. The residual is the rest, interactions included.
// Thread safety: stateless; safe to call from several threads at once.
class TVariancePartition {
 public:
  TVariancePartition() = delete;

  // One row of the table: a factor or the residual.
  struct Source {
    // Degrees of freedom: the columns of the factor's dummy coding that
    // are not aliased with those before them (levels - 1 in a crossed
    // design); for the residual, the runs minus the rank of the model.
    int64_t df = 0;
    // The sequential sum of squares, in the measure's units squared.
    double sum_sq = 0.0;
    // sum_sq over the total sum of squares; NaN when the total is 0 (every
    // run has the same measure, or there is one run).
    double share = 0.0;
  };

  struct Result {
    // One per factor, in the order given.
    std::vector<Source> factors;
    Source residual;
    // The sum of the rows' sums of squares: the sum of squared deviations
    // of the measures from their mean.
    double total_sum_sq = 0.0;
    // Every combination of the factors' levels holds the same number of
    // runs (a fully crossed design, equal replication). Only then are the
    // sums of squares independent of the factors' order.
    bool balanced = true;
  };

  // Columns whose part not explained by the columns before them has a norm
  // below this fraction of their own norm are aliased and dropped, as R's
  // lm() does with its default tolerance.
  static constexpr double kTolerance = 1e-7;

  // Partitions `responses` (one per run, every one finite) by `factors`,
  // each a list of the level of every run (as many as `responses`; levels
  // are compared as text). Throws TError of kind kInternal when the sizes
  // differ, no response is given or a response is not finite, and of kind
  // kUsage when the design matrix would have more than 2^24 cells (runs
  // times 1 + each factor's levels but one): factors of nearly one level
  // per run of thousands of runs.
  //
  // Method: the design matrix (an intercept, then per factor one 0/1
  // column per level but its first, levels in order of first appearance)
  // is reduced by Householder reflections, column by column, as LINPACK's
  // dqrdc2 in R does: a column whose remaining norm falls below kTolerance
  // times its initial norm is aliased and left out. The effects Q'y then
  // split the sum of squares exactly: those of a factor's kept columns are
  // its sum of squares, those beyond the rank the residual's. Which level's
  // column is left out does not change the fitted spaces, so the figures
  // are those of R's treatment contrasts whatever R's level order.
  //
  // The simple algorithm this must agree with: the residual sum of squares
  // of each nested model (the intercept and the first k factors), solved by
  // the normal equations; factor k's sum of squares is the drop from k - 1
  // to k factors, and for a balanced design sum over levels of
  // n_l (mean_l - mean)^2. TVariancePartitionTest holds it to both, and
  // the PartitionAgainstR test to R's anova(lm()).
  static Result Compute(const std::vector<double>& responses,
                        const std::vector<std::vector<std::string>>& factors);
};

#endif  // ZELVATRIX_TVARIANCEPARTITION_H_
