#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TPointTools.h"

namespace {

using Coords = std::vector<std::pair<double, double>>;

std::vector<TPoint> Points(const Coords& coords) {
  std::vector<TPoint> points;
  for (const auto& [x, y] : coords) points.emplace_back(x, y);
  return points;
}

Coords CoordsOf(const std::vector<TPoint>& points) {
  Coords coords;
  for (const TPoint& point : points) coords.emplace_back(point.X(), point.Y());
  return coords;
}

// The coordinates as text, for failure messages.
std::string Describe(const Coords& coords) {
  std::ostringstream text;
  for (const auto& [x, y] : coords) text << '(' << x << ", " << y << ") ";
  return text.str();
}

}  // namespace

TEST(TPointToolsTest, ThetaGrowsCounterclockwiseFromTheXAxis) {
  const struct Row {
    double dx, dy, angle;
  } rows[] = {
      {1, 0, 0},    {2, 1, 30},   {1, 1, 45},   {1, 2, 60},    {0, 1, 90},
      {-1, 1, 135}, {-2, 1, 150}, {-1, 0, 180}, {-1, -1, 225}, {-1, -2, 240},
      {0, -1, 270}, {1, -1, 315}, {2, -1, 330}, {0, 0, 0},
  };
  // The base point is off the origin, so that p1 - p2 is really taken.
  const TPoint base(3, -7);
  for (const Row& row : rows) {
    const TPoint tip(base.X() + row.dx, base.Y() + row.dy);
    EXPECT_DOUBLE_EQ(TPointTools::Theta(tip, base), row.angle)
        << "vector (" << row.dx << ", " << row.dy << ")";
  }
}

TEST(TPointToolsTest, HeronGivesTheTriangleArea) {
  EXPECT_EQ(TPointTools::Heron(TPoint(0, 0), TPoint(3, 0), TPoint(0, 4)), 6);
  EXPECT_EQ(TPointTools::Heron(TPoint(0, 4), TPoint(0, 0), TPoint(3, 0)), 6);
}

TEST(TPointToolsTest, HeronIsNotClampedForFlatTriangles) {
  // Rounding of the side lengths leaves the product under the root a little
  // below 0 for these three points on a line.
  EXPECT_TRUE(
      std::isnan(TPointTools::Heron(TPoint(0, 0), TPoint(1, 1), TPoint(4, 4))));
  EXPECT_EQ(TPointTools::Heron(TPoint(0, 0), TPoint(0, 1), TPoint(0, 3)), 0);
}

TEST(TPointToolsTest, CentroidIsTheMeanOfEveryListedPoint) {
  const TPoint centre =
      TPointTools::FindCentroid(Points({{0, 0}, {0, 0}, {3, 6}}));
  EXPECT_EQ(centre.X(), 1);
  EXPECT_EQ(centre.Y(), 2);
}

TEST(TPointToolsTest, CentroidOfNoPointsIsNotANumber) {
  const TPoint centre = TPointTools::FindCentroid({});
  EXPECT_TRUE(std::isnan(centre.X()));
  EXPECT_TRUE(std::isnan(centre.Y()));
}

TEST(TPointToolsTest, PolygonAreaOfFewerThanTwoVerticesIsZero) {
  EXPECT_EQ(TPointTools::FindConvexPolygonArea({}), 0);
  EXPECT_EQ(TPointTools::FindConvexPolygonArea(Points({{2, 5}})), 0);
}

