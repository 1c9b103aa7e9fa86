#ifndef ZELVATRIX_ZVX_TSVGMAP_H_
#define ZELVATRIX_ZVX_TSVGMAP_H_

#include <cstdint>
#include <string>
#include <vector>

// A patch of the landscape: its name and position in map units.
struct TMapPatch {
  std::string name;
  double x = 0.0;
  double y = 0.0;
};

// An edge subpopulation: its name ("north"), colour ("#rrggbb") and its
// position in every year of the span (NaN where there is none). With the
// quantile rule only the coordinate along the axis is a number.
struct TMapEdge {
  std::string name;
  std::string colour;
  std::vector<int64_t> years;
  std::vector<double> x;
  std::vector<double> y;
};

// One panel: a calendar year, every patch's population that year (in the
// order of TMapFigure::patches) and, per patch, the edges it belongs to
// (indices into TMapFigure::edges), and the minimum convex polygon of the
// occupied patches as a closed vertex list.
struct TMapPanel {
  int64_t year = 0;
  std::vector<double> populations;
  std::vector<std::vector<std::size_t>> members;
  std::vector<double> hull_x;
  std::vector<double> hull_y;
};

struct TMapFigure {
  // The page in millimetres; a height of 0 follows from the landscape and
  // the panels' columns, at most a journal's page (225 mm).
  double width_mm = 170.0;
  double height_mm = 0.0;
  // The file's y grows southwards: drawn turned so that north is up.
  bool y_down = false;
  // The edges' axis, 'X' or 'Y', and whether their position is a quantile
  // (a line across the landscape) rather than a centroid (a point).
  char axis = 'Y';
  bool quantile = false;
  // Kilometres per map unit when known; the scale bar is in map units
  // otherwise.
  bool resolution_known = false;
  double resolution = 1.0;
  // An arrow pointing north in the legend.
  bool north_arrow = false;
  // What the picture was drawn from, for its <desc>.
  std::string description;
  std::vector<TMapPatch> patches;
  std::vector<TMapEdge> edges;
  std::vector<TMapPanel> panels;
};

// Draws a map figure as standalone SVG 1.1 in millimetres (`width="170mm"`,
// a viewBox in points, so that font sizes and line widths read as points):
// one panel per year on one shared scale, equal on x and y, north up, the
// panels in as many columns as keep the page within its height, the axes
// titled and ticked in the scale bar's unit (km when the resolution is
// known). Each
// patch is a circle with data-patch (its name) and data-population; an
// occupied one has an area proportional to its population, its radius
// sqrt(population / largest) times a fixed radius, and members of an edge
// carry data-member (the edges' names, space-separated) and are filled in
// the edge's colour. Every number written is finite. Static and safe to call
// from several threads at once.
class TSvgMap {
 public:
  TSvgMap() = delete;

  // The whole SVG document. Requires finite patch positions and finite,
  // non-negative populations, at least one patch and one panel. Throws
  // TError of kind kUsage when --height-mm leaves no room for the panels.
  static std::string Render(const TMapFigure& figure);
  // The largest of 1, 2 and 5 times a power of ten at or below `value`
  // (finite, above 0), for legend sizes and scale bars; `value` itself
  // below the smallest such double.
  static double RoundDown(double value);
};

#endif  // ZELVATRIX_ZVX_TSVGMAP_H_
