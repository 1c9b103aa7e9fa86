// The yearly measures of zvx years at the ends of the doubles.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TRangeTables.h"
#include "TestSupport.h"

namespace {

// Three occupied patches of 1, 2 and 3 individuals hold the concentration
// of (1 + 2 + 3)^2 / (1 + 4 + 9) = 36 / 14 equally populated patches,
// whatever the unit of the populations: scaled by 2^-600 their squares
// underflow to 0, by 2^600 they overflow, and the ratio was NaN. A power of
// two scales exactly, so the value must be the unscaled one to the bit; a
// patch a 1e-300th of another adds nothing.
TEST(TRangeTablesTest, EffectivePatchesHoldAtAnyScale) {
  const double plain = 36.0 / 14.0;
  const struct {
    const char* what;
    std::vector<double> populations;
    double effective;
  } cases[] = {
      {"individuals", {1, 2, 3}, plain},
      {"2^-600",
       {std::ldexp(1, -600), std::ldexp(2, -600), std::ldexp(3, -600)},
       plain},
      {"2^600",
       {std::ldexp(1, 600), std::ldexp(2, 600), std::ldexp(3, 600)},
       plain},
      {"1 and 1e-300", {1, 1e-300}, 1.0},
      {"1e300 and 1e-300", {1e300, 1e-300}, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PatchData> landscape;
    for (std::size_t i = 0; i < c.populations.size(); ++i) {
      landscape.push_back({"P" + std::to_string(i),
                           static_cast<double>(i),
                           0.0,
                           {{1, c.populations[i]}}});
    }
    const std::unique_ptr<TPatches> patches = MakePatches(landscape);
    const TTable table = TRangeTables::Years("f", *patches, TTableSettings());
    ASSERT_EQ(table.GetNumRows(), 1u);
    EXPECT_EQ(table.GetDoubles(table.ColumnOf("effective_patches"))[0],
              c.effective);
  }
}

}  // namespace