TEST(TPointToolsTest, HullIsTheClosedCounterclockwiseOutlineOfTheCorners) {
  const struct Case {
    const char* what;
    Coords input;
    Coords hull;
    double area;
  } cases[] = {
      {"no points", {}, {}, 0},
      {"one point", {{2, 3}}, {{2, 3}, {2, 3}}, 0},
      {"one point listed thrice",
       {{2, 3}, {2, 3}, {2, 3}},
       {{2, 3}, {2, 3}},
       0},
      {"two points", {{3, 2}, {1, 1}}, {{1, 1}, {3, 2}, {1, 1}}, 0},
      // Level points: the start is the one on the left, whatever the order.
      {"level pair", {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {0, 0}}, 0},
      {"level pair reversed", {{1, 0}, {0, 0}}, {{0, 0}, {1, 0}, {0, 0}}, 0},
      // Only the two ends of points on one line are corners; the area is
      // exactly 0, not a rounding residue or NaN.
      {"on one line",
       {{2, 2}, {0, 0}, {4, 4}, {1, 1}},
       {{0, 0}, {4, 4}, {0, 0}},
       0},
      {"on one level line",
       {{3, 5}, {9, 5}, {1, 5}},
       {{1, 5}, {9, 5}, {1, 5}},
       0},
      {"triangle",
       {{0, 0}, {4, 0.5}, {1, 3}},
       {{0, 0}, {4, 0.5}, {1, 3}, {0, 0}},
       5.75},
      {"inner points left out",
       {{1, 1}, {0, 1}, {1, 0}, {2, 1}, {1, 2}, {1.2, 0.9}},
       {{1, 0}, {2, 1}, {1, 2}, {0, 1}, {1, 0}},
       2},
      // A point on an edge is never a corner, whichever comes first.
      {"edge point after the far one",
       {{0, 0}, {2, 2}, {1, 1}, {0, 3}},
       {{0, 0}, {2, 2}, {0, 3}, {0, 0}},
       3},
      {"edge point before the far one",
       {{0, 0}, {1, 1}, {2, 2}, {0, 3}},
       {{0, 0}, {2, 2}, {0, 3}, {0, 0}},
       3},
      // The unit square: every corner, in both orders (a wrapping walk
      // with strict ties gave 0.5 for the first).
      {"unit square",
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
       1},
      {"unit square, other order",
       {{1, 0}, {1, 1}, {0, 1}, {0, 0}},
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
       1},
      {"square with its edge midpoints and centre",
       {{1, 1}, {0, 1}, {1, 0}, {2, 1}, {1, 2}, {0, 0}, {2, 0}, {2, 2}, {0, 2}},
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}},
       4},
      {"duplicates, the start among them",
       {{0, 0}, {4, 1}, {0, 0}, {1, 3}, {4, 1}},
       {{0, 0}, {4, 1}, {1, 3}, {0, 0}},
       5.5},
      {"lowest tie starts at the smallest x",
       {{5, 0}, {3, 4}, {2, 0}},
       {{2, 0}, {5, 0}, {3, 4}, {2, 0}},
       6},
      // -0 equals 0: one point, one corner.
      {"signed zeros",
       {{0, 0}, {-0.0, -0.0}, {2, 0}, {0, 2}},
       {{0, 0}, {2, 0}, {0, 2}, {0, 0}},
       2},
  };
  for (const Case& c : cases) {
    const std::vector<TPoint> input = Points(c.input);
    const std::vector<TPoint> hull = TPointTools::FindConvexHull(input);
    EXPECT_EQ(CoordsOf(hull), c.hull) << c.what;
    EXPECT_EQ(TPointTools::FindConvexPolygonArea(hull), c.area) << c.what;
    EXPECT_EQ(CoordsOf(input), c.input) << c.what;
  }
}

