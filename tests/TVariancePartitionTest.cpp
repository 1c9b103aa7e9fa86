// TVariancePartition: the sequential sums of squares of main effects, held
// to the worked example, to the closed form of balanced designs and to the
// normal equations of the nested models on unbalanced and aliased designs.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "TError.h"
#include "TVariancePartition.h"

namespace {

using Levels = std::vector<std::string>;

// The residual sum of squares of y on an intercept and the dummy columns of
// `factors`, by the normal equations in long double: Gauss-Jordan on X'X,
// a column whose pivot vanishes (aliased with those before it) left out.
long double NormalEquationsRss(const std::vector<double>& y,
                               const std::vector<Levels>& factors) {
  const std::size_t n = y.size();
  std::vector<std::vector<long double>> x;
  x.emplace_back(n, 1.0L);
  for (const Levels& levels : factors) {
    std::map<std::string, int> seen;
    for (const std::string& level : levels) seen.emplace(level, 0);
    for (const auto& [level, unused] : seen) {
      std::vector<long double> column(n, 0.0L);
      for (std::size_t i = 0; i < n; ++i) column[i] = levels[i] == level;
      x.push_back(column);
    }
  }
  const std::size_t p = x.size();
  // The augmented system [X'X | X'y].
  std::vector<std::vector<long double>> a(p, std::vector<long double>(p + 1));
  for (std::size_t r = 0; r < p; ++r) {
    for (std::size_t c = 0; c < p; ++c) {
      for (std::size_t i = 0; i < n; ++i) a[r][c] += x[r][i] * x[c][i];
    }
    for (std::size_t i = 0; i < n; ++i) a[r][p] += x[r][i] * y[i];
  }
  std::vector<bool> kept(p, false);
  for (std::size_t k = 0; k < p; ++k) {
    if (std::fabs(a[k][k]) < 1e-9L) continue;
    kept[k] = true;
    for (std::size_t r = 0; r < p; ++r) {
      if (r == k) continue;
      const long double factor = a[r][k] / a[k][k];
      for (std::size_t c = 0; c <= p; ++c) a[r][c] -= factor * a[k][c];
    }
  }
  long double rss = 0.0L;
  for (std::size_t i = 0; i < n; ++i) {
    long double fitted = 0.0L;
    for (std::size_t k = 0; k < p; ++k) {
      if (kept[k]) fitted += x[k][i] * a[k][p] / a[k][k];
    }
    rss += (y[i] - fitted) * (y[i] - fitted);
  }
  return rss;
}

void ExpectRelativelyNear(double actual, long double expected,
                          const std::string& what) {
  EXPECT_LE(std::fabs(actual - expected), 1e-9L * std::fabs(expected) + 1e-12L)
      << what << ": " << actual << " against " << static_cast<double>(expected);
}

}  // namespace

TEST(TVariancePartitionTest, WorkedExampleInEitherOrder) {
  // Scenario A 10, 14 and B 12, 20; g1 holds 10 and 12, g2 14 and 20. Mean
  // 14; scenario means 12 and 16: 2 x 4 + 2 x 4 = 16; climate-model means
  // 11 and 17: 2 x 9 + 2 x 9 = 36; total 16 + 0 + 4 + 36 = 56, residual 4.
  const std::vector<double> y = {10, 14, 12, 20};
  const Levels scenario = {"A", "A", "B", "B"};
  const Levels gcm = {"g1", "g2", "g1", "g2"};
  const auto by_scenario = TVariancePartition::Compute(y, {scenario, gcm});
  ASSERT_EQ(by_scenario.factors.size(), 2u);
  EXPECT_TRUE(by_scenario.balanced);
  EXPECT_DOUBLE_EQ(by_scenario.factors[0].sum_sq, 16.0);
  EXPECT_DOUBLE_EQ(by_scenario.factors[1].sum_sq, 36.0);
  EXPECT_DOUBLE_EQ(by_scenario.residual.sum_sq, 4.0);
  EXPECT_DOUBLE_EQ(by_scenario.total_sum_sq, 56.0);
  EXPECT_DOUBLE_EQ(by_scenario.factors[0].share, 16.0 / 56.0);
  EXPECT_DOUBLE_EQ(by_scenario.factors[1].share, 36.0 / 56.0);
  EXPECT_DOUBLE_EQ(by_scenario.residual.share, 4.0 / 56.0);
  EXPECT_EQ(by_scenario.factors[0].df, 1);
  EXPECT_EQ(by_scenario.factors[1].df, 1);
  EXPECT_EQ(by_scenario.residual.df, 1);
  // Balanced: the order of the factors changes nothing.
  const auto by_gcm = TVariancePartition::Compute(y, {gcm, scenario});
  EXPECT_DOUBLE_EQ(by_gcm.factors[0].sum_sq, 36.0);
  EXPECT_DOUBLE_EQ(by_gcm.factors[1].sum_sq, 16.0);
}

