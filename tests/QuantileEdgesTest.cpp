// Range edges as quantiles of the population along the axis.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "TQuantileEdges.h"
#include "TestSupport.h"

namespace {

// Four patches 10 apart on y, 10 individuals each in year 1: the
// cumulative shares from the south are 0.25, 0.5, 0.75 and 1.
std::vector<PatchData> Ladder() {
  return {{"a", 5, 0, {{1, 10}}},
          {"b", 5, 10, {{1, 10}}},
          {"c", 5, 20, {{1, 10}}},
          {"d", 5, 30, {{1, 10}}}};
}

}  // namespace

TEST(QuantileEdgesTest, InterpolatesBetweenPatchesAlongTheAxis) {
  const auto ladder = MakePatches(Ladder());
  const struct {
    double level;
    double edge;
    const char* why;
  } cases[] = {
      {0.1, 0, "the first patch already holds a quarter: u_1"},
      {0.25, 0, "exactly the first share"},
      {0.5, 10, "a crossing exactly at a patch is that patch"},
      {0.6, 14, "10 + (0.6 - 0.5) / (0.75 - 0.5) * (20 - 10)"},
      {0.9, 26, "20 + (0.9 - 0.75) / (1 - 0.75) * (30 - 20)"},
      {1, 30, "the whole population: the last patch"},
      {0, 0, "nothing yet: the first patch"},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(TQuantileEdges::Position(*ladder, 'Y', 1, c.level), c.edge)
        << c.why;
  }
}

TEST(QuantileEdgesTest, PatchesAtOnePositionFormOneStep) {
  // At y = 10 two patches hold 20 and 10; with y = 0 (10) and y = 20 (10)
  // the shares are 0.2, 0.8, 1. Level 0.5: 0 + (0.5 - 0.2) / 0.6 * 10 = 5,
  // whichever tied patch comes first by name.
  for (const auto& names :
       std::vector<std::vector<std::string>>{{"m", "n"}, {"n", "m"}}) {
    const auto patches = MakePatches({{"a", 0, 0, {{1, 10}}},
                                      {names[0], 3, 10, {{1, 20}}},
                                      {names[1], 7, 10, {{1, 10}}},
                                      {"z", 0, 20, {{1, 10}}}});
    EXPECT_DOUBLE_EQ(TQuantileEdges::Position(*patches, 'Y', 1, 0.5), 5);
    EXPECT_DOUBLE_EQ(TQuantileEdges::Position(*patches, 'Y', 1, 0.8), 10);
  }
}

TEST(QuantileEdgesTest, OnlyOccupiedPatchesCountAndTheAxisIsChosen) {
  std::vector<PatchData> landscape = Ladder();
  landscape.push_back({"empty", 5, -100, {{1, 0}}});
  landscape.push_back({"negative", 5, 100, {{1, -4}}});
  landscape.push_back({"unknown", 5, 200, {{1, std::nan("")}}});
  landscape.push_back({"other year", 5, 300, {{2, 50}}});
  const auto patches = MakePatches(landscape);
  EXPECT_DOUBLE_EQ(TQuantileEdges::Position(*patches, 'Y', 1, 0.9), 26);
  EXPECT_DOUBLE_EQ(TQuantileEdges::Position(*patches, 'Y', 1, 0.1), 0);
  // Along x every occupied patch of year 1 stands at 5.
  EXPECT_EQ(TQuantileEdges::Position(*patches, 'X', 1, 0.9), 5);
  // Year 2 has one occupied patch: every level is its position.
  EXPECT_EQ(TQuantileEdges::Position(*patches, 'Y', 2, 0.1), 300);
  EXPECT_EQ(TQuantileEdges::Position(*patches, 'Y', 2, 0.9), 300);
  // No year 3 anywhere, and nobody occupied: no edge.
  EXPECT_TRUE(std::isnan(TQuantileEdges::Position(*patches, 'Y', 3, 0.5)));
}

TEST(QuantileEdgesTest, SeriesHoldsThePositionOnTheAxisOnly) {
  const auto patches = MakePatches({{"a", 1, 0, {{1, 10}, {2, 0}, {3, 10}}},
                                    {"b", 2, 10, {{1, 10}, {2, 0}, {3, 30}}}});
  const auto series = TQuantileEdges::Series(*patches, 'Y', 0.75);
  ASSERT_EQ(series->GetYearList(), (std::vector<int32_t>{1, 2, 3}));
  // Year 1: 0 + (0.75 - 0.5) / 0.5 * 10 = 5; year 3: shares 0.25, 1:
  // 0 + 0.5 / 0.75 * 10.
  EXPECT_TRUE(std::isnan(series->GetCoords(1).X()));
  EXPECT_DOUBLE_EQ(series->GetCoords(1).Y(), 5);
  EXPECT_TRUE(std::isnan(series->GetCoords(2).Y()));
  EXPECT_DOUBLE_EQ(series->GetCoords(3).Y(), 0.5 / 0.75 * 10);
  const auto along_x = TQuantileEdges::Series(*patches, 'X', 0.75);
  EXPECT_DOUBLE_EQ(along_x->GetCoords(1).X(), 1.5);
  EXPECT_TRUE(std::isnan(along_x->GetCoords(1).Y()));
}

