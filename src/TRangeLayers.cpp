/*
 * Builds GIS layers from a patch collection: patch points, populations per year with no geometry,
 * edges as lines or points, edge members, yearly convex hulls and occupied grid cells. Make checks
 * the coordinates and the resolution, picks a map placement and filters the years by
 * settings.years. It then fills each layer that Columns created, reading the edge, member and hull
 * figures from TRangeTables tables by column index. For each layer it adds one attribute row and
 * one shape in step, so that row i matches shapes[i]; WithWkt relies on this when it appends a
 * geometry column written by Wkt.
 */
#include "TRangeLayers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "TCentroidTools.h"
#include "TError.h"
#include "TIucnAreas.h"
#include "TNumberFormat.h"
#include "TPointTools.h"

namespace {

using Type = TTable::Type;
using Kind = TGeometryKind;

// Marks an absent value: an extent bound not yet set, the resolution when it is unknown, and a
// patch's population in a year it has none.
constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

bool Wanted(const TLayerSettings& settings, const std::string& name) {
  return std::find(settings.layers.begin(), settings.layers.end(), name) !=
         settings.layers.end();
}

// Every layer's table starts with a "file" column, put ahead of the given columns, so each row
// begins with the file name.
TLayer Empty(const std::string& name, Kind geometry,
             std::vector<TTable::Column> columns) {
  TLayer layer;
  layer.name = name;
  layer.geometry = geometry;
  columns.insert(columns.begin(), {"file", Type::kText});
  layer.attributes = TTable(std::move(columns));
  return layer;
}

TLayer EmptyLayer(const std::string& name, const TLayerSettings& settings) {
  if (name == "patches")
    return Empty(name, Kind::kPoint, {{"patch", Type::kText}});
  if (name == "populations") {
    return Empty(name, Kind::kNone,
                 {{"patch", Type::kText},
                  {"year", Type::kInteger},
                  {"population", Type::kDouble},
                  {"occupied", Type::kInteger}});
  }
  // Lines are drawn only under the quantile rule. Otherwise each edge is a point.
  if (name == "edges") {
    const bool lines = settings.table.run.edge_rule == TEdgeRule::kQuantile;
    return Empty(name, lines ? Kind::kLine : Kind::kPoint,
                 {{"edge", Type::kText},
                  {"year", Type::kInteger},
                  {"along", Type::kDouble},
                  {"along_km", Type::kDouble}});
  }
  if (name == "edge_members") {
    return Empty(name, Kind::kPoint,
                 {{"edge", Type::kText},
                  {"year", Type::kInteger},
                  {"patch", Type::kText},
                  {"population", Type::kDouble},
                  {"taken", Type::kDouble}});
  }
  if (name == "hull") {
    return Empty(name, Kind::kAny,
                 {{"year", Type::kInteger},
                  {"occupied", Type::kInteger},
                  {"area_km2", Type::kDouble},
                  {"aoo_km2", Type::kDouble},
                  {"eoo_km2", Type::kDouble}});
  }
  if (name == "aoo_cells") {
    return Empty(name, Kind::kPolygon,
                 {{"year", Type::kInteger}, {"cell_km", Type::kDouble}});
  }
  // Only the names in Names() and "populations" reach here, so any other name is a mistake in the
  // program, not in the input.
  throw TError("no layer is named '" + name + "'", TError::Kind::kInternal);
}

TShape Point(const TPoint& point) { return {Kind::kPoint, {point}}; }

// The hull's corners (a closed list from TPointTools::FindConvexHull) as
// a point, a line or a counterclockwise polygon once placed.
TShape HullShape(const std::vector<TPoint>& hull,
                 const TMapPlacement& placement) {
  TShape shape;
  if (hull.empty()) return shape;
  for (const TPoint& corner : hull)
    shape.points.push_back(placement.Place(corner));
  // The hull list is closed: its first corner repeats at the end. One distinct corner gives a list
  // of at most 2 entries and becomes a point. Two corners give [A, B, A], 3 entries, and become
  // the line A-B.
  if (hull.size() <= 2) {
    shape.kind = Kind::kPoint;
    shape.points.erase(shape.points.begin() + 1, shape.points.end());
  } else if (hull.size() == 3) {
    shape.kind = Kind::kLine;
    shape.points.erase(shape.points.begin() + 2, shape.points.end());
  } else {
    shape.kind = Kind::kPolygon;
    // A map whose y grows southwards is turned over by placing it.
    if (placement.TurnsOver()) {
      // Turning the y axis over mirrors the ring, so reversing it restores the counterclockwise
      // order.
      std::reverse(shape.points.begin(), shape.points.end());
    }
  }
  return shape;
}

// The square of side `side` km whose corner of smallest coordinates lies
// `corner` km from map point (0, 0), counterclockwise once placed.
TShape Cell(const TPoint& corner, double side, const TMapPlacement& placement) {
  const double x0 = corner.X();
  const double y0 = corner.Y();
  const double x1 = x0 + side;
  const double y1 = y0 + side;
  // The ring is closed by repeating the first corner. For example, corner (2, 4) with side 2 gives
  // (2,4), (4,4), (4,6), (2,6), (2,4), all in km before placing.
  TShape shape{Kind::kPolygon,
               {placement.PlaceKm({x0, y0}), placement.PlaceKm({x1, y0}),
                placement.PlaceKm({x1, y1}), placement.PlaceKm({x0, y1}),
                placement.PlaceKm({x0, y0})}};
  if (placement.TurnsOver()) {
    std::reverse(shape.points.begin(), shape.points.end());
  }
  return shape;
}

}  // namespace

