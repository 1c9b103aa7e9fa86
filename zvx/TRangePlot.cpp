/*
 * Gathers the rows that each file of a run contributes and turns them into a two-panel figure: the
 * edges' ordinate per year above, and one area-like quantity per year below. Take keeps a file's
 * drawable rows and, across all files, records the edge series in the order first met, how many
 * files each group has, and whether every file reported its patches on one line. Figure then
 * settles the units and the lower panel, titles the panels and writes the metadata. It hands the
 * drawing to PerFile, one line per file and series, or to Summary, a median line and a band per
 * group and series. Every file must be taken before Figure, since edges_ fixes each edge's dash
 * and colour.
 */
#include "TRangePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "TEnsembleSummary.h"
#include "TEnsembleValues.h"
#include "TNumberFormat.h"
#include "TPalette.h"

namespace {

// Column indices of a Columns() table; column 0 is the file name.
constexpr std::size_t kSeries = 1;
constexpr std::size_t kYear = 2;
constexpr std::size_t kValue = 3;
constexpr std::size_t kKm = 4;
constexpr std::size_t kResolution = 5;

// The series of the lower panel, one per quantity it can show, with the
// legend's name and the panel's title.
struct Lower {
  const char* series;
  const char* name;
  const char* title;
};
// Every series a lower panel can show; LowerOf searches this table, so IsArea is true for any of
// them, not only "area", and false for edges and kOneLine.
constexpr Lower kLowers[] = {
    {"area", "occupied area", "area"},
    {"aoo", "area of occupancy", "AOO"},
    {"eoo", "extent of occurrence", "EOO"},
    {"total", "total population", "total population (individuals)"},
    {"occupied", "occupied patches", "occupied patches (number)"},
};

const Lower* LowerOf(const std::string& series) {
  for (const Lower& lower : kLowers) {
    if (series == lower.series) return &lower;
  }
  return nullptr;
}

bool IsArea(const std::string& series) { return LowerOf(series) != nullptr; }

// The legend's name of a series.
std::string SeriesName(const std::string& series) {
  const Lower* lower = LowerOf(series);
  // An edge series "s" is named "s edge" in the legend.
  return lower != nullptr ? std::string(lower->name) : series + " edge";
}

}  // namespace

TTable TRangePlot::Columns() {
  using Type = TTable::Type;
  return TTable({{"file", Type::kText},
                 {"series", Type::kText},
                 {"year", Type::kInteger},
                 {"value", Type::kDouble},
                 {"km", Type::kDouble},
                 {"resolution", Type::kDouble}});
}

// group_sizes_ always has at least one slot, so that files taken without groups are counted in
// slot 0.
TRangePlot::TRangePlot(const TTableSettings& settings, bool ensemble,
                       bool complete_years, std::vector<std::string> groups)
    : settings_(settings),
      ensemble_(ensemble),
      complete_years_(complete_years),
      groups_(std::move(groups)),
      group_sizes_(std::max<std::size_t>(groups_.size(), 1), 0) {}

void TRangePlot::Take(const TTable& values, std::size_t group) {
  const auto& series = values.GetTexts(kSeries);
  // A single file without a kOneLine row clears all_on_one_line_ for good; later files cannot set
  // it back.
  bool one_line = false;
  for (std::size_t row = 0; row < values.GetNumRows(); ++row) {
    one_line = one_line || series[row] == kOneLine;
  }
  if (!one_line) all_on_one_line_ = false;
  for (std::size_t row = 0; row < values.GetNumRows(); ++row) {
    if (series[row] == kOneLine) continue;
    // Every series that is neither a lower-panel quantity nor kOneLine is an edge, kept once in
    // first-met order across files; its index later picks its dash, and index 0 alone gets the
    // first edge colour.
    if (IsArea(series[row]) ||
        std::find(edges_.begin(), edges_.end(), series[row]) != edges_.end()) {
      continue;
    }
    edges_.push_back(series[row]);
  }
  // An index past the last slot counts in the last group, so groups_[group] used later stays
  // within the groups given.
  group = std::min(group, group_sizes_.size() - 1);
  ++group_sizes_[group];
  // Only the rows drawn: the lower panel's chosen quantity and the edges.
  TTable kept = Columns();
  for (std::size_t row = 0; row < values.GetNumRows(); ++row) {
    if (series[row] == kOneLine) continue;
    kept.AddRow({values.GetTexts(0)[row], series[row],
                 values.GetIntegers(kYear)[row], values.GetDoubles(kValue)[row],
                 values.GetDoubles(kKm)[row],
                 values.GetDoubles(kResolution)[row]});
  }
  // The file is named by its first row; a table without rows gives an empty name.
  files_.push_back(
      {values.GetNumRows() > 0 ? values.GetTexts(0)[0] : "", group, kept});
}

