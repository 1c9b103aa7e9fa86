#ifndef ZELVATRIX_TIUCNAREAS_H_
#define ZELVATRIX_TIUCNAREAS_H_

#include <array>
#include <cstdint>
#include <vector>

#include "TPatches.h"
#include "TPoint.h"

// The red-list areas of a year's occupied patches: the area of occupancy
// (AOO), counted on a grid of square cells, and the extent of occurrence
// (EOO), the minimum convex polygon raised to the AOO. Positions are in
// kilometres. All operations are static, change nothing and are safe to
// call from several threads at once.
class TIucnAreas {
 public:
  TIucnAreas() = delete;

  // The grid origins per axis: the origins are (i * cell / 4, j * cell / 4)
  // for i, j = 0 .. kShifts - 1.
  static constexpr int kShifts = 4;
  // The largest distance from 0, in quarter cells, that a position may lie
  // at and still be placed in its cell exactly: 2^53, below which every
  // whole number is a double.
  static constexpr int64_t kMaxQuarters = int64_t{1} << 53;

  // The number of distinct cells of side `cell_km` holding at least one of
  // `points_km`, for every grid origin: element kShifts * i + j for the
  // origin (i * cell_km / 4, j * cell_km / 4). A point lies in the cell
  // [o + k * cell_km, o + (k + 1) * cell_km) of each axis, o the origin's
  // coordinate, decided in exact arithmetic (not on a rounded quotient). Every
  // count is NaN when a coordinate is not finite or lies kMaxQuarters quarter
  // cells or more from 0; every count is 0 without points. Requires a finite
  // `cell_km` above 0.
  static std::array<double, kShifts * kShifts> CellCounts(
      const std::vector<TPoint>& points_km, double cell_km);
  // The area of occupancy in km²: the smallest of CellCounts times
  // cell_km². NaN without points or when CellCounts is NaN; Inf where
  // cell_km² is beyond the doubles. Requires a finite `cell_km` above 0.
  static double Aoo(const std::vector<TPoint>& points_km, double cell_km);
  // The extent of occurrence in km²: `area_km2`, the minimum convex
  // polygon of the occupied patches, or `aoo_km2` when that is larger (a
  // polygon of one point or of points on a line has no area, yet the
  // species occupies at least its cells). NaN when either is NaN.
  static double Eoo(double area_km2, double aoo_km2);
  // The occupied cells that Aoo counts: the cells of side `cell_km` holding
  // at least one of `points_km` on the grid origin with the smallest count
  // (the first in CellCounts' order when several tie), each as its corner
  // of smallest coordinates in km, in ascending order of (x, y); so that a
  // map can show what was counted. The corner of cell k on the axis of the
  // origin o is o + k * cell_km, computed as (4k + i) * (cell_km / 4) for
  // the origin i * cell_km / 4. Empty without points or when CellCounts is
  // NaN. Requires a finite `cell_km` above 0.
  static std::vector<TPoint> Cells(const std::vector<TPoint>& points_km,
                                   double cell_km);
  // Aoo of the patches occupied in `year` (population above 0), their map
  // positions times the collection's resolution. NaN when the resolution is
  // unknown. Requires a finite `cell_km` above 0.
  static double Aoo(const TPatches& patches, int32_t year, double cell_km);
};

#endif  // ZELVATRIX_TIUCNAREAS_H_