const std::vector<std::string>& TRangeLayers::Names() {
  // This order is the order of the layers Columns returns, whatever order the settings list them
  // in. "populations" is not listed: it comes with "patches".
  static const std::vector<std::string> names = {
      "patches", "edges", "edge_members", "hull", "aoo_cells"};
  return names;
}

TRangeTables::Use TRangeLayers::UseFor(const TLayerSettings& settings) {
  return Wanted(settings, "edges") ? TRangeTables::Use::kCompare
                                   : TRangeTables::Use::kSpan;
}

std::vector<TLayer> TRangeLayers::Columns(const TLayerSettings& settings) {
  std::vector<TLayer> layers;
  for (const std::string& name : Names()) {
    if (!Wanted(settings, name)) continue;
    layers.push_back(EmptyLayer(name, settings));
    // The populations layer exists only together with the patches layer and always follows it.
    if (name == "patches")
      layers.push_back(EmptyLayer("populations", settings));
  }
  return layers;
}

std::vector<TLayer> TRangeLayers::Make(const std::string& file,
                                       const TPatches& patches,
                                       const TLayerSettings& settings) {
  const std::vector<const TPatch*> list = patches.GetPatchList();
  // The landscape's extent, for the lines of the quantile rule.
  double low_x = kNA, high_x = kNA, low_y = kNA, high_y = kNA;
  // Each bound starts as NaN and takes the first patch's value. With no patches the bounds stay
  // NaN.
  for (const TPatch* patch : list) {
    const double x = patch->GetX();
    const double y = patch->GetY();
    // A non-finite coordinate would also spoil the extent and the placed points, so the whole file
    // is refused.
    if (!std::isfinite(x) || !std::isfinite(y)) {
      throw TError(file + ": patch '" + patch->GetName() +
                       "' has a coordinate that is not a finite number (" +
                       TNumberFormat::Shortest(x) + ", " +
                       TNumberFormat::Shortest(y) +
                       "): it has no place on a map",
                   TError::Kind::kInput);
    }
    low_x = std::isnan(low_x) ? x : std::min(low_x, x);
    high_x = std::isnan(high_x) ? x : std::max(high_x, x);
    low_y = std::isnan(low_y) ? y : std::min(low_y, y);
    high_y = std::isnan(high_y) ? y : std::max(high_y, y);
  }
  const bool known = patches.IsResolutionKnown();
  const double km = known ? patches.GetResolution() : kNA;
  // A projected placement multiplies by the km per unit, so it cannot work without a resolution. A
  // map-units placement returns map points unchanged, so a NaN km there only matters for the
  // cells, which are skipped below.
  if (settings.projected && !known) {
    throw TError(file +
                     ": the map resolution is unknown, so its place in the "
                     "reference system is too; give the kilometres per map "
                     "unit with " +
                     settings.table.names.resolution,
                 TError::Kind::kInput);
  }
  const TMapPlacement placement =
      settings.projected ? TMapPlacement::Projected(
                               settings.origin_x, settings.origin_y,
                               settings.units_per_km, km, settings.table.y_down)
                         : TMapPlacement::MapUnits(km);

  const std::vector<int32_t> span = TCentroidTools::MakeYearList(patches);
  const std::set<int32_t> chosen(settings.years.begin(), settings.years.end());
  std::vector<int32_t> years;
  // No years chosen means every year of the span. Otherwise only the chosen years that the span
  // holds are kept.
  for (int32_t year : span) {
    if (chosen.empty() || chosen.count(year) > 0) years.push_back(year);
  }
  // Years chosen but none of them in the span is refused rather than giving empty layers.
  if (!chosen.empty() && years.empty()) {
    throw TError(
        file + ": none of the years of --year lies in its span" +
            (span.empty() ? std::string()
                          : ", " + TNumberFormat::Integer(span.front()) +
                                " to " + TNumberFormat::Integer(span.back())),
        TError::Kind::kInput);
  }
  // The tables give years as int64_t. The lambda applies the same filter as the years list.
  const auto kept = [&chosen](int64_t year) {
    return chosen.empty() || chosen.count(static_cast<int32_t>(year)) > 0;
  };

  std::vector<TLayer> layers = Columns(settings);
  for (TLayer& layer : layers) {
    TTable& rows = layer.attributes;
    if (layer.name == "patches") {
      for (const TPatch* patch : list) {
        rows.AddRow({file, patch->GetName()});
        layer.shapes.push_back(Point(placement.Place(patch->GetCoordinates())));
      }
    } else if (layer.name == "populations") {
      for (const TPatch* patch : list) {
        for (int32_t year : years) {
          const double* population = patch->FindYear(year);
          // A year with no population reads NA. NA > 0 is false, so such a year counts as
          // unoccupied (0).
          const double value = population != nullptr ? *population : kNA;
          rows.AddRow({file, patch->GetName(), year, value,
                       int64_t{value > 0.0 ? 1 : 0}});
        }
      }
    } else if (layer.name == "edges") {
      // The positions as zvx edges reports them, never smoothed: a GIS
      // shows where the edge was, not a smoothed series.
      TTableSettings edge_settings = settings.table;
      edge_settings.run.smoothing = TSmoothing::kNone;
      const TTable edges = TRangeTables::Edges(file, patches, edge_settings);
      const bool lines = layer.geometry == Kind::kLine;
      const bool along_x = settings.table.run.axis == 'X';
      // Columns read from the edges table: 1 is the edge name, 2 the year, 3 and 4 the x and y, 11
      // and 12 the along values.
      for (std::size_t row = 0; row < edges.GetNumRows(); ++row) {
        const int64_t year = edges.GetIntegers(2)[row];
        if (!kept(year)) continue;
        const double x = edges.GetDoubles(3)[row];
        const double y = edges.GetDoubles(4)[row];
        TShape shape;
        if (lines) {
          // Under the quantile rule the edge is a line across the whole landscape. Along X it runs
          // from low_y to high_y at x = position.
          const double position = along_x ? x : y;
          if (!std::isnan(position)) {
            shape.kind = Kind::kLine;
            shape.points =
                along_x
                    ? std::vector<TPoint>{placement.Place({position, low_y}),
                                          placement.Place({position, high_y})}
                    : std::vector<TPoint>{placement.Place({low_x, position}),
                                          placement.Place({high_x, position})};
          }
        } else if (!std::isnan(x) && !std::isnan(y)) {
          shape = Point(placement.Place({x, y}));
        }
        // The row is added even when the position is NaN and the shape stays default, so rows and
        // shapes keep their pairing.
        rows.AddRow({file, edges.GetTexts(1)[row], year,
                     edges.GetDoubles(11)[row], edges.GetDoubles(12)[row]});
        layer.shapes.push_back(std::move(shape));
      }
    } else if (layer.name == "edge_members") {
      const TTable members =
          TRangeTables::Members(file, patches, settings.table);
      for (std::size_t row = 0; row < members.GetNumRows(); ++row) {
        const int64_t year = members.GetIntegers(2)[row];
        if (!kept(year)) continue;
        rows.AddRow({file, members.GetTexts(1)[row], year,
                     members.GetTexts(3)[row], members.GetDoubles(6)[row],
                     members.GetDoubles(7)[row]});
        // Columns 4 and 5 of the members table hold the member patch's map coordinates.
        layer.shapes.push_back(Point(placement.Place(
            {members.GetDoubles(4)[row], members.GetDoubles(5)[row]})));
      }
    } else if (layer.name == "hull") {
      const TTable table = TRangeTables::Years(file, patches, settings.table);
      for (std::size_t row = 0; row < table.GetNumRows(); ++row) {
        const int64_t year = table.GetIntegers(1)[row];
        if (!kept(year)) continue;
        // The hull is recomputed from the patches with a nonzero population that year. The counts
        // and areas come from columns 3, 10, 11 and 12 of the years table.
        const std::vector<TPoint> hull =
            TPointTools::FindConvexHull(TCentroidTools::GetNonzeroPoints(
                patches, static_cast<int32_t>(year)));
        rows.AddRow({file, year, table.GetIntegers(3)[row],
                     table.GetDoubles(10)[row], table.GetDoubles(11)[row],
                     table.GetDoubles(12)[row]});
        layer.shapes.push_back(HullShape(hull, placement));
      }
    } else if (layer.name == "aoo_cells") {
      // Without a resolution the cells of g km have no size on the map.
      if (!known) continue;
      const double side = settings.table.aoo_cell_km;
      for (int32_t year : years) {
        std::vector<TPoint> points =
            TCentroidTools::GetNonzeroPoints(patches, year);
        // Cells and Cell work in km, so map points are scaled by the resolution. For example, a
        // resolution of 0.5 turns (10, 4) into (5, 2).
        for (TPoint& point : points)
          point = TPoint(point.X() * km, point.Y() * km);
        for (const TPoint& corner : TIucnAreas::Cells(points, side)) {
          // One row and one square are added per occupied cell; the row repeats the cell side.
          rows.AddRow({file, year, side});
          layer.shapes.push_back(Cell(corner, side, placement));
        }
      }
    }
  }
  return layers;
}

