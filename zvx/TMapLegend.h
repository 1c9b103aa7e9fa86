#ifndef ZELVATRIX_ZVX_TMAPLEGEND_H_
#define ZELVATRIX_ZVX_TMAPLEGEND_H_

#include <functional>
#include <string>
#include <vector>

#include "TSvgMap.h"

// One entry of a map's legend: its size in pt and what draws it with its
// left end at x and its middle at y.
struct TMapLegendItem {
  double width;
  double height;
  std::function<std::string(double x, double y)> draw;
};

// The legend under a map's panels: the edges' colours, the other patches,
// the edge marks, the polygon, the circles' sizes, the north arrow when
// asked for, and the scale bar; entries flow into rows across the page.
// All operations are static and safe to call from several threads at once.
class TMapLegend {
 public:
  TMapLegend() = delete;

  static constexpr double kFont = 7.0;
  static constexpr double kRow = 11.0;

  // The length a panel's scale bar stands for.
  struct Scale {
    double frame_width = 0.0;      // a panel's frame, in pt
    double units_per_point = 1.0;  // map units per pt on the page
  };

  // The entries of `figure`'s legend, circles sized as the panels' (the
  // population `largest` drawn with radius `radius` pt). The scale bar's
  // entry takes the same room whatever length it shows, so that rows laid
  // out before the panels are fitted stay as laid.
  static std::vector<TMapLegendItem> Items(const TMapFigure& figure,
                                           double largest, double radius,
                                           const Scale& scale);
  // The entries in rows no wider than `width` pt, and the rows' height.
  static std::vector<std::vector<const TMapLegendItem*>> Rows(
      const std::vector<TMapLegendItem>& items, double width);
  static double Height(
      const std::vector<std::vector<const TMapLegendItem*>>& rows);
};

#endif  // ZELVATRIX_ZVX_TMAPLEGEND_H_