std::string TRangePlot::LowerPanel() const {
  if (!panel_.empty()) return panel_;
  // An explicit panel wins; otherwise "total" only when at least one file was taken and all of
  // them lay on one line.
  return !files_.empty() && all_on_one_line_ ? "total" : "area";
}

TRangePlot::Units TRangePlot::UnitsOf() const {
  Units units;
  // Kilometres only when every file has them: one axis cannot mix units.
  units.km = !files_.empty();
  for (const File& file : files_) {
    const auto& resolutions = file.values.GetDoubles(kResolution);
    for (double resolution : resolutions) {
      units.km = units.km && !std::isnan(resolution);
    }
  }
  // On a map whose y grows southwards the northing is -y: north stays up.
  if (settings_.y_down && settings_.run.axis != 'X') units.sign = -1.0;
  return units;
}

double TRangePlot::Drawn(const TTable& values, std::size_t row,
                         const Units& units) const {
  const double value = values.GetDoubles(units.km ? kKm : kValue)[row];
  // Lower-panel quantities are never negated; only edge ordinates take the sign.
  if (IsArea(values.GetTexts(kSeries)[row])) return value;
  return units.sign * value;
}

std::size_t TRangePlot::EdgeIndex(const std::string& series) const {
  const auto at = std::find(edges_.begin(), edges_.end(), series);
  // A series not among the edges gets index 0, as the first edge does.
  return at == edges_.end() ? 0 : static_cast<std::size_t>(at - edges_.begin());
}

std::string TRangePlot::SeriesColour(const std::string& series) const {
  if (IsArea(series)) return TPalette::kArea;
  return EdgeIndex(series) == 0 ? TPalette::kFirstEdge : TPalette::kSecondEdge;
}

void TRangePlot::EdgeLegend(TSvgFigure* figure) const {
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    figure->legend.push_back(
        {{{TPalette::kInk, TPalette::Dash(i), false}}, SeriesName(edges_[i])});
  }
}

std::string TRangePlot::CommonFolder(const std::vector<std::string>& files) {
  if (files.size() < 2) return "";
  // Starts from the first file's folder, e.g. "a/b/" for "a/b/x.csv"; a first file without a slash
  // gives "" at once.
  std::string folder = files[0].substr(0, files[0].rfind('/') + 1);
  for (const std::string& file : files) {
    // Drops the trailing slash and cuts back to the previous one: with "a/c/y.csv", "a/b/" becomes
    // "a/b" and then "a/", which matches; with no slash left the folder becomes "" and the loop
    // stops.
    while (!folder.empty() && file.compare(0, folder.size(), folder) != 0) {
      folder.pop_back();
      folder.erase(folder.rfind('/') + 1);
    }
  }
  return folder;
}

