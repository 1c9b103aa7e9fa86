#ifndef ZELVATRIX_ZVX_TRANGEPLOT_H_
#define ZELVATRIX_ZVX_TRANGEPLOT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "TRangeTables.h"
#include "TSvgPlot.h"
#include "TTable.h"

// The figure of zvx plot: (a) the edges' ordinate per year, north (east)
// up, (b) per year the occupied area (or the AOO, the EOO, the total
// population or the occupied patches); one line per file and edge, or with
// an ensemble per group and edge the median and the 2.5 % to 97.5 % band
// across the group's files. Colour tells the groups apart, or the files
// when there are at most TPalette::kColours of them, or else the series;
// dash tells the edges apart. Values are in km (km²) when every file's
// resolution is known, in map units (map units²) otherwise. Not safe to
// share between threads while files are taken.
class TRangePlot {
 public:
  // The table one file contributes: "file, series, year, value, km,
  // resolution": per edge and reported year the edge centroid's ordinate,
  // and per year the occupied area (series "area"), in map units (map
  // units²) and in km (km²), with the file's resolution, NaN when unknown.
  static TTable Columns();

  // A plot of the edges as `settings` finds them; `ensemble` summarises
  // the files of each group, keeping with `complete_years` only the years
  // in which every file of the group has a value. `groups` names the
  // groups in the order they are drawn and listed (empty: no groups).
  TRangePlot(const TTableSettings& settings, bool ensemble, bool complete_years,
             std::vector<std::string> groups);

  // A row of this series in a file's table says that the file's patches
  // lie on one line; it carries no value.
  static constexpr const char* kOneLine = "patches_on_one_line";

  // What the lower panel draws: "area", "aoo", "eoo", "total" or
  // "occupied" (the series of the rows of Columns() it takes); empty: the
  // area, or the total population when every file's patches lie on one
  // line.
  void SetLowerPanel(const std::string& panel) { panel_ = panel; }
  // The lower panel's series as chosen.
  std::string LowerPanel() const;

  // Adds the values of one file (a Columns() table) belonging to group
  // `group`, an index into the groups given (0 without groups). Files are
  // drawn in the order taken.
  void Take(const TTable& values, std::size_t group);
  // The figure of every file taken, without title, size or metadata but
  // the entries "ordinate", "ordinate_unit", "area_unit" (the lower
  // panel's unit), "panel" and "panel_reason".
  TSvgFigure Figure() const;

  // The folder all `files` share ("" for fewer than two), to be said once
  // in a legend.
  static std::string CommonFolder(const std::vector<std::string>& files);

 private:
  struct File {
    std::string name;
    std::size_t group;
    TTable values;
  };
  // The unit of the values drawn: whether km, and the ordinate's sign.
  struct Units {
    bool km = false;
    double sign = 1.0;
  };

  Units UnitsOf() const;
  // The value drawn for `row` of `values`.
  double Drawn(const TTable& values, std::size_t row, const Units& units) const;
  std::size_t EdgeIndex(const std::string& series) const;
  std::string SeriesColour(const std::string& series) const;
  void PerFile(const Units& units, TSvgFigure* figure) const;
  void Summary(const Units& units, TSvgFigure* figure) const;
  void EdgeLegend(TSvgFigure* figure) const;

  const TTableSettings settings_;
  const bool ensemble_;
  const bool complete_years_;
  const std::vector<std::string> groups_;
  std::vector<std::size_t> group_sizes_;
  std::vector<std::string> edges_;  // in the order first met
  std::string panel_;
  bool all_on_one_line_ = true;
  std::vector<File> files_;
};

#endif  // ZELVATRIX_ZVX_TRANGEPLOT_H_
