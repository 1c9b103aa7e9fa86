#include "TMapPlacement.h"

TMapPlacement TMapPlacement::MapUnits(double km_per_unit) {
  TMapPlacement placement;
  placement.km_per_unit_ = km_per_unit;
  return placement;
}

TMapPlacement TMapPlacement::Projected(double origin_x, double origin_y,
                                       double units_per_km, double km_per_unit,
                                       bool y_down) {
  TMapPlacement placement;
  placement.projected_ = true;
  placement.y_down_ = y_down;
  placement.origin_x_ = origin_x;
  placement.origin_y_ = origin_y;
  placement.units_per_km_ = units_per_km;
  placement.km_per_unit_ = km_per_unit;
  return placement;
}

TPoint TMapPlacement::Place(const TPoint& map) const {
  if (!projected_) return map;
  // One scale per file, r * k, so that every point of a file is scaled by
  // the same rounded factor (exact for the usual 0.1 km, 1 km, 2 km and
  // metres).
  const double scale = km_per_unit_ * units_per_km_;
  const double dy = map.Y() * scale;
  return TPoint(origin_x_ + map.X() * scale,
                y_down_ ? origin_y_ - dy : origin_y_ + dy);
}

TPoint TMapPlacement::PlaceKm(const TPoint& km) const {
  if (!projected_) return TPoint(km.X() / km_per_unit_, km.Y() / km_per_unit_);
  const double dy = km.Y() * units_per_km_;
  return TPoint(origin_x_ + km.X() * units_per_km_,
                y_down_ ? origin_y_ - dy : origin_y_ + dy);
}