void TRangePlot::PerFile(const Units& units, TSvgFigure* figure) const {
  const std::string lower = LowerPanel();
  const std::size_t count = files_.size();
  const bool by_group = !groups_.empty();
  // Colour per file only without groups and with no more files than the palette has colours.
  const bool by_file = !by_group && count <= TPalette::kColours;
  // Beyond eight files colour tells only the series apart, and the lines
  // are translucent, so that where many files agree the picture is darker.
  const double opacity =
      by_group || by_file
          ? 1.0
          : std::min(0.6, std::max(0.15, 6.0 / static_cast<double>(count)));
  // Opacity example: 20 files give 6/20 = 0.3; 9 files give 0.667, capped at 0.6; 100 files give
  // 0.06, raised to 0.15.
  for (std::size_t i = 0; i < count; ++i) {
    const TTable& values = files_[i].values;
    const auto& series = values.GetTexts(kSeries);
    const auto& years = values.GetIntegers(kYear);
    std::vector<TSvgLine> lines;
    for (std::size_t row = 0; row < values.GetNumRows(); ++row) {
      // Lower-panel quantities other than the one chosen are skipped.
      if (IsArea(series[row]) && series[row] != lower) continue;
      // A new line starts whenever the series changes from the previous row, so rows of one series
      // must be consecutive to form one line.
      if (lines.empty() || lines.back().series != series[row]) {
        TSvgLine line;
        line.series = series[row];
        line.file = files_[i].name;
        if (by_group) line.group = groups_[files_[i].group];
        line.colour = by_group  ? TPalette::Colour(files_[i].group)
                      : by_file ? TPalette::Colour(i)
                                : SeriesColour(series[row]);
        line.dash =
            IsArea(series[row]) ? "" : TPalette::Dash(EdgeIndex(series[row]));
        line.width = by_group || by_file ? 1.0 : 0.75;
        line.opacity = opacity;
        lines.push_back(line);
      }
      lines.back().years.push_back(years[row]);
      lines.back().values.push_back(Drawn(values, row, units));
    }
    for (TSvgLine& line : lines) {
      // Panel 1 holds the lower quantity, panel 0 the edges.
      figure->panels[IsArea(line.series) ? 1 : 0].lines.push_back(
          std::move(line));
    }
  }
  // The last file drawn first, so that the first files stay on top.
  for (TSvgPanel& panel : figure->panels) {
    std::reverse(panel.lines.begin(), panel.lines.end());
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
    EdgeLegend(figure);
    return;
  }
  if (by_file) {
    std::vector<std::string> names;
    for (const File& file : files_) names.push_back(file.name);
    const std::string folder = CommonFolder(names);
    // The shared folder is said once and stripped from each file's entry.
    if (!folder.empty()) figure->legend.push_back({{}, "in " + folder});
    for (std::size_t i = 0; i < count; ++i) {
      figure->legend.push_back({{{TPalette::Colour(i), "", false}},
                                files_[i].name.substr(folder.size()),
                                true});
    }
    EdgeLegend(figure);
    return;
  }
  // Colour marks the series here, so the legend lists each edge, then the lower quantity, then the
  // file count.
  std::vector<std::string> legend_series = edges_;
  legend_series.push_back(lower);
  for (const std::string& s : legend_series) {
    figure->legend.push_back(
        {{{SeriesColour(s), IsArea(s) ? "" : TPalette::Dash(EdgeIndex(s)),
           false}},
         SeriesName(s)});
  }
  figure->legend.push_back(
      {{}, TNumberFormat::Integer(static_cast<int64_t>(count)) + " files"});
}

void TRangePlot::Summary(const Units& units, TSvgFigure* figure) const {
  const std::string lower = LowerPanel();
  const bool by_group = !groups_.empty();
  // fewest stays -1 until some kept year has values, which the legend reports as no values.
  int64_t fewest = -1;
  int64_t most = 0;
  // Without groups there is only slot 0, which holds every file.
  for (std::size_t g = 0; g < group_sizes_.size(); ++g) {
    TEnsembleSummary summary;
    for (const File& file : files_) {
      if (file.group != g) continue;
      const auto& series = file.values.GetTexts(kSeries);
      const auto& years = file.values.GetIntegers(kYear);
      for (std::size_t row = 0; row < file.values.GetNumRows(); ++row) {
        if (IsArea(series[row]) && series[row] != lower) continue;
        summary.Add(series[row], static_cast<int32_t>(years[row]),
                    Drawn(file.values, row, units));
      }
    }
    std::vector<TSvgBand> bands;
    std::vector<TSvgLine> medians;
    const int64_t size = static_cast<int64_t>(group_sizes_[g]);
    for (const TEnsembleSummary::Row& row : summary.Rows()) {
      // A new band and median line start when the summary's series changes, so its rows are
      // expected grouped by series.
      if (bands.empty() || bands.back().series != row.series) {
        const std::string colour =
            by_group ? TPalette::Colour(g) : SeriesColour(row.series);
        TSvgBand band;
        band.series = row.series;
        band.colour = colour;
        TSvgLine line;
        line.series = row.series;
        line.colour = colour;
        line.dash =
            IsArea(row.series) ? "" : TPalette::Dash(EdgeIndex(row.series));
        line.width = 1.5;
        if (by_group) band.group = line.group = groups_[g];
        bands.push_back(band);
        medians.push_back(line);
      }
      // A year some file of the group lacks is a gap with
      // --complete-years, so that the band never jumps because a file
      // ended.
      const bool kept = !complete_years_ || row.spread.n == size;
      const double nan = std::nan("");
      bands.back().years.push_back(row.year);
      bands.back().lower.push_back(kept ? row.spread.lower : nan);
      bands.back().upper.push_back(kept ? row.spread.upper : nan);
      medians.back().years.push_back(row.year);
      medians.back().values.push_back(kept ? row.spread.median : nan);
      if (kept && row.spread.n > 0) {
        // fewest and most run over all groups and kept years; counts of 3 and 5 give "n = 3 to 5
        // files per year".
        fewest = fewest < 0 ? row.spread.n : std::min(fewest, row.spread.n);
        most = std::max(most, row.spread.n);
      }
    }
    for (std::size_t i = 0; i < bands.size(); ++i) {
      const std::size_t panel = IsArea(bands[i].series) ? 1 : 0;
      if (!by_group) {
        figure->legend.push_back({{{bands[i].colour, "", true},
                                   {medians[i].colour, medians[i].dash, false}},
                                  SeriesName(bands[i].series)});
      }
      figure->panels[panel].bands.push_back(std::move(bands[i]));
      figure->panels[panel].lines.push_back(std::move(medians[i]));
    }
    if (by_group) {
      figure->legend.push_back(
          {{{TPalette::Colour(g), "", true}, {TPalette::Colour(g), "", false}},
           groups_[g],
           true,
           " (n = " + TNumberFormat::Integer(size) + ")"});
    }
  }
  // Group entries carry the colours, so the edges' dashes are explained separately.
  if (by_group) EdgeLegend(figure);
  std::string across =
      "n = " + TNumberFormat::Integer(most) + " files per year";
  if (fewest >= 0 && fewest != most) {
    across = "n = " + TNumberFormat::Integer(fewest) + " to " +
             TNumberFormat::Integer(most) + " files per year";
  }
  if (!by_group) {
    figure->legend.push_back({{}, fewest < 0 ? "no file has values" : across});
  }
  figure->legend.push_back({{}, "line: median"});
  figure->legend.push_back({{}, "band: 2.5\u201397.5 %"});
}

