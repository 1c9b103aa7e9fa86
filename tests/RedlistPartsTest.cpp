// The pieces of the Red List criteria that the hand-worked runs of
// ZvxRedlistTest reach only in part: the conditions on a series, the
// periods, and R's quantile type 1 on the categories' ranks.

#include <gtest/gtest.h>

#include <vector>

#include "TRedlistCriteria.h"
#include "TRedlistSeries.h"
#include "TRedlistShares.h"

TEST(RedlistPartsTest, FluctuationNeedsTenfoldAndTwoTurns) {
  const struct {
    std::vector<double> values;
    bool fluctuates;
  } cases[] = {
      {{100, 10, 100, 10}, true},
      {{100, 50, 20, 10, 5}, false},           // a steady decline
      {{100, 10, 10, 10, 100, 100, 9}, true},  // flat steps are skipped
      {{100, 20, 100, 20}, false},             // five-fold only
      {{0, 5, 0, 5}, true},                    // a smallest of 0
      {{0, 0, 0}, false},
      {{10, 1, 10}, false},  // one turn
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TRedlistSeries::Fluctuates(c.values, 0, c.values.size() - 1),
              c.fluctuates)
        << c.values[0] << "," << c.values[1];
  }
}

TEST(RedlistPartsTest, ContinuingDeclineNeedsALowerEndAndANegativeSlope) {
  TRedlistSeries series;
  series.years = {2000, 2001, 2002, 2003, 2004};
  // The end below the start, yet the slope rises: 10 1 1 20 9.
  EXPECT_FALSE(series.Declines({10, 1, 1, 20, 9}, 0, 4));
  // A falling slope, yet the end above the start.
  EXPECT_FALSE(series.Declines({10, 30, 1, 1, 11}, 0, 4));
  EXPECT_TRUE(series.Declines({10, 9, 9, 9, 8}, 0, 4));
  // Only the window counts.
  EXPECT_TRUE(series.Declines({1, 10, 9, 9, 8}, 1, 4));
}

TEST(RedlistPartsTest, PeriodsAreWholeYearsAtMostAHundred) {
  EXPECT_EQ(TRedlistCriteria::Period(10, 3, 1.0), 10);
  EXPECT_EQ(TRedlistCriteria::Period(10, 3, 3.34), 11);  // ceil(10.02)
  EXPECT_EQ(TRedlistCriteria::Period(3, 1, 2.5), 3);
  EXPECT_EQ(TRedlistCriteria::Period(10, 3, 40.0), 100);
  EXPECT_EQ(TRedlistCriteria::Period(100, 0, 1e300), 100);
}

TEST(RedlistPartsTest, QuantileTypeOneTakesTheCeilingOfNP) {
  // As R's quantile(x, p, type = 1) on 1..n.
  const struct {
    std::size_t n;
    double p;
    int rank;
  } cases[] = {{40, 0.025, 1}, {41, 0.025, 2}, {40, 0.975, 39}, {41, 0.975, 40},
               {4, 0.5, 2},    {5, 0.5, 3},    {1, 0.025, 1},   {1, 0.975, 1}};
  for (const auto& c : cases) {
    std::vector<int> sorted;
    for (std::size_t k = 1; k <= c.n; ++k)
      sorted.push_back(static_cast<int>(k));
    EXPECT_EQ(TRedlistShares::Quantile(sorted, c.p), c.rank)
        << c.n << " at " << c.p;
  }
}
