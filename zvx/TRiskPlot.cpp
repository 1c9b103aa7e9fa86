/*
 * Builds the risk-curve picture from many files. Analyse loads one file and keeps only its
 * kIntervalCurve rows, plus one kThresholdRow that carries the quasi-extinction threshold. Take
 * then feeds each such table, with a group index, either into that group's TCurveGrid (ensemble)
 * or into files_ (per file), and collects distinct thresholds. Figure, called after every Take,
 * draws either each file's step line (PerFile) or each group's median and band (Summary), then the
 * threshold markers and their legend row.
 */
#include "TRiskPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "TMPResults.h"
#include "TNumberFormat.h"
#include "TPalette.h"
#include "TRangePlot.h"
#include "TRiskTables.h"

TTable TRiskPlot::Analyse(const std::string& file) {
  const TViability results = TMPResults::Load(file);
  const TTable curves = TRiskTables::Curves(file, results);
  TTable values = TRiskTables::CurvesColumns();
  const auto& names = curves.GetTexts(1);
  for (std::size_t row = 0; row < curves.GetNumRows(); ++row) {
    if (names[row] != kIntervalCurve) continue;
    values.AddRow({file, names[row], curves.GetDoubles(2)[row],
                   curves.GetDoubles(3)[row]});
  }
  // The threshold sits in the abundance column with a NaN value, so Take can tell it apart by its
  // name alone.
  values.AddRow({file, kThresholdRow, results.quasi_threshold, std::nan("")});
  return values;
}

// At least one grid exists, so ungrouped input always goes to slot 0; group_sizes_ has one counter
// per grid.
TRiskPlot::TRiskPlot(bool ensemble, std::vector<std::string> groups)
    : ensemble_(ensemble),
      groups_(std::move(groups)),
      grids_(std::max<std::size_t>(groups_.size(), 1)),
      group_sizes_(grids_.size(), 0) {}

void TRiskPlot::Take(const TTable& values, std::size_t group) {
  // An index past the last group is clamped; e.g. with groups {a, b}, index 5 becomes 1, and with
  // no groups every index becomes 0.
  group = std::min(group, grids_.size() - 1);
  ++group_sizes_[group];
  TTable curve = TRiskTables::CurvesColumns();
  const auto& names = values.GetTexts(1);
  for (std::size_t row = 0; row < values.GetNumRows(); ++row) {
    const double abundance = values.GetDoubles(2)[row];
    // Threshold rows never enter the curve table, so grids and lines see only curve points.
    if (names[row] == kThresholdRow) {
      AddThreshold(abundance);
      continue;
    }
    curve.AddRow({values.GetTexts(0)[row], names[row], abundance,
                  values.GetDoubles(3)[row]});
  }
  ++analysed_;
  if (ensemble_) {
    grids_[group].Add(curve);
  } else {
    // The file name comes from the first row's column 0; an empty table is kept under "".
    files_.push_back(
        {values.GetNumRows() > 0 ? values.GetTexts(0)[0] : "", group, curve});
  }
}

// This is an exact-equality linear search, so a threshold shared by many files gives one marker,
// in first-seen order.
void TRiskPlot::AddThreshold(double threshold) {
  if (std::find(thresholds_.begin(), thresholds_.end(), threshold) ==
      thresholds_.end()) {
    thresholds_.push_back(threshold);
  }
}

// There are three colourings. With groups, a line is coloured by its group index. Without groups
// and with at most TPalette::kColours files, each file gets its own colour and legend row.
// Otherwise all lines share one translucent colour.
void TRiskPlot::PerFile(TSvgFigure* figure) const {
  const std::size_t count = files_.size();
  const bool by_group = !groups_.empty();
  const bool by_file = !by_group && count <= TPalette::kColours;
  std::vector<std::string> names;
  for (const File& file : files_) names.push_back(file.name);
  const std::string folder = TRangePlot::CommonFolder(names);
  // The common folder is stated once, and each file's legend text drops its first folder.size()
  // characters.
  if (by_file && !folder.empty()) {
    figure->legend.push_back({{}, "in " + folder});
  }
  std::vector<TSvgLine>& lines = figure->panels[0].lines;
  for (std::size_t i = 0; i < count; ++i) {
    TSvgLine line;
    line.series = kIntervalCurve;
    line.file = files_[i].name;
    // Beyond eight files one translucent colour: where many curves agree
    // the picture is darker.
    line.colour = by_group  ? TPalette::Colour(files_[i].group)
                  : by_file ? TPalette::Colour(i)
                            : TPalette::kFirstEdge;
    if (by_group) line.group = groups_[files_[i].group];
    // Beyond the palette, opacity is 6/count bounded to [0.15, 0.6]; e.g. 20 files give 0.3, and
    // 100 files give 0.06, raised to 0.15.
    line.opacity =
        by_file || by_group
            ? 1.0
            : std::min(0.6, std::max(0.15, 6.0 / static_cast<double>(count)));
    line.width = by_file || by_group ? 1.0 : 0.75;
    line.steps = true;
    line.at = files_[i].values.GetDoubles(2);
    line.values = files_[i].values.GetDoubles(3);
    lines.push_back(std::move(line));
    if (by_file) {
      figure->legend.push_back({{{lines.back().colour, "", false}},
                                files_[i].name.substr(folder.size()),
                                true});
    }
  }
  if (by_group) {
    for (std::size_t g = 0; g < groups_.size(); ++g) {
      figure->legend.push_back(
          {{{TPalette::Colour(g), "", false}},
           groups_[g],
           true,
           " (n = " +
               TNumberFormat::Integer(static_cast<int64_t>(group_sizes_[g])) +
               ")"});
    }
  } else if (!by_file) {
    figure->legend.push_back(
        {{{TPalette::kFirstEdge, "", false}},
         TNumberFormat::Integer(static_cast<int64_t>(count)) + " files"});
  }
  // The last file drawn first, so that the first files stay on top.
  std::reverse(lines.begin(), lines.end());
}

