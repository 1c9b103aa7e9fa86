// The steps of a run that the programs share: the occupancy threshold and
// the choice of edge rule.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "TPipeline.h"
#include "TestSupport.h"

TEST(PipelineTest, OccupancyThresholdZeroesSmallPopulations) {
  auto loaded = MakePatches({{"a", 0, 0, {{1, 0.4}, {2, 1.0}, {3, 2.5}}},
                             {"b", 1, 1, {{1, -3}, {2, std::nan("")}}},
                             {"c", 2, 2, {{1, 7}, {5, 0.9}}}});
  loaded->SetResolution(2.5);
  loaded->SetResolutionKnown(true);
  TRunSettings settings;
  settings.occupied_above = 1.0;
  const auto kept =
      TPipeline::ApplyOccupancyThreshold(std::move(loaded), settings);
  // At or below 1 counts as absent: 0.4 and 1.0 become 0, 2.5 stays; a
  // negative population becomes 0; NaN stays NaN.
  const struct {
    const char* patch;
    int32_t year;
    double population;
  } cases[] = {{"a", 1, 0}, {"a", 2, 0}, {"a", 3, 2.5},
               {"b", 1, 0}, {"c", 1, 7}, {"c", 5, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(kept->GetPatch(c.patch).GetYear(c.year), c.population)
        << c.patch << " " << c.year;
  }
  EXPECT_TRUE(std::isnan(kept->GetPatch("b").GetYear(2)));
  // Years with gaps keep their gaps; positions and resolution stay.
  EXPECT_FALSE(kept->GetPatch("c").HasYear(3));
  EXPECT_EQ(kept->GetPatch("c").GetX(), 2);
  EXPECT_EQ(kept->GetResolution(), 2.5);
  EXPECT_TRUE(kept->IsResolutionKnown());
}

TEST(PipelineTest, OccupancyThresholdZeroChangesNothing) {
  auto loaded = MakePatches({{"a", 0, 0, {{1, -2}, {2, 0.5}}}});
  const TPatches* address = loaded.get();
  const auto kept =
      TPipeline::ApplyOccupancyThreshold(std::move(loaded), TRunSettings());
  EXPECT_EQ(kept.get(), address);
  EXPECT_EQ(kept->GetPatch("a").GetYear(1), -2);
}

TEST(PipelineTest, QuantileRuleGivesPositionsOnTheAxis) {
  // Shares along y from the south: 0.25, 0.5, 0.75, 1 at y = 0, 10, 20, 30.
  const auto patches = MakePatches({{"a", 5, 0, {{1, 10}}},
                                    {"b", 5, 10, {{1, 10}}},
                                    {"c", 5, 20, {{1, 10}}},
                                    {"d", 5, 30, {{1, 10}}}});
  TRunSettings settings;
  settings.edge_rule = TEdgeRule::kQuantile;
  settings.share = 0.1;
  // From the start: level 0.1 is within the first patch; from the end:
  // level 0.9 = 20 + 0.15 / 0.25 * 10.
  const auto south = TPipeline::EdgeSeries(*patches, settings, true);
  const auto north = TPipeline::EdgeSeries(*patches, settings, false);
  EXPECT_EQ(south->GetCoords(1).Y(), 0);
  EXPECT_DOUBLE_EQ(north->GetCoords(1).Y(), 26);
  EXPECT_TRUE(std::isnan(north->GetCoords(1).X()));
  settings.axis = 'X';
  EXPECT_EQ(TPipeline::EdgeSeries(*patches, settings, false)->GetCoords(1).X(),
            5);
}
