#ifndef ZELVATRIX_TMAPPLACEMENT_H_
#define ZELVATRIX_TMAPPLACEMENT_H_

#include "TPoint.h"

// Where a file's map lies: the rule that turns map units into the
// coordinates of a projected reference system. A point (x, y) of the map
// lies at (X + x * s, Y + y * s), or (X + x * s, Y - y * s) when the map's y
// grows southwards, with (X, Y) the projected coordinates of map point
// (0, 0) and s = r * k the scale: r the kilometres per map unit, k the
// reference system's units per kilometre (1000 for metres). Without a
// reference system the points stay in map units. Immutable; safe to use
// from several threads at once.
class TMapPlacement {
 public:
  // Map units as they are, in an undefined Cartesian system;
  // `km_per_unit` (NaN when unknown) turns kilometres back into map units.
  static TMapPlacement MapUnits(double km_per_unit);
  // The projected placement above. Requires finite numbers, `km_per_unit`
  // and `units_per_km` above 0.
  static TMapPlacement Projected(double origin_x, double origin_y,
                                 double units_per_km, double km_per_unit,
                                 bool y_down);

  // Whether points are placed in a reference system (not map units).
  bool IsProjected() const { return projected_; }
  // Whether placing turns the map over (y down), so that a counterclockwise
  // ring comes out clockwise.
  bool TurnsOver() const { return projected_ && y_down_; }
  // The place of map point `map`.
  TPoint Place(const TPoint& map) const;
  // The place of the point `km` kilometres from map point (0, 0) along
  // the map's axes: (X + x * k, Y +- y * k), or km / r in map units; NaN
  // there when the resolution is unknown.
  TPoint PlaceKm(const TPoint& km) const;

 private:
  TMapPlacement() = default;

  bool projected_ = false;
  bool y_down_ = false;
  double origin_x_ = 0.0;
  double origin_y_ = 0.0;
  double units_per_km_ = 1.0;
  double km_per_unit_ = 1.0;
};

#endif  // ZELVATRIX_TMAPPLACEMENT_H_
