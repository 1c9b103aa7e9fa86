#ifndef ZELVATRIX_ZVX_TREDLISTPLOT_H_
#define ZELVATRIX_ZVX_TREDLISTPLOT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TSvgPlot.h"
#include "TTable.h"

// One bar of the Red List picture: a group of files, how many there are,
// and the share of them in each category, in TRedlistPlot's order.
struct TRedlistBar {
  std::string name;
  // The group's values in the design's columns, whose joining by ", " is
  // `name`; empty when the files are not grouped.
  std::vector<std::string> key;
  int64_t n = 0;
  // NaN when the group has no file.
  std::array<double, 5> shares = {};
  // The median category and the plausible range, "NA" when none.
  std::string median = "NA";
  std::string lower = "NA";
  std::string upper = "NA";
};

// What the picture shows: its page, its bars from the top down, and the
// title of the group axis (the --group-by columns; none when empty).
struct TRedlistFigure {
  double width_mm = 170.0;
  double height_mm = 120.0;  // within the sizes TFigureLayout accepts
  std::string title;         // drawn above the bars only when not empty
  std::string group_title;
  std::vector<TRedlistBar> bars;
  std::vector<TSvgMeta> metadata;
};

// The picture of zvx plot --redlist: one horizontal bar per group, the
// shares of its files in each Red List category stacked from 0 at the left
// to 1, threatened categories first (CR, EN, VU, then LC/NT and NA), in
// the colours the IUCN uses; the group's name left of its bar (wrapped or
// shortened as TGroupLabel says when it is long) and its
// number of files, "n = 8", right of it, outside the data area. Every text
// is placed in a box measured from the font, as TFigureLayout places
// those of the other pictures: no two overlap and none leaves the page or
// lies on the data area. When the page is too low for every group's name,
// the names (and their n) are written for every 2nd, 5th, ... bar, the
// bars all drawn. Each bar is a group element with data-group, data-key
// (the group's values as a JSON array, which tells apart groups whose
// names are alike), data-n, data-median, data-lower and data-upper; each
// part a rect with
// data-category, data-share, data-from and data-to (the shares as
// shortest text, "NA" when unknown), so that a script can check the
// picture against zvx redlist --ensemble. All operations are static and
// safe to call from several threads at once.
class TRedlistPlot {
 public:
  TRedlistPlot() = delete;

  // The categories in the order the bars stack them.
  static constexpr std::size_t kCategories = 5;
  static const char* Category(std::size_t index);
  // The fill of category `index`: CR red, EN orange, VU yellow, LC/NT
  // green and NA grey.
  static const char* Colour(std::size_t index);

  // The bar of the group of values `key` (none: every file, named "all
  // files") from the one row of `shares`, a table as TRedlistShares::Table
  // gives it.
  static TRedlistBar Bar(const std::vector<std::string>& key,
                         const TTable& shares);
  // The page height in mm that gives `figure`'s bars room for their names
  // at its width, within TFigureLayout's sizes and at most kMaxDefaultMm.
  static double DefaultHeightMm(const TRedlistFigure& figure);
  static constexpr double kMaxDefaultMm = 225.0;
  // The whole SVG document of `figure`, its metadata as one JSON object.
  static std::string Render(const TRedlistFigure& figure);
};

#endif  // ZELVATRIX_ZVX_TREDLISTPLOT_H_
