#ifndef ZELVATRIX_TPOINTTOOLS_H_
#define ZELVATRIX_TPOINTTOOLS_H_

#include <vector>

#include "TPoint.h"

// Planar geometry on map points: the mean point, a pseudo-angle for
// directions, the area of a triangle and of a convex polygon, and the convex
// hull (the minimum convex polygon around a set of patches). A class of
// static operations without state; the points and lists given are only read
// and every result holds new points.
// Thread safety: stateless; safe to call from several threads at once.
class TPointTools {
 public:
  TPointTools() = delete;

  // The mean point of `points`, summed in list order; a point listed twice
  // counts twice. An empty list gives (NaN, NaN).
  static TPoint FindCentroid(const std::vector<TPoint>& points);

  // The pseudo-angle of the direction from `p2` to `p1`: 0 towards +x,
  // growing counterclockwise by 90 per quadrant, equal to the true angle in
  // degrees at every multiple of 45 degrees ((2, 1) gives 30, not 26.57).
  // One division, no trigonometry. Equal points give 0.
  static double Theta(const TPoint& p1, const TPoint& p2);

  // The area of the triangle `a`, `b`, `c` by Heron's formula from its side
  // lengths. Not clamped: for three points on a line, rounding can make the
  // product under the root negative and the result NaN.
  static double Heron(const TPoint& a, const TPoint& b, const TPoint& c);

  // The area of a polygon given as a closed vertex list v_0, ..., v_{n-1}
  // (v_{n-1} = v_0), by the shoelace formula around v_0: |s| / 2 with
  // s = sum of (x'_i * y'_{i+1} - x'_{i+1} * y'_i) for i = 0 to n - 2,
  // x'_i = x_i - x_0 and y'_i = y_i - y_0, summed from i = 0 upwards
  // starting at 0, so that results are bit-reproducible. Relative to v_0 it
  // is the plain shoelace sum in exact arithmetic, and it keeps the digits
  // of vertices far from the origin. Exact on integer grids whose extent is
  // of moderate size, wherever they lie; 0 for points on one line and for
  // fewer than two elements; never NaN for finite coordinates (the sum is
  // taken on the coordinates scaled by powers of two, which is exact, so
  // that no product overflows; an area beyond the range of a double is
  // +infinity). NaN when a vertex has a coordinate that is infinite or NaN.
  static double FindConvexPolygonArea(const std::vector<TPoint>& vertices);

  // The convex hull of the distinct points of `points` as a closed vertex
  // list, counterclockwise, starting at the lowest point (smallest y, then
  // smallest x) and ending with it again. It holds only the corners:
  // duplicates, inner points and points on an edge between two corners are
  // left out. With fewer than three corners (all points on one line) it is
  // the corners in that order and the start again: no points give an empty
  // list, one point p (however often listed) gives p, p, and points on one
  // line give the lowest end, the other end and the lowest end again.
  // A point with a coordinate that is infinite or NaN has no place on a
  // finite polygon: the result is then the first such point in list order
  // closed on itself (p, p), whose area FindConvexPolygonArea gives as NaN.
  // The corner test is the sign of a cross product in double arithmetic on
  // the coordinates scaled by powers of two (exact, and free of overflow),
  // so it is exact on integer grids of moderate size.
  static std::vector<TPoint> FindConvexHull(const std::vector<TPoint>& points);
};

#endif  // ZELVATRIX_TPOINTTOOLS_H_
