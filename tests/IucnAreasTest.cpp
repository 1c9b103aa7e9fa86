// Area of occupancy on a grid of square cells, and extent of occurrence.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TIucnAreas.h"
#include "TRangeTables.h"
#include "TestSupport.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Counts = std::array<double, 16>;

std::vector<TPoint> Points(
    const std::vector<std::pair<double, double>>& positions) {
  std::vector<TPoint> points;
  for (const auto& p : positions) points.emplace_back(p.first, p.second);
  return points;
}

// Counts per origin (i, j), row i: the count for origin x offset i * g / 4
// is the same for every j when only x tells the points apart.
Counts ByRow(const std::array<double, 4>& rows) {
  Counts counts{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) counts[4 * i + j] = rows[i];
  }
  return counts;
}

// Counts nx[i] * ny[j]: a rectangular grid of points counts its columns and
// rows apart.
Counts Product(const std::array<double, 4>& nx,
               const std::array<double, 4>& ny) {
  Counts counts{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) counts[4 * i + j] = nx[i] * ny[j];
  }
  return counts;
}

std::vector<std::pair<double, double>> Grid(int n, double step) {
  std::vector<std::pair<double, double>> grid;
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) grid.emplace_back(x * step, y * step);
  }
  return grid;
}

}  // namespace