TEST(TVariancePartitionTest, BalancedDesignsGiveTheBetweenLevelSums) {
  // 3 scenarios x 2 models x 2 replicates; in a crossed design with equal
  // replication each factor's sum of squares is sum n_l (mean_l - mean)^2.
  std::vector<double> y;
  Levels scenario, gcm, replicate;
  const double values[] = {3.1, -2.4, 7.75, 0.5, 11.2, 9.9,
                           4.4, 6.1,  -1.3, 2.2, 8.05, 5.5};
  int i = 0;
  for (const char* s : {"s1", "s2", "s3"}) {
    for (const char* g : {"g1", "g2"}) {
      for (const char* r : {"1", "2"}) {
        scenario.push_back(s);
        gcm.push_back(g);
        replicate.push_back(r);
        y.push_back(values[i++]);
      }
    }
  }
  const std::vector<Levels> factors = {scenario, gcm, replicate};
  const auto result = TVariancePartition::Compute(y, factors);
  EXPECT_TRUE(result.balanced);
  long double mean = 0.0L;
  for (double v : y) mean += v;
  mean /= y.size();
  const int64_t df[] = {2, 1, 1};
  double shares = result.residual.share;
  for (std::size_t f = 0; f < factors.size(); ++f) {
    std::map<std::string, std::pair<long double, int>> groups;
    for (std::size_t k = 0; k < y.size(); ++k) {
      groups[factors[f][k]].first += y[k];
      groups[factors[f][k]].second += 1;
    }
    long double between = 0.0L;
    for (const auto& [level, group] : groups) {
      const long double d = group.first / group.second - mean;
      between += group.second * d * d;
    }
    ExpectRelativelyNear(result.factors[f].sum_sq, between,
                         "factor " + std::to_string(f));
    EXPECT_EQ(result.factors[f].df, df[f]);
    shares += result.factors[f].share;
  }
  EXPECT_EQ(result.residual.df, 12 - 1 - 4);
  EXPECT_NEAR(shares, 1.0, 1e-15);
}

TEST(TVariancePartitionTest, SequentialSumsAreTheDropsOfTheNestedModels) {
  struct Case {
    const char* name;
    std::vector<double> y;
    std::vector<Levels> factors;
    std::vector<int64_t> df;  // per factor, then the residual
  };
  const Case cases[] = {
      // A missing combination (B with g2) and unequal replication.
      {"unbalanced",
       {10, 14, 12, 20, 11.5, 9, 16.25},
       {{"A", "A", "B", "A", "B", "A", "C"},
        {"g1", "g2", "g1", "g2", "g1", "g1", "g2"}},
       {2, 1, 3}},
      // Every model is unique to a scenario: the second factor's columns
      // partly repeat the first's, and only what is new counts.
      {"nested",
       {1, 2.5, 4, 3, 8, 7.5, 9.25, 6},
       {{"a", "a", "a", "a", "b", "b", "b", "b"},
        {"m1", "m1", "m2", "m2", "m3", "m3", "m4", "m4"}},
       {1, 2, 4}},
      // The same factor twice: the copy explains nothing (df 0).
      {"aliased",
       {5, 7, 2, 9, 4, 6},
       {{"x", "y", "z", "x", "y", "z"}, {"p", "q", "r", "p", "q", "r"}},
       {2, 0, 3}},
      // One run per combination and one factor more: no residual left.
      {"saturated",
       {1, 4, 9, 16},
       {{"a", "b", "c", "d"}, {"u", "u", "v", "v"}},
       {3, 0, 0}},
      // Far from 0 and close together: a mean that must not swamp them.
      {"offset",
       {1e6 + 0.25, 1e6 + 0.5, 1e6 + 1.5, 1e6 + 0.75, 1e6 + 2, 1e6 + 0.125},
       {{"a", "a", "b", "b", "c", "c"}, {"u", "v", "u", "v", "u", "u"}},
       {2, 1, 2}},
  };
  for (const Case& c : cases) {
    const auto result = TVariancePartition::Compute(c.y, c.factors);
    long double before = NormalEquationsRss(c.y, {});
    for (std::size_t f = 0; f < c.factors.size(); ++f) {
      const std::vector<Levels> first(c.factors.begin(),
                                      c.factors.begin() + f + 1);
      const long double after = NormalEquationsRss(c.y, first);
      ExpectRelativelyNear(
          result.factors[f].sum_sq, before - after,
          std::string(c.name) + " factor " + std::to_string(f));
      EXPECT_EQ(result.factors[f].df, c.df[f]) << c.name << " factor " << f;
      before = after;
    }
    ExpectRelativelyNear(result.residual.sum_sq, before,
                         std::string(c.name) + " residual");
    EXPECT_EQ(result.residual.df, c.df.back()) << c.name;
  }
}