// Each grid becomes, per curve name, a band from each grid point's lower and upper spread and a
// median line through the same points. spreads is read by the grid's index, so both vectors must
// be of equal length.
void TRiskPlot::Summary(TSvgFigure* figure) const {
  const bool by_group = !groups_.empty();
  for (std::size_t g = 0; g < grids_.size(); ++g) {
    const TCurveGrid& grid_of = grids_[g];
    const std::string colour =
        by_group ? TPalette::Colour(g) : TPalette::kFirstEdge;
    for (const std::string& name : grid_of.Names()) {
      const std::vector<double> grid = grid_of.Grid(name);
      const std::vector<TSpread> spreads = grid_of.Spreads(name);
      TSvgBand band;
      band.series = name;
      band.colour = colour;
      band.steps = true;
      TSvgLine median;
      median.series = name;
      median.colour = colour;
      median.width = 1.5;
      median.steps = true;
      if (by_group) band.group = median.group = groups_[g];
      for (std::size_t k = 0; k < grid.size(); ++k) {
        band.at.push_back(grid[k]);
        band.lower.push_back(spreads[k].lower);
        band.upper.push_back(spreads[k].upper);
        median.at.push_back(grid[k]);
        median.values.push_back(spreads[k].median);
      }
      figure->panels[0].bands.push_back(std::move(band));
      figure->panels[0].lines.push_back(std::move(median));
    }
    // The group's legend row shows both a band key and a line key, with the number of tables taken
    // for that group.
    if (by_group) {
      figure->legend.push_back(
          {{{colour, "", true}, {colour, "", false}},
           groups_[g],
           true,
           " (n = " +
               TNumberFormat::Integer(static_cast<int64_t>(group_sizes_[g])) +
               ")"});
    }
  }
  // Few rows, so that the key stays whole on a column's width.
  if (!by_group) {
    figure->legend.push_back(
        {{{TPalette::kFirstEdge, "", true}, {TPalette::kFirstEdge, "", false}},
         "median, band 2.5\u201397.5 %"});
    figure->legend.push_back(
        {{},
         "across n = " +
             TNumberFormat::Integer(static_cast<int64_t>(analysed_)) +
             (analysed_ == 1 ? " file" : " files")});
  } else {
    figure->legend.push_back({{}, "line: median"});
    figure->legend.push_back({{}, "band: 2.5\u201397.5 %"});
  }
  // kSteps intervals give kSteps + 1 grid points.
  figure->legend.push_back({{},
                            TNumberFormat::Integer(TCurveGrid::kSteps + 1) +
                                " points, 0 to the largest minimum"});
}

// Panel and axis settings are fixed first; the mode then fills lines, bands and legend. Markers
// and the threshold legend row are added last in either mode.
TSvgFigure TRiskPlot::Figure() const {
  TSvgFigure figure;
  figure.year_title = "abundance (individuals)";
  figure.quantity_abscissa = true;
  figure.abscissa_include_zero = true;
  figure.panels.resize(1);
  figure.panels[0].name = "risk";
  figure.panels[0].title = "P(minimum \u2264 abundance)";
  figure.panels[0].include_zero = true;
  figure.panels[0].unit = "probability";
  figure.legend_noun = groups_.empty() ? "file" : "group";
  if (ensemble_) {
    Summary(&figure);
  } else {
    PerFile(&figure);
  }
  // Thresholds in black: every Okabe-Ito colour may be a file's.
  for (double threshold : thresholds_) {
    // The label says the value; the legend's key row what it is.
    figure.markers.push_back(
        {threshold, TNumberFormat::Shortest(threshold), TPalette::kInk});
  }
  if (!thresholds_.empty()) {
    // One dashed key row covers every threshold marker, with the wording made plural when there is
    // more than one.
    figure.legend.push_back({{{TPalette::kInk, "3 2", false}},
                             thresholds_.size() == 1
                                 ? "quasi-extinction threshold"
                                 : "quasi-extinction thresholds"});
  }
  return figure;
}
