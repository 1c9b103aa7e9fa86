#ifndef ZELVATRIX_TVARIANCEPARTITION_H_
#define ZELVATRIX_TVARIANCEPARTITION_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How much of the spread of one measure across the runs of a designed
// ensemble each term of a linear model explains: the analysis of variance
// of a model with an intercept and the main effects of the factors, in the
// order given (R's anova(lm(y ~ f1 + f2 + ...))), or with every interaction
// of them too (R's anova(lm(y ~ f1 * f2 * ...))). Each term's sum of
// squares is sequential (type I): what it explains beyond the terms before
// it. The residual is the rest.
// Thread safety: stateless; safe to call from several threads at once.
class TVariancePartition {
 public:
  TVariancePartition() = delete;

  // A term of the model: the indices of the factors it crosses, in
  // increasing order; one index for a main effect.
  using Term = std::vector<std::size_t>;

  // One row of the table: a term or the residual.
  struct Source {
    // Degrees of freedom: the columns of the term's dummy coding that are
    // not aliased with those before them (levels - 1 for a main effect of
    // a crossed design, the product of its factors' for an interaction);
    // for the residual, the runs minus the rank of the model.
    int64_t df = 0;
    // The sequential sum of squares, in the measure's units squared.
    double sum_sq = 0.0;
    // sum_sq over the total sum of squares; NaN when the total is 0 (every
    // run has the same measure, or there is one run).
    double share = 0.0;
  };

  struct Result {
    // One per term, in the order of the terms (the factors' order for
    // main effects only).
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

  // The terms of R's y ~ f1 * f2 * ... over `count` factors, in R's
  // order: by the number of factors crossed, and among terms of as many
  // factors in the order the crossing makes them (f1:f2, f1:f3, f2:f3,
  // f1:f4, ...: increasing as binary numbers with factor k as bit k). With
  // `interactions` false, the main effects only. Throws TError of kind
  // kUsage for more than 16 factors with interactions (65,535 terms).
  static std::vector<Term> Terms(std::size_t count, bool interactions);

  // Compute for the model of `terms` (each one of factors' indices, the
  // terms in the order their sums are taken; a term's margins should come
  // before it, as in Terms()). An interaction's columns are the products
  // of its factors' dummy columns. Throws as Compute does, and TError of
  // kind kInternal for a term naming no factor or one out of range.
  static Result ComputeTerms(
      const std::vector<double>& responses,
      const std::vector<std::vector<std::string>>& factors,
      const std::vector<Term>& terms);
};

#endif  // ZELVATRIX_TVARIANCEPARTITION_H_