TEST(TPointToolsTest, GridHullIsItsFourCorners) {
  // 11 x 11 points spanning 0..10, listed row by row: every row shares a y
  // and every column an x, the ties that the population model's grids have.
  Coords grid;
  for (int y = 0; y <= 10; ++y) {
    for (int x = 0; x <= 10; ++x) grid.emplace_back(x, y);
  }
  const std::vector<TPoint> hull = TPointTools::FindConvexHull(Points(grid));
  EXPECT_EQ(CoordsOf(hull),
            (Coords{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  EXPECT_EQ(TPointTools::FindConvexPolygonArea(hull), 100);
}

TEST(TPointToolsTest, ShoelaceSumsInListOrderAndTakesTheMagnitude) {
  // Clockwise or counterclockwise, the same area; the terms by hand for
  // (0,0) (4,0) (4,3) (0,0): 0*0-4*0 + 4*3-4*0 + 4*0-0*3 = 12, half is 6.
  EXPECT_EQ(TPointTools::FindConvexPolygonArea(
                Points({{0, 0}, {4, 0}, {4, 3}, {0, 0}})),
            6);
  EXPECT_EQ(TPointTools::FindConvexPolygonArea(
                Points({{0, 0}, {4, 3}, {4, 0}, {0, 0}})),
            6);
  // An open list has no closing edge: it is summed as given.
  EXPECT_EQ(
      TPointTools::FindConvexPolygonArea(Points({{0, 0}, {4, 0}, {4, 3}})), 6);
}

TEST(TPointToolsTest, AreaKeepsItsDigitsFarFromTheOrigin) {
  // A unit square at 1e8 or 1e15: the products x_i * y_{i+1} are near 1e16
  // or 1e30 and would round the area away; relative to the first vertex
  // they are 0 and 1.
  for (double offset : {1e8, 1e15, -4503599627370496.0}) {
    const std::vector<TPoint> hull =
        TPointTools::FindConvexHull(Points({{offset, offset},
                                            {offset + 1, offset},
                                            {offset + 1, offset + 1},
                                            {offset, offset + 1}}));
    EXPECT_EQ(hull.size(), 5u) << offset;
    EXPECT_EQ(TPointTools::FindConvexPolygonArea(hull), 1) << offset;
  }
  // A hexagon and an inner point moved to 1e15. Around (0, 0) the
  // shoelace terms of (0,0) (5,1) (6,4) (4,7) (1,6) (-1,3) are 0, 5*4 - 6*1
  // = 14, 6*7 - 4*4 = 26, 4*6 - 1*7 = 17, 1*3 + 1*6 = 9 and 0: 66, area 33.
  const double o = 1e15;
  const Coords ring = {{0, 0}, {5, 1}, {6, 4}, {4, 7}, {1, 6}, {-1, 3}, {2, 3}};
  for (double offset : {0.0, o}) {
    Coords moved;
    for (const auto& [x, y] : ring) moved.emplace_back(offset + x, offset + y);
    const std::vector<TPoint> hull = TPointTools::FindConvexHull(Points(moved));
    EXPECT_EQ(hull.size(), 7u) << offset;
    EXPECT_EQ(TPointTools::FindConvexPolygonArea(hull), 33) << offset;
  }
}

TEST(TPointToolsTest, FiniteCoordinatesNeverGiveNaN) {
  // Products of coordinates near 1e308 overflow: unscaled, the shoelace
  // terms would be inf - inf. The area is the square's, or +inf beyond the
  // range of a double.
  for (double side : {1e-300, 1e-3, 1.0, 3e150, 1e154, 1e200, 1e308}) {
    const std::vector<TPoint> hull = TPointTools::FindConvexHull(
        Points({{side, side}, {0, 0}, {side, 0}, {0, side}, {side / 2, 0}}));
    EXPECT_EQ(CoordsOf(hull),
              (Coords{{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}}))
        << side;
    EXPECT_EQ(TPointTools::FindConvexPolygonArea(hull), side * side) << side;
  }
  const double big = std::numeric_limits<double>::max();
  const std::vector<TPoint> hull = TPointTools::FindConvexHull(
      Points({{-big, -big}, {big, -big}, {big, big}, {-big, big}, {0, 0}}));
  EXPECT_EQ(
      CoordsOf(hull),
      (Coords{
          {-big, -big}, {big, -big}, {big, big}, {-big, big}, {-big, -big}}));
  EXPECT_EQ(TPointTools::FindConvexPolygonArea(hull),
            std::numeric_limits<double>::infinity());
  // A thin sliver far out: 1e300 by 1e-10 is an ordinary 1e290.
  EXPECT_DOUBLE_EQ(
      TPointTools::FindConvexPolygonArea(TPointTools::FindConvexHull(
          Points({{0, 0}, {1e300, 0}, {1e300, 1e-10}, {0, 1e-10}}))),
      1e290);
}

TEST(TPointToolsTest, PointsThatAreNotFiniteMakeTheAreaNaN) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct Case {
    const char* what;
    Coords input;
    std::size_t culprit;  // the first point that is not finite
  } cases[] = {
      {"infinite x", {{0, 0}, {inf, 1}, {1, 1}, {-inf, 2}}, 1},
      {"infinite y", {{0, -inf}, {0, 0}, {1, 1}}, 0},
      {"NaN among a square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, nan}}, 4},
      {"NaN alone", {{nan, nan}}, 0},
  };
  for (const Case& c : cases) {
    const std::vector<TPoint> hull =
        TPointTools::FindConvexHull(Points(c.input));
    ASSERT_EQ(hull.size(), 2u) << c.what;
    for (const TPoint& vertex : hull) {
      const auto& [x, y] = c.input[c.culprit];
      EXPECT_TRUE(vertex.X() == x || (std::isnan(x) && std::isnan(vertex.X())))
          << c.what;
      EXPECT_TRUE(vertex.Y() == y || (std::isnan(y) && std::isnan(vertex.Y())))
          << c.what;
    }
    EXPECT_TRUE(std::isnan(TPointTools::FindConvexPolygonArea(hull))) << c.what;
    EXPECT_TRUE(std::isnan(TPointTools::FindConvexPolygonArea(Points(c.input))))
        << c.what;
  }
}

namespace {

// The reference for the randomized test: a distinct point is a corner of
// the hull exactly when it does not lie in any triangle (possibly flat) of
// three other distinct points; exact in 64-bit integers.
int64_t Cross(const std::pair<int64_t, int64_t>& o,
              const std::pair<int64_t, int64_t>& a,
              const std::pair<int64_t, int64_t>& b) {
  return (a.first - o.first) * (b.second - o.second) -
         (a.second - o.second) * (b.first - o.first);
}

bool InTriangle(const std::pair<int64_t, int64_t>& p,
                const std::pair<int64_t, int64_t>& a,
                const std::pair<int64_t, int64_t>& b,
                const std::pair<int64_t, int64_t>& c) {
  const int64_t d1 = Cross(a, b, p);
  const int64_t d2 = Cross(b, c, p);
  const int64_t d3 = Cross(c, a, p);
  const bool has_negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool has_positive = d1 > 0 || d2 > 0 || d3 > 0;
  if (has_negative && has_positive) return false;
  if (has_negative || has_positive) return true;
  // a, b, c on one line with p: inside when p lies within their extent.
  const int64_t lo_x = std::min({a.first, b.first, c.first});
  const int64_t hi_x = std::max({a.first, b.first, c.first});
  const int64_t lo_y = std::min({a.second, b.second, c.second});
  const int64_t hi_y = std::max({a.second, b.second, c.second});
  return lo_x <= p.first && p.first <= hi_x && lo_y <= p.second &&
         p.second <= hi_y;
}

std::set<std::pair<int64_t, int64_t>> ReferenceCorners(
    const std::set<std::pair<int64_t, int64_t>>& distinct) {
  const std::vector<std::pair<int64_t, int64_t>> all(distinct.begin(),
                                                     distinct.end());
  std::set<std::pair<int64_t, int64_t>> corners;
  for (std::size_t p = 0; p < all.size(); ++p) {
    bool inside = false;
    for (std::size_t a = 0; a < all.size() && !inside; ++a) {
      for (std::size_t b = a; b < all.size() && !inside; ++b) {
        for (std::size_t c = b; c < all.size() && !inside; ++c) {
          if (a == p || b == p || c == p) continue;
          inside = InTriangle(all[p], all[a], all[b], all[c]);
        }
      }
    }
    if (!inside) corners.insert(all[p]);
  }
  return corners;
}

}  // namespace

TEST(TPointToolsTest, HullAgreesWithABruteForceReferenceOnSmallLattices) {
  // Small lattices make ties everywhere: shared rows and columns, points on
  // edges, duplicates and lines. The hull must hold exactly the reference's
  // corners, turn strictly left at each, start at the lowest, and its area
  // must be the exact integer shoelace of those corners, halved.
  std::mt19937 random(20261212);
  for (int round = 0; round < 3000; ++round) {
    const int side = 1 + static_cast<int>(random() % 6);
    const int count = static_cast<int>(random() % 14);
    Coords input;
    std::set<std::pair<int64_t, int64_t>> distinct;
    for (int i = 0; i < count; ++i) {
      const int64_t x = static_cast<int64_t>(random() % (side + 1)) - side / 2;
      const int64_t y = static_cast<int64_t>(random() % (side + 1));
      input.emplace_back(static_cast<double>(x), static_cast<double>(y));
      distinct.insert({x, y});
    }
    const std::vector<TPoint> hull = TPointTools::FindConvexHull(Points(input));
    if (input.empty()) {
      EXPECT_TRUE(hull.empty());
      continue;
    }
    std::vector<std::pair<int64_t, int64_t>> ring;
    for (const TPoint& vertex : hull) {
      ring.emplace_back(static_cast<int64_t>(vertex.X()),
                        static_cast<int64_t>(vertex.Y()));
    }
    const std::string what = Describe(input);
    ASSERT_GE(ring.size(), 2u) << what;
    ASSERT_EQ(ring.front(), ring.back()) << what;
    const std::set<std::pair<int64_t, int64_t>> corners =
        ReferenceCorners(distinct);
    const std::set<std::pair<int64_t, int64_t>> found(ring.begin(),
                                                      ring.end() - 1);
    EXPECT_EQ(found, corners) << what;
    EXPECT_EQ(found.size(), ring.size() - 1) << "a corner twice: " << what;
    // Lowest: smallest y, then smallest x.
    const auto lowest = std::min_element(
        distinct.begin(), distinct.end(), [](const auto& a, const auto& b) {
          return std::make_pair(a.second, a.first) <
                 std::make_pair(b.second, b.first);
        });
    EXPECT_EQ(ring.front(), *lowest) << what;
    int64_t twice_area = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
      twice_area += ring[i].first * ring[i + 1].second -
                    ring[i + 1].first * ring[i].second;
      if (ring.size() >= 4) {
        const auto& next = ring[i + 2 < ring.size() ? i + 2 : 1];
        EXPECT_GT(Cross(ring[i], ring[i + 1], next), 0) << what;
      }
    }
    EXPECT_GE(twice_area, 0) << "clockwise: " << what;
    EXPECT_EQ(TPointTools::FindConvexPolygonArea(hull),
              static_cast<double>(twice_area) / 2)
        << what;
  }
}