TSvgFigure TRangePlot::Figure() const {
  const Units units = UnitsOf();
  TSvgFigure figure;
  const bool on_x = settings_.run.axis == 'X';
  // In km the axis is a distance from the map's origin towards the east
  // or north; in map units it is x or y, unless y was turned into the
  // northing -y.
  const std::string ordinate = units.km || units.sign < 0.0
                                   ? (on_x ? "easting" : "northing")
                                   : (on_x ? "x" : "y");
  const std::string unit = units.km ? "km" : "map units";
  const std::string lower = LowerPanel();
  // total and occupied are counts; AOO and EOO are always km²; the occupied area is km² only when
  // the values are in km.
  const std::string area_unit = lower == "total"      ? "individuals"
                                : lower == "occupied" ? "patches"
                                : units.km || lower != "area"
                                    ? "km\u00b2"
                                    : "map units\u00b2";
  figure.panels.resize(2);
  figure.panels[0].name = "edges";
  figure.panels[0].title = ordinate + " (" + unit + ")";
  figure.panels[0].unit = unit;
  figure.panels[1].name = lower;
  const Lower* shown = LowerOf(lower);
  // The total and occupied titles already name their unit, so only the area quantities get one
  // appended.
  figure.panels[1].title =
      lower == "total" || lower == "occupied"
          ? std::string(shown->title)
          : std::string(shown->title) + " (" + area_unit + ")";
  figure.panels[1].unit = area_unit;
  figure.metadata.push_back({"ordinate", ordinate, false});
  figure.metadata.push_back({"ordinate_unit", unit, false});
  figure.metadata.push_back({"area_unit", area_unit, false});
  // The lower panel's quantity, and whether it was chosen because every
  // file's patches lie on one line (where the polygon has no area).
  figure.metadata.push_back({"panel", lower, false});
  // "the patches lie on one line" is reported only when the panel was not given and LowerPanel
  // fell back to "total".
  figure.metadata.push_back({"panel_reason",
                             !panel_.empty()    ? "--panel"
                             : lower == "total" ? "the patches lie on one line"
                                                : "default",
                             false});
  if (!groups_.empty()) figure.legend_title = "Groups";
  figure.legend_noun = groups_.empty() ? "file" : "group";
  // An ensemble draws medians and bands per group; otherwise every file is drawn as its own lines.
  if (ensemble_) {
    Summary(units, &figure);
  } else {
    PerFile(units, &figure);
  }
  return figure;
}