// Coordinates use the shortest round-trip text. A shape of kind kNone or kAny is written as an
// empty collection.
std::string TRangeLayers::Wkt(const TShape& shape) {
  std::string text;
  const auto coordinates = [&text](const std::vector<TPoint>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (i > 0) text += ", ";
      text += TNumberFormat::Shortest(points[i].X()) + " " +
              TNumberFormat::Shortest(points[i].Y());
    }
  };
  switch (shape.kind) {
    case Kind::kPoint:
      text = "POINT (";
      coordinates(shape.points);
      return text + ")";
    case Kind::kLine:
      text = "LINESTRING (";
      coordinates(shape.points);
      return text + ")";
    case Kind::kPolygon:
      text = "POLYGON ((";
      coordinates(shape.points);
      return text + "))";
    case Kind::kNone:
    case Kind::kAny:
      break;
  }
  return "GEOMETRYCOLLECTION EMPTY";
}

TTable TRangeLayers::WithWkt(const TLayer& layer) {
  // A layer without geometry needs no geometry column, and it has no shapes to read.
  if (layer.geometry == Kind::kNone) return layer.attributes;
  std::vector<TTable::Column> columns = layer.attributes.GetColumns();
  // A design factor column named geometry would clash with the column appended here, so the layer
  // is refused.
  for (const TTable::Column& column : columns) {
    if (column.name == "geometry") {
      throw TError("the layer " + layer.name +
                       " would hold two columns named geometry: a design "
                       "factor may not be named geometry",
                   TError::Kind::kUsage);
    }
  }
  columns.push_back({"geometry", Type::kText});
  TTable table(columns);
  const std::size_t width = layer.attributes.GetNumColumns();
  // Copies each row value by value and appends the WKT of the shape at the same index. This
  // requires as many shapes as rows.
  for (std::size_t row = 0; row < layer.attributes.GetNumRows(); ++row) {
    std::vector<TTable::Value> values;
    values.reserve(width + 1);
    for (std::size_t c = 0; c < width; ++c) {
      values.push_back(layer.attributes.GetValue(c, row));
    }
    values.push_back(Wkt(layer.shapes[row]));
    table.AddRow(values);
  }
  return table;
}