// The cells of the factors `which` of `factors`: one factor whose level is
// the combination of theirs. Its dummy columns span what a term crossing
// them and all its margins span.
Levels Cells(const std::vector<Levels>& factors,
             const std::vector<std::size_t>& which) {
  Levels cells(factors[0].size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    for (const std::size_t f : which) cells[i] += factors[f][i] + "|";
  }
  return cells;
}

TEST(TVariancePartitionTest, TermsInROrder) {
  using Terms = std::vector<TVariancePartition::Term>;
  EXPECT_EQ(TVariancePartition::Terms(3, false), (Terms{{0}, {1}, {2}}));
  EXPECT_EQ(TVariancePartition::Terms(2, true), (Terms{{0}, {1}, {0, 1}}));
  // R's y ~ a * b * c * d: a b c d, a:b a:c b:c a:d b:d c:d, a:b:c a:b:d
  // a:c:d b:c:d, a:b:c:d.
  EXPECT_EQ(TVariancePartition::Terms(4, true), (Terms{{0},
                                                       {1},
                                                       {2},
                                                       {3},
                                                       {0, 1},
                                                       {0, 2},
                                                       {1, 2},
                                                       {0, 3},
                                                       {1, 3},
                                                       {2, 3},
                                                       {0, 1, 2},
                                                       {0, 1, 3},
                                                       {0, 2, 3},
                                                       {1, 2, 3},
                                                       {0, 1, 2, 3}}));
  EXPECT_TRUE(TVariancePartition::Terms(0, true).empty());
  try {
    TVariancePartition::Terms(17, true);
    ADD_FAILURE() << "17 factors crossed";
  } catch (const TError& error) {
    EXPECT_EQ(error.GetKind(), TError::Kind::kUsage);
  }
}

TEST(TVariancePartitionTest, InteractionsAreTheDropsToTheCellModels) {
  // Each interaction's sequential sum is the drop in the residual from
  // the model of the terms before it to that model with the term's cells:
  // for a * b * c, a:b is RSS(a + b + c) - RSS(ab + c), a:c is RSS(ab + c)
  // - RSS(ab + ac), b:c RSS(ab + ac) - RSS(ab + ac + bc), a:b:c
  // RSS(ab + ac + bc) - RSS(abc), in the cells' dummy codings.
  struct Case {
    const char* name;
    std::vector<double> y;
    std::vector<Levels> factors;
    std::vector<int64_t> df;  // per term, then the residual
  };
  const Case cases[] = {
      // Two by three, unequal replication, one cell (b, w) empty: the
      // interaction loses a df.
      {"two factors",
       {3, 5.5, 4, 9, 1, 2.25, 7, 8.5, 6, 10, 12},
       {{"a", "a", "a", "a", "a", "b", "b", "b", "b", "a", "b"},
        {"u", "u", "v", "w", "w", "u", "v", "v", "u", "v", "v"}},
       {1, 2, 1, 6}},
      // Three factors, two levels each, a cell empty and one doubled.
      {"three factors",
       {1, 4, 2.5, 8, 3, 7, 6.5, 2, 9, 5},
       {{"p", "p", "p", "p", "q", "q", "q", "q", "p", "q"},
        {"x", "x", "y", "y", "x", "x", "y", "y", "x", "y"},
        {"m", "n", "m", "n", "m", "n", "m", "m", "m", "m"}},
       {1, 1, 1, 1, 1, 1, 0, 3}},
  };
  for (const Case& c : cases) {
    const std::size_t count = c.factors.size();
    const auto terms = TVariancePartition::Terms(count, true);
    const auto result = TVariancePartition::ComputeTerms(c.y, c.factors, terms);
    ASSERT_EQ(result.factors.size(), terms.size());
    // The models in turn: the main effects one by one, then each
    // interaction's cells added.
    std::vector<Levels> model;
    long double before = NormalEquationsRss(c.y, {});
    for (std::size_t t = 0; t < terms.size(); ++t) {
      model.push_back(terms[t].size() == 1 ? c.factors[terms[t][0]]
                                           : Cells(c.factors, terms[t]));
      const long double after = NormalEquationsRss(c.y, model);
      ExpectRelativelyNear(result.factors[t].sum_sq, before - after,
                           std::string(c.name) + " term " + std::to_string(t));
      EXPECT_EQ(result.factors[t].df, c.df[t]) << c.name << " term " << t;
      before = after;
    }
    ExpectRelativelyNear(result.residual.sum_sq, before,
                         std::string(c.name) + " residual");
    EXPECT_EQ(result.residual.df, c.df.back()) << c.name;
  }
}

