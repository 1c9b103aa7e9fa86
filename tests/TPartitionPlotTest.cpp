// The picture of the partition over the years, from hand-made tables.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "TPartitionPlot.h"

namespace {

using Type = TTable::Type;

// One edge, a factor and the residual, in the years given; each year's
// factor share `share`, the residual the rest.
TTable Shares(const std::vector<int64_t>& years, double share) {
  TTable table({{"edge", Type::kText},
                {"year", Type::kInteger},
                {"source", Type::kText},
                {"share", Type::kDouble}});
  for (int64_t year : years) {
    table.AddRow({"north", year, "scenario", share});
    table.AddRow({"north", year, "residual", 1.0 - share});
  }
  return table;
}

// Years the table leaves out (no partition: some file had no position)
// break the stack, as a year of NA shares does, instead of being bridged.
// The step is the smallest distance between the table's years.
TEST(TPartitionPlotTest, YearsLeftOutAreGapsNotBridged) {
  const struct {
    const char* what;
    std::vector<int64_t> years;
    std::vector<int64_t> drawn;  // the band's years, a gap as -1
  } cases[] = {
      {"every year", {1, 2, 3}, {1, 2, 3}},
      {"year 3 left out", {1, 2, 4, 5}, {1, 2, -1, 4, 5}},
      {"years 3 to 6 left out", {1, 2, 7}, {1, 2, -1, 7}},
      {"a step of 5, 2045 left out",
       {2030, 2035, 2040, 2050},
       {2030, 2035, 2040, -1, 2050}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TSvgFigure figure = TPartitionPlot::Figure(Shares(c.years, 0.25));
    ASSERT_EQ(figure.panels.size(), 1u);
    ASSERT_EQ(figure.panels[0].bands.size(), 2u);
    for (const TSvgBand& band : figure.panels[0].bands) {
      ASSERT_EQ(band.years.size(), c.drawn.size());
      for (std::size_t k = 0; k < c.drawn.size(); ++k) {
        if (c.drawn[k] < 0) {
          EXPECT_TRUE(std::isnan(band.upper[k])) << k;
        } else {
          EXPECT_EQ(band.years[k], c.drawn[k]);
          EXPECT_EQ(band.upper[k], band.series == "residual" ? 1.0 : 0.25);
        }
      }
    }
  }
}

}  // namespace
