#ifndef ZELVATRIX_TRANGELAYERS_H_
#define ZELVATRIX_TRANGELAYERS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "TMapPlacement.h"
#include "TPatches.h"
#include "TPoint.h"
#include "TRangeTables.h"
#include "TTable.h"

// The kind of a feature's geometry, or of a layer's (kAny: points, lines
// and polygons mixed; kNone: a table without geometry).
enum class TGeometryKind { kNone, kPoint, kLine, kPolygon, kAny };

// One feature's geometry in placed coordinates: a point (one element), a
// line (two or more), a polygon (a closed ring, first point repeated last,
// counterclockwise), or none (kNone, no points) where the table has a row
// but nothing to place.
struct TShape {
  TGeometryKind kind = TGeometryKind::kNone;
  std::vector<TPoint> points;
};

// A layer of the range for a GIS: its name, its attribute table (one row
// per feature, the column "file" first) and the geometry of each row
// (`shapes`, one per row; empty for a table without geometry).
struct TLayer {
  std::string name;
  TGeometryKind geometry = TGeometryKind::kNone;
  TTable attributes{std::vector<TTable::Column>{}};
  std::vector<TShape> shapes;
};

// What the layers of a file are made with.
struct TLayerSettings {
  // The analysis and the reading of the map, as for the tables.
  TTableSettings table;
  // The layers wanted, among TRangeLayers::Names(), in any order.
  std::vector<std::string> layers;
  // The calendar years kept; empty: every year.
  std::vector<int32_t> years;
  // Placed in a projected reference system (TMapPlacement::Projected) when
  // `projected`; map units otherwise.
  bool projected = false;
  double origin_x = 0.0;
  double origin_y = 0.0;
  double units_per_km = 1000.0;
};

// The range of one MP file as GIS layers, computed from the same tables as
// zvx members, edges and years, their coordinates placed by TMapPlacement:
//  - patches: a point per patch (patch), and beside it the table
//    populations without geometry (patch, year, population, occupied 0/1);
//  - edges: per edge and reported year (from the burn-in on, never
//    smoothed) the edge centroid as a point, or with the quantile rule a
//    line across the landscape's extent at the edge's position (edge,
//    year, along, along_km);
//  - edge_members: a point per edge member patch and year (edge, year,
//    patch, population, taken);
//  - hull: the convex hull of the occupied patches per year, a polygon, or
//    a point or line with fewer than three corners, none when no patch is
//    occupied (year, occupied, area_km2, aoo_km2, eoo_km2);
//  - aoo_cells: the occupied cells of the area of occupancy on the grid
//    origin with the smallest count (TIucnAreas::Cells), a square per cell
//    and year (year, cell_km); none when the resolution is unknown.
// Every layer's rows start with the column file. All operations are
// static and safe to call from several threads at once.
class TRangeLayers {
 public:
  TRangeLayers() = delete;

  // The names of the layers a user chooses among, in the order made.
  static const std::vector<std::string>& Names();
  // The use the file must be prepared for (TRangeTables::Prepare): the
  // edges' limits with burn-in when the edges are wanted.
  static TRangeTables::Use UseFor(const TLayerSettings& settings);
  // The empty layers wanted (populations after patches), for their
  // columns and kinds.
  static std::vector<TLayer> Columns(const TLayerSettings& settings);
  // The layers wanted of `file`, whose collection came from
  // TRangeTables::Prepare(UseFor(settings)). Throws TError of kind kInput
  // naming the file when a patch's coordinate is not a finite number, when
  // the map is placed in a reference system but its resolution is unknown,
  // and when none of `settings.years` lies in the file's span.
  static std::vector<TLayer> Make(const std::string& file,
                                  const TPatches& patches,
                                  const TLayerSettings& settings);
  // The well-known text of `shape`: POINT (x y), LINESTRING (x y, ...),
  // POLYGON ((x y, ...)), or GEOMETRYCOLLECTION EMPTY for none; each
  // number in the shortest text that reads back to the same double, so
  // that a reader gets the very coordinates.
  static std::string Wkt(const TShape& shape);
  // The attributes of `layer` with its geometry as a last text column,
  // geometry (Wkt); the attributes alone for a table without geometry.
  // Throws TError (kind kUsage) when the layer has a column named
  // geometry already (a design factor of that name).
  static TTable WithWkt(const TLayer& layer);
};

#endif  // ZELVATRIX_TRANGELAYERS_H_
