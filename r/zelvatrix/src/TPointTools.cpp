#include "TPointTools.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

bool IsFinite(const TPoint& point) {
  return std::isfinite(point.X()) && std::isfinite(point.Y());
}

// The powers of two, as exponents, that bring the largest magnitude of the
// x and of the y coordinates of `points` below 1 (0 for an axis whose
// coordinates are all 0). Points scaled by them keep every bit, short of
// the subnormal range, and their differences and products stay far from
// overflow. Each axis has its own, so that a thin sliver far out keeps its
// short side's bits; every product that the hull and the area take is of an
// x and a y, so all are scaled alike and signs and ratios are kept.
struct Scale {
  int x = 0;
  int y = 0;
};

int ExponentBelowOne(double largest) {
  return largest == 0 ? 0 : -(std::ilogb(largest) + 1);
}

Scale ScaleOf(const std::vector<TPoint>& points) {
  double largest_x = 0;
  double largest_y = 0;
  for (const TPoint& point : points) {
    largest_x = std::max(largest_x, std::fabs(point.X()));
    largest_y = std::max(largest_y, std::fabs(point.Y()));
  }
  return Scale{ExponentBelowOne(largest_x), ExponentBelowOne(largest_y)};
}

TPoint Scaled(const TPoint& point, Scale scale) {
  return TPoint(std::ldexp(point.X(), scale.x), std::ldexp(point.Y(), scale.y));
}

// Twice the signed area of the triangle o, a, b: above 0 when o, a, b turn
// counterclockwise, 0 when they lie on one line.
double Cross(const TPoint& o, const TPoint& a, const TPoint& b) {
  return (a.X() - o.X()) * (b.Y() - o.Y()) - (a.Y() - o.Y()) * (b.X() - o.X());
}

// Lowest first: by y, then by x.
bool IsLower(const TPoint& a, const TPoint& b) {
  if (a.Y() != b.Y()) return a.Y() < b.Y();
  return a.X() < b.X();
}

bool IsSame(const TPoint& a, const TPoint& b) {
  return a.X() == b.X() && a.Y() == b.Y();
}

// One side of the hull by the monotone chain: the points in `order` (slots
// of `scaled`, lowest first for the right side or highest first for the
// left), each kept only while it makes a strict left turn, so that inner
// points and points on an edge are dropped. Appends the slots of the side,
// from its first point up to but not including its last, to `hull`.
void AppendChain(const std::vector<TPoint>& scaled,
                 const std::vector<std::size_t>& order,
                 std::vector<std::size_t>* hull) {
  const std::size_t base = hull->size();
  for (std::size_t slot : order) {
    while (hull->size() >= base + 2 &&
           Cross(scaled[(*hull)[hull->size() - 2]], scaled[hull->back()],
                 scaled[slot]) <= 0) {
      hull->pop_back();
    }
    hull->push_back(slot);
  }
  hull->pop_back();
}

}  // namespace

TPoint TPointTools::FindCentroid(const std::vector<TPoint>& points) {
  double sum_x = 0;
  double sum_y = 0;
  for (const TPoint& point : points) {
    sum_x += point.X();
    sum_y += point.Y();
  }
  const double count = static_cast<double>(points.size());
  return TPoint(sum_x / count, sum_y / count);
}

double TPointTools::Theta(const TPoint& p1, const TPoint& p2) {
  const double dx = p1.X() - p2.X();
  const double dy = p1.Y() - p2.Y();
  // dy over the taxicab length runs from -1 to 1 through a half turn;
  // offsets of 2 and 4 quadrants spread it over the whole circle.
  const double t =
      (dx == 0 && dy == 0) ? 0.0 : dy / (std::fabs(dy) + std::fabs(dx));
  if (dx < 0) return (2 - t) * 90;
  if (dy < 0) return (4 + t) * 90;
  return t * 90;
}

double TPointTools::Heron(const TPoint& a, const TPoint& b, const TPoint& c) {
  const double d1 = a.Distance(b);
  const double d2 = a.Distance(c);
  const double d3 = b.Distance(c);
  const double s = (d1 + d2 + d3) * 0.5;
  return std::sqrt(s * (s - d1) * (s - d2) * (s - d3));
}

double TPointTools::FindConvexPolygonArea(const std::vector<TPoint>& vertices) {
  for (const TPoint& vertex : vertices) {
    if (!IsFinite(vertex)) return std::numeric_limits<double>::quiet_NaN();
  }
  // Shoelace on coordinates scaled below 1, so that no product can
  // overflow into inf - inf (scaling by a power of two is exact), and taken
  // relative to the first vertex: the same sum in exact arithmetic, but
  // products of coordinates far from the origin (a grid at 1e8) would round
  // away the few digits in which the vertices differ.
  if (vertices.empty()) return 0.0;
  const Scale scale = ScaleOf(vertices);
  const TPoint origin = Scaled(vertices.front(), scale);
  double sum = 0;
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
    const TPoint a = Scaled(vertices[i], scale).Diff(origin);
    const TPoint b = Scaled(vertices[i + 1], scale).Diff(origin);
    sum += a.X() * b.Y() - b.X() * a.Y();
  }
  return std::ldexp(std::fabs(sum) * 0.5, -scale.x - scale.y);
}

std::vector<TPoint> TPointTools::FindConvexHull(
    const std::vector<TPoint>& points) {
  // A coordinate that is not finite would break the ordering the sort needs
  // (NaN compares false both ways) and every cross product after it.
  for (const TPoint& point : points) {
    if (!IsFinite(point)) return {point, point};
  }
  std::vector<TPoint> distinct(points);
  std::sort(distinct.begin(), distinct.end(), IsLower);
  distinct.erase(std::unique(distinct.begin(), distinct.end(), IsSame),
                 distinct.end());
  if (distinct.size() <= 1) {
    if (!distinct.empty()) distinct.push_back(distinct.front());
    return distinct;
  }
  const Scale scale = ScaleOf(distinct);
  std::vector<TPoint> scaled;
  scaled.reserve(distinct.size());
  for (const TPoint& point : distinct) scaled.push_back(Scaled(point, scale));
  // The monotone chain over the points ordered by y then x: up the right
  // side from the lowest point, then down the left side back to it.
  std::vector<std::size_t> upwards(distinct.size());
  for (std::size_t i = 0; i < upwards.size(); ++i) upwards[i] = i;
  const std::vector<std::size_t> downwards(upwards.rbegin(), upwards.rend());
  std::vector<std::size_t> slots;
  AppendChain(scaled, upwards, &slots);
  AppendChain(scaled, downwards, &slots);
  std::vector<TPoint> hull;
  hull.reserve(slots.size() + 1);
  for (std::size_t slot : slots) hull.push_back(distinct[slot]);
  hull.push_back(distinct.front());
  return hull;
}