TEST(TVariancePartitionTest, DegenerateDesigns) {
  // Every measure equal: nothing to share out, shares NaN (not 0/0 from
  // rounding dust); also for 0.1, whose mean over three is not 0.1.
  for (const double value : {7.0, 0.1}) {
    const auto equal =
        TVariancePartition::Compute({value, value, value}, {{"a", "b", "b"}});
    EXPECT_EQ(equal.factors[0].sum_sq, 0.0);
    EXPECT_EQ(equal.residual.sum_sq, 0.0);
    EXPECT_TRUE(std::isnan(equal.factors[0].share));
    EXPECT_TRUE(std::isnan(equal.residual.share));
    EXPECT_EQ(equal.factors[0].df, 1);
    EXPECT_EQ(equal.residual.df, 1);
  }
  // One run: no degree of freedom anywhere.
  const auto one = TVariancePartition::Compute({3.5}, {{"a"}, {"g"}});
  EXPECT_EQ(one.factors[0].df, 0);
  EXPECT_EQ(one.factors[1].df, 0);
  EXPECT_EQ(one.residual.df, 0);
  EXPECT_TRUE(std::isnan(one.residual.share));
  // A factor with one level explains nothing: df 0, share 0.
  const auto single = TVariancePartition::Compute(
      {1, 2, 3, 6}, {{"only", "only", "only", "only"}, {"a", "a", "b", "b"}});
  EXPECT_EQ(single.factors[0].df, 0);
  EXPECT_EQ(single.factors[0].sum_sq, 0.0);
  EXPECT_EQ(single.factors[0].share, 0.0);
  // Means 1.5 and 4.5 of 3: 4 x 1.5^2 = 9; residual 2 x 0.25 + 2 x 2.25.
  EXPECT_DOUBLE_EQ(single.factors[1].sum_sq, 9.0);
  EXPECT_DOUBLE_EQ(single.residual.sum_sq, 5.0);
  // No factor: everything is residual.
  const auto none = TVariancePartition::Compute({1, 3}, {});
  EXPECT_DOUBLE_EQ(none.residual.sum_sq, 2.0);
  EXPECT_EQ(none.residual.df, 1);
  EXPECT_EQ(none.residual.share, 1.0);
}

TEST(TVariancePartitionTest, BalanceNeedsEveryCombinationEquallyOften) {
  struct Case {
    std::vector<Levels> factors;
    bool balanced;
  };
  const Case cases[] = {
      {{{"a", "a", "b", "b"}, {"u", "v", "u", "v"}}, true},
      {{{"a", "a", "b", "b", "a", "a", "b", "b"},
        {"u", "v", "u", "v", "u", "v", "u", "v"}},
       true},
      // b with v missing.
      {{{"a", "a", "b", "b"}, {"u", "v", "u", "u"}}, false},
      // Confounded: two runs in each cell present, but (a, v) and (b, u)
      // are missing, so whichever factor comes first takes the whole sum.
      {{{"a", "a", "b", "b"}, {"u", "u", "v", "v"}}, false},
      // a with u twice, the others once.
      {{{"a", "a", "a", "b", "b"}, {"u", "u", "v", "u", "v"}}, false},
      {{{"a", "b", "b"}}, false},
      {{{"a", "b", "c"}}, true},
  };
  for (const Case& c : cases) {
    std::vector<double> y(c.factors[0].size());
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = static_cast<double>(i);
    EXPECT_EQ(TVariancePartition::Compute(y, c.factors).balanced, c.balanced)
        << c.factors[0].size() << " runs";
  }
}

TEST(TVariancePartitionTest, RefusesInputsItCannotPartition) {
  const auto kind = [](const std::vector<double>& y,
                       const std::vector<Levels>& factors) {
    try {
      TVariancePartition::Compute(y, factors);
    } catch (const TError& error) {
      return error.GetKind();
    }
    return TError::Kind::kInput;  // nothing thrown
  };
  EXPECT_EQ(kind({}, {}), TError::Kind::kInternal);
  EXPECT_EQ(kind({1, 2}, {{"a"}}), TError::Kind::kInternal);
  EXPECT_EQ(kind({1, NAN}, {{"a", "b"}}), TError::Kind::kInternal);
  // One level per run of 10,000 runs: a matrix of 10^8 cells is refused
  // rather than allocated.
  std::vector<double> y(10000);
  Levels unique(10000);
  for (std::size_t i = 0; i < y.size(); ++i) {
    y[i] = static_cast<double>(i % 7);
    unique[i] = std::to_string(i);
  }
  EXPECT_EQ(kind(y, {unique}), TError::Kind::kUsage);
}