// Worked by hand; g = cell side in km, origins (i g/4, j g/4).
TEST(IucnAreasTest, CellsPerOriginAndTheSmallestArea) {
  const struct {
    const char* what;
    std::vector<std::pair<double, double>> points;
    double cell;
    Counts counts;
    double aoo;
  } cases[] = {
      // x / 2 = 0.95 and 1.05: two cells from the origin 0; from x origin
      // 0.5, (1.9 - 0.5) / 2 = 0.7 and 0.8, one cell, as from 1 and 1.5.
      {"1.9 and 2.1 km", {{1.9, 1}, {2.1, 1}}, 2, ByRow({2, 1, 1, 1}), 4},
      // Positions 0..3 km per axis: floor of x / 2 is 0 0 1 1 (2 cells),
      // of (x - 0.5) / 2 -1 0 0 1 (3), of (x - 1) / 2 -1 0 0 1 (3), of
      // (x - 1.5) / 2 -1 -1 0 0 (2). The fewest: 2 x 2 = 4 cells, 16 km².
      // x = 2 lies on a border and belongs to the cell above it.
      {"4 x 4 patches 1 km apart", Grid(4, 1), 2,
       Product({2, 3, 3, 2}, {2, 3, 3, 2}), 16},
      // Positions 0..4 per axis: 0 0 1 1 2, -1 0 0 1 1, -1 0 0 1 1,
      // -1 -1 0 0 1: 3 cells per axis from every origin, 9 x 4 = 36 km².
      {"5 x 5 patches 1 km apart", Grid(5, 1), 2,
       Product({3, 3, 3, 3}, {3, 3, 3, 3}), 36},
      // Left of the origin the cells count down: -0.5 / 2 = -0.25, cell -1.
      // From x origin 1: -0.75 and -0.25, both cell -1.
      {"either side of 0", {{-0.5, 0}, {0.5, 0}}, 2, ByRow({2, 2, 1, 1}), 4},
      // The double nearest 3.3 lies below 11 x (the double nearest 0.3),
      // yet 3.3 / 0.3 rounds to 11: from the origin 0 both points are in
      // cell 10 (3 / 0.3 is 10 and a little), not in cells 10 and 11. From
      // the other origins, a quarter cell (0.075) or more to the right,
      // 3 falls into cell 9 and 3.3 into cell 10.
      {"rounded quotient on a border",
       {{3.0, 0}, {3.3, 0}},
       0.3,
       ByRow({1, 2, 2, 2}),
       0.3 * 0.3},
      // A cell below 4 times the smallest normal double, which a quarter of
      // it cannot hold exactly: the points are one cell apart on x.
      {"subnormal cell", {{0, 0}, {1e-310, 0}}, 1e-310, ByRow({2, 2, 2, 2}), 0},
      {"no point", {}, 2, Counts{}, kNaN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TPoint> points = Points(c.points);
    const Counts counts = TIucnAreas::CellCounts(points, c.cell);
    for (int k = 0; k < 16; ++k) {
      EXPECT_EQ(counts[k], c.counts[k]) << "origin " << k / 4 << "," << k % 4;
    }
    const double aoo = TIucnAreas::Aoo(points, c.cell);
    if (std::isnan(c.aoo)) {
      EXPECT_TRUE(std::isnan(aoo)) << aoo;
    } else {
      EXPECT_EQ(aoo, c.aoo);
    }
  }
}

// A position that is not finite, or so far out that its cell is no whole
// double, has no cell: every count is NaN, and so is the area.
TEST(IucnAreasTest, PositionsWithoutACellMakeNaN) {
  const double beyond = std::ldexp(1.0, 53);  // quarter cells of 1 km
  const struct {
    const char* what;
    double x;
    bool counted;
  } cases[] = {
      {"NaN", kNaN, false},
      {"Inf", kInf, false},
      {"-Inf", -kInf, false},
      {"1e300", 1e300, false},
      {"2^53 quarters", beyond, false},
      {"-2^53 quarters", -beyond, false},
      {"one quarter short of 2^53", beyond - 1, true},
      {"one quarter short of -2^53", -(beyond - 1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TPoint> points = Points({{0, 0}, {c.x, 0}});
    const Counts counts = TIucnAreas::CellCounts(points, 4);
    for (double count : counts) {
      if (c.counted) {
        EXPECT_EQ(count, 2);
      } else {
        EXPECT_TRUE(std::isnan(count)) << count;
      }
    }
    EXPECT_EQ(std::isnan(TIucnAreas::Aoo(points, 4)), !c.counted);
  }
}

// The exact cells against the plain formula floor((x - i g / 4) / g) over
// std::set, where the plain formula is exact too: positions on a lattice of
// 1/8 km and cells of few binary digits keep every difference exact, and
// a quotient that is not whole lies far from the next whole number. The
// lattice puts many points on cell borders.
TEST(IucnAreasTest, AgreesWithABruteForceCountOnRandomLandscapes) {
  std::mt19937_64 random(20261212);
  const double cells[] = {2.0, 1.25, 0.75, 3.0, 0.5};
  for (int trial = 0; trial < 400; ++trial) {
    const double g = cells[trial % 5];
    std::uniform_int_distribution<int> size(1, 40);
    std::uniform_int_distribution<int> eighths(-200, 200);
    std::vector<TPoint> points;
    for (int k = size(random); k > 0; --k) {
      points.emplace_back(eighths(random) / 8.0, eighths(random) / 8.0);
    }
    double smallest = kInf;
    const Counts counts = TIucnAreas::CellCounts(points, g);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        std::set<std::pair<double, double>> occupied;
        for (const TPoint& p : points) {
          occupied.emplace(std::floor((p.X() - i * g / 4) / g),
                           std::floor((p.Y() - j * g / 4) / g));
        }
        const double n = static_cast<double>(occupied.size());
        ASSERT_EQ(counts[4 * i + j], n)
            << "trial " << trial << " origin " << i << "," << j;
        smallest = std::min(smallest, n);
      }
    }
    ASSERT_EQ(TIucnAreas::Aoo(points, g), smallest * g * g) << trial;
    // The cells a map shows are those counted: as many as the smallest
    // count, distinct, each point in exactly one, none empty.
    const std::vector<TPoint> corners = TIucnAreas::Cells(points, g);
    ASSERT_EQ(static_cast<double>(corners.size()), smallest) << trial;
    std::vector<int> held(corners.size(), 0);
    for (const TPoint& p : points) {
      int in = 0;
      for (std::size_t c = 0; c < corners.size(); ++c) {
        if (p.X() >= corners[c].X() && p.X() < corners[c].X() + g &&
            p.Y() >= corners[c].Y() && p.Y() < corners[c].Y() + g) {
          ++in;
          ++held[c];
        }
      }
      ASSERT_EQ(in, 1) << "trial " << trial;
    }
    for (int h : held) ASSERT_GT(h, 0) << "trial " << trial;
  }
}

// The hull's area, raised to the area of occupancy when smaller.
TEST(IucnAreasTest, ExtentRaisedToTheAreaOfOccupancy) {
  const struct {
    double area;
    double aoo;
    double eoo;
  } cases[] = {
      {0, 4, 4},         // two points: no hull area
      {2.5, 8, 8},       // collinear but for a sliver
      {2400, 16, 2400},  // a wide range
      {kInf, 16, kInf},  // a hull beyond the doubles stays so
      {kNaN, 4, kNaN},   // no hull
      {4, kNaN, kNaN},   // no area of occupancy
  };
  for (const auto& c : cases) {
    const double eoo = TIucnAreas::Eoo(c.area, c.aoo);
    if (std::isnan(c.eoo)) {
      EXPECT_TRUE(std::isnan(eoo)) << c.area << " " << c.aoo;
    } else {
      EXPECT_EQ(eoo, c.eoo) << c.area << " " << c.aoo;
    }
  }
}

// Through the years table: map positions times the resolution, only
// populations above 0, NA without a known resolution or an occupied patch.
TEST(IucnAreasTest, YearsTableColumns) {
  // At 0.5 km per map unit, P and Q lie at (1.9, 1) and (2.1, 1) km; R,
  // empty in both years, would add a cell. Year 2: nobody.
  const std::vector<PatchData> landscape = {
      {"P", 3.8, 2, {{1, 5.0}, {2, 0.0}}},
      {"Q", 4.2, 2, {{1, 1.0}, {2, 0.0}}},
      {"R", 40, 40, {{1, 0.0}, {2, -1.0}}},
  };
  const struct {
    const char* what;
    bool known;
    double cell;
    std::vector<double> aoo;
    std::vector<double> eoo;
  } cases[] = {
      // One 2 km cell from the best origin: 4 km²; the two points have no
      // hull area, so the extent is raised to 4.
      {"2 km cells", true, 2, {4, kNaN}, {4, kNaN}},
      // 0.1 km cells: 2 cells from every origin.
      {"0.1 km cells",
       true,
       0.1,
       {2 * (0.1 * 0.1), kNaN},
       {2 * (0.1 * 0.1), kNaN}},
      {"resolution unknown", false, 2, {kNaN, kNaN}, {kNaN, kNaN}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TPatches> patches = MakePatches(landscape);
    patches->SetResolution(0.5);
    patches->SetResolutionKnown(c.known);
    TTableSettings settings;
    settings.aoo_cell_km = c.cell;
    const TTable table = TRangeTables::Years("f", *patches, settings);
    ASSERT_EQ(table.GetNumRows(), 2u);
    const std::vector<double>& aoo =
        table.GetDoubles(table.ColumnOf("aoo_km2"));
    const std::vector<double>& eoo =
        table.GetDoubles(table.ColumnOf("eoo_km2"));
    for (std::size_t row = 0; row < 2; ++row) {
      SCOPED_TRACE(row);
      if (std::isnan(c.aoo[row])) {
        EXPECT_TRUE(std::isnan(aoo[row])) << aoo[row];
        EXPECT_TRUE(std::isnan(eoo[row])) << eoo[row];
      } else {
        EXPECT_EQ(aoo[row], c.aoo[row]);
        EXPECT_EQ(eoo[row], c.eoo[row]);
      }
    }
  }
}