TEST(QuantileEdgesTest, MembersLieAtOrBeyondTheEdgeFromItsEnd) {
  const auto ladder = MakePatches(Ladder());
  EXPECT_EQ(TQuantileEdges::Members(*ladder, 'Y', 1, 14, true),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(TQuantileEdges::Members(*ladder, 'Y', 1, 20, false),
            (std::vector<std::string>{"d", "c"}));
  EXPECT_EQ(TQuantileEdges::Members(*ladder, 'Y', 1, 0, true),
            (std::vector<std::string>{"a"}));
  EXPECT_TRUE(
      TQuantileEdges::Members(*ladder, 'Y', 1, std::nan(""), true).empty());
}

TEST(QuantileEdgesTest, AgreesWithTheRuleAsWrittenOnRandomLandscapes) {
  // The reference takes the rule literally on distinct positions: sort the
  // occupied patches, cumulate, find the first share at or above the level
  // and interpolate.
  std::mt19937 random(19);
  std::uniform_real_distribution<double> coordinate(-100, 100);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 300; ++round) {
    std::vector<PatchData> landscape;
    std::vector<std::pair<double, double>> occupied;
    const int count = 1 + static_cast<int>(random() % 30);
    for (int i = 0; i < count; ++i) {
      const double y = coordinate(random);
      const double population = unit(random) < 0.3 ? 0.0 : 100 * unit(random);
      landscape.push_back({"p" + std::to_string(i), 0, y, {{1, population}}});
      if (population > 0) occupied.emplace_back(y, population);
    }
    std::sort(occupied.begin(), occupied.end());
    const auto patches = MakePatches(landscape);
    for (double level : {0.05, 0.1, 0.5, 0.9, 0.95}) {
      const double edge = TQuantileEdges::Position(*patches, 'Y', 1, level);
      if (occupied.empty()) {
        EXPECT_TRUE(std::isnan(edge));
        continue;
      }
      long double total = 0;
      for (const auto& patch : occupied) total += patch.second;
      long double before = 0;
      long double reference = occupied.back().first;
      for (std::size_t k = 0; k < occupied.size(); ++k) {
        const long double share = (before + occupied[k].second) / total;
        if (share >= level) {
          reference =
              k == 0 ? occupied[0].first
                     : occupied[k - 1].first +
                           (level - before / total) / (share - before / total) *
                               (occupied[k].first - occupied[k - 1].first);
          break;
        }
        before += occupied[k].second;
      }
      EXPECT_NEAR(edge, static_cast<double>(reference), 1e-9)
          << "round " << round << " level " << level;
    }
  }
}

TEST(QuantileEdgesTest, PopulationsWhoseSumOverflowsKeepTheirShares) {
  // 1e308 twice sums to Inf; the shares are still 0.5 and 1: south (level
  // 0.1) 0, north (level 0.9) 0 + (0.9 - 0.5) / 0.5 * 10 = 8.
  const auto patches =
      MakePatches({{"a", 0, 0, {{1, 1e308}}}, {"b", 0, 10, {{1, 1e308}}}});
  EXPECT_EQ(TQuantileEdges::Position(*patches, 'Y', 1, 0.1), 0);
  EXPECT_DOUBLE_EQ(TQuantileEdges::Position(*patches, 'Y', 1, 0.9), 8);
  // 1e17 + 1 rounds to 1e17, so the first share would round to 1: only
  // the last step holds the whole population, and level 1 is at y = 10.
  const auto rounded =
      MakePatches({{"a", 0, 0, {{1, 1e17}}}, {"b", 0, 10, {{1, 1}}}});
  EXPECT_EQ(TQuantileEdges::Position(*rounded, 'Y', 1, 1.0), 10);
  const auto infinite = MakePatches(
      {{"a", 0, 0, {{1, 5}}},
       {"b", 0, 10, {{1, std::numeric_limits<double>::infinity()}}}});
  EXPECT_TRUE(std::isnan(TQuantileEdges::Position(*infinite, 'Y', 1, 0.5)));
}
