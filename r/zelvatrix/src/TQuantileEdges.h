#ifndef ZELVATRIX_TQUANTILEEDGES_H_
#define ZELVATRIX_TQUANTILEEDGES_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TCentroids.h"
#include "TPatches.h"

// Range edges as quantiles of the population along an axis: the position
// where the cumulative share of a year's population, counted from the small
// end of the axis, reaches a level, interpolated between patches. In a year,
// the occupied patches (population above 0) are ordered by their position u
// along the axis; patches at the same position form one step, so that the
// result does not depend on their order. With c_k the cumulative population
// up to step k over the year's total (the last c is exactly 1), the edge at
// level p is u_1 when c_1 >= p, else, for the first k with c_k >= p,
// u_{k-1} + (p - c_{k-1}) / (c_k - c_{k-1}) * (u_k - u_{k-1}), exactly u_k
// when p = c_k. An edge is a position on the axis only.
// All operations are static and safe to call from several threads at once on
// different or unchanged inputs.
class TQuantileEdges {
 public:
  TQuantileEdges() = delete;

  // The edge at `level` (0 <= level <= 1) in `year`, along x for axis 'X'
  // and along y for any other axis character, in map units. NaN when no
  // patch is occupied in the year, when an occupied patch's position is
  // NaN, or when a population is infinite; populations whose sum overflows
  // are scaled by a power of two first, which changes no share.
  static double Position(const TPatches& patches, char axis, int32_t year,
                         double level);
  // Position for every year of the span (ascending), as a series whose
  // points hold the position in the axis coordinate and NaN in the other.
  static std::unique_ptr<TCentroids> Series(const TPatches& patches, char axis,
                                            double level);
  // The names of the occupied patches of `year` whose position lies at or
  // beyond `edge` as seen from one end of the axis: at or below it from the
  // small end (`from_start`), at or above it from the large end. Listed
  // from that end inwards (ties in name order). Empty when `edge` is NaN.
  static std::vector<std::string> Members(const TPatches& patches, char axis,
                                          int32_t year, double edge,
                                          bool from_start);
};

#endif  // ZELVATRIX_TQUANTILEEDGES_H_
