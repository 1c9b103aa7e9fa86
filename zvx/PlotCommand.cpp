// zvx plot: the edges' ordinates and the occupied area per year as one SVG
// picture, one line per file and edge, or with --ensemble the median and
// the 2.5 % to 97.5 % band across the files. With --risk, the interval-risk
// curves of the viability results instead, with the quasi-extinction
// thresholds marked.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "Commands.h"
#include "TCurveGrid.h"
#include "TEnsembleSummary.h"
#include "TEnsembleValues.h"
#include "TError.h"
#include "TFigureFile.h"
#include "TMPResults.h"
#include "TNumberFormat.h"
#include "TRangeTables.h"
#include "TRiskTables.h"
#include "TSvgPlot.h"

namespace {

// The Okabe-Ito colours that stay apart for colour-blind readers; the two
// edges also differ in lightness and dash, so that they read in greyscale.
const char* const kFirstEdgeColour = "#0072B2";   // blue
const char* const kSecondEdgeColour = "#D55E00";  // vermillion
const char* const kAreaColour = "#009E73";        // bluish green

// Files listed one by one in the legend; the rest are counted.
constexpr std::size_t kLegendFiles = 14;
// Characters of a file name in the legend.
constexpr std::size_t kLegendNameLength = 34;

struct FileValues {
  std::string file;
  TTable values;
};

// The ordinates of a file, then its area in the same years, so that both
// panels cover the years the edges report.
TTable Analyse(TCommandContext& context, const std::string& file,
               const TTableSettings& settings) {
  const auto patches =
      TEnsembleCommand::Prepare(context, file, TRangeTables::Use::kEdges);
  TTable values = TEnsembleValues::Ordinates(file, *patches, settings);
  const auto& years = values.GetIntegers(2);
  const std::set<int64_t> reported(years.begin(), years.end());
  const TTable areas = TEnsembleValues::Areas(file, *patches, settings,
                                              /*map_units_if_unknown=*/true);
  const auto& area_years = areas.GetIntegers(2);
  const auto& area_values = areas.GetDoubles(3);
  const auto& resolutions = areas.GetDoubles(4);
  for (std::size_t row = 0; row < areas.GetNumRows(); ++row) {
    if (reported.count(area_years[row]) == 0) continue;
    values.AddRow({file, TEnsembleValues::kArea, area_years[row],
                   area_values[row], resolutions[row]});
  }
  return values;
}

std::string SmoothingText(const TRunSettings& run) {
  const std::string window = TNumberFormat::Integer(run.window);
  switch (run.smoothing) {
    case TSmoothing::kMovingAverage:
      return "sma:" + window;
    case TSmoothing::kExponential:
      return "exp:" + window;
    case TSmoothing::kMedian:
      return "median:" + window;
    case TSmoothing::kNone:
      break;
  }
  return "none";
}

std::string Subtitle(const TTableSettings& settings) {
  const TRunSettings& run = settings.run;
  std::string text =
      std::string("axis ") + (run.axis == 'X' ? "x" : "y") + ", share " +
      TNumberFormat::Shortest(run.share) + ", burn-in " +
      TNumberFormat::Integer(run.burn_in) + ", cleaning " +
      (run.clean_threshold > 0
           ? TNumberFormat::Integer(run.clean_threshold) + " years"
           : std::string("none")) +
      ", smoothing " + SmoothingText(run) + ", " +
      (run.weighted ? "weighted" : "plain") + " edge centroids";
  if (settings.y_down) text += ", y grows southwards";
  if (settings.has_resolution) {
    text += ", resolution " + TNumberFormat::Shortest(settings.resolution) +
            " km given";
  }
  return text;
}

// The unit of the area: km² unless a file's resolution is 1 or unknown,
// where the area is in the map's own units.
std::string AreaTitle(const std::set<double>& resolutions) {
  std::string title = "Occupied area (minimum convex polygon), ";
  const bool any_one = resolutions.count(1.0) > 0;
  if (any_one && resolutions.size() == 1) return title + "map units\u00b2";
  if (any_one) {
    return title +
           "km\u00b2 (map units\u00b2 where the resolution is 1 or "
           "unknown)";
  }
  return title + "km\u00b2";
}

std::string OrdinateTitle(const TTableSettings& settings,
                          const std::vector<std::string>& edges) {
  std::string title = std::string("Edge centroids' ") +
                      (settings.run.axis == 'X' ? "x" : "y") + ", map units";
  if (!edges.empty()) {
    title += " (";
    for (std::size_t i = 0; i < edges.size(); ++i) {
      if (i > 0) title += " and ";
      title += edges[i];
    }
    title += ")";
  }
  if (settings.run.smoothing != TSmoothing::kNone) {
    title += ", smoothed " + SmoothingText(settings.run);
  }
  return title;
}

// The folder all files share, to be said once in the legend.
std::string CommonFolder(const std::vector<FileValues>& files) {
  if (files.size() < 2) return "";
  std::string folder = files[0].file.substr(0, files[0].file.rfind('/') + 1);
  for (const FileValues& f : files) {
    while (!folder.empty() && f.file.compare(0, folder.size(), folder) != 0) {
      folder.pop_back();
      folder.erase(folder.rfind('/') + 1);
    }
  }
  return folder;
}

// Everything the picture is drawn from, gathered in file order.
class Plot {
 public:
  explicit Plot(const TTableSettings& settings, bool ensemble)
      : settings_(settings), ensemble_(ensemble) {}

  void Take(const TTable& values) {
    const auto& series = values.GetTexts(1);
    for (std::size_t row = 0; row < values.GetNumRows(); ++row) {
      if (series[row] != TEnsembleValues::kArea) AddEdge(series[row]);
      resolutions_.insert(values.GetDoubles(4)[row]);
    }
    ++analysed_;
    if (ensemble_) {
      TEnsembleValues::AddTo(values, &summary_);
    } else {
      files_.push_back(
          {values.GetNumRows() > 0 ? values.GetTexts(0)[0] : "", values});
    }
  }

  TSvgFigure Figure(std::size_t failed) const;

 private:
  void AddEdge(const std::string& edge) {
    for (const std::string& known : edges_) {
      if (known == edge) return;
    }
    edges_.push_back(edge);
  }
  std::string ColourOf(const std::string& series) const {
    if (series == TEnsembleValues::kArea) return kAreaColour;
    return !edges_.empty() && series == edges_[0] ? kFirstEdgeColour
                                                  : kSecondEdgeColour;
  }
  bool DashedOf(const std::string& series) const {
    return series != TEnsembleValues::kArea && edges_.size() > 1 &&
           series == edges_[1];
  }
  void PerFile(TSvgFigure* figure) const;
  void Summary(TSvgFigure* figure) const;

  const TTableSettings settings_;
  const bool ensemble_;
  std::vector<std::string> edges_;
  std::set<double> resolutions_;
  std::size_t analysed_ = 0;
  std::vector<FileValues> files_;
  TEnsembleSummary summary_;
};

void Plot::PerFile(TSvgFigure* figure) const {
  const std::size_t count = files_.size();
  const double width = count > 10 ? 1.0 : 1.5;
  std::vector<std::string> legend_series = edges_;
  legend_series.push_back(TEnsembleValues::kArea);
  for (const std::string& series : legend_series) {
    figure->legend.push_back({{{ColourOf(series), DashedOf(series), false}},
                              series == TEnsembleValues::kArea
                                  ? "occupied area"
                                  : series + " edge"});
  }
  const std::string folder = CommonFolder(files_);
  figure->legend.push_back({{}, count > 1 ? "Files, darkest first" : "File"});
  if (!folder.empty()) {
    figure->legend.push_back(
        {{}, "in " + TSvgPlot::Shorten(folder, kLegendNameLength)});
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Files told apart by a lighter shade of their series' colour.
    const double tint = count > 1 ? 0.6 * static_cast<double>(i) /
                                        static_cast<double>(count - 1)
                                  : 0.0;
    const TTable& values = files_[i].values;
    const auto& series = values.GetTexts(1);
    const auto& years = values.GetIntegers(2);
    const auto& numbers = values.GetDoubles(3);
    std::vector<TSvgLine> lines;
    for (std::size_t row = 0; row < values.GetNumRows(); ++row) {
      if (lines.empty() || lines.back().series != series[row]) {
        TSvgLine line;
        line.series = series[row];
        line.file = files_[i].file;
        line.colour = TSvgPlot::Tint(ColourOf(series[row]), tint);
        line.dashed = DashedOf(series[row]);
        line.width = width;
        lines.push_back(line);
      }
      lines.back().years.push_back(years[row]);
      lines.back().values.push_back(numbers[row]);
    }
    for (TSvgLine& line : lines) {
      const bool area = line.series == TEnsembleValues::kArea;
      figure->panels[area ? 1 : 0].lines.push_back(std::move(line));
    }
    if (i + 1 < kLegendFiles || count == kLegendFiles) {
      TSvgLegendEntry entry;
      for (const std::string& s : legend_series) {
        entry.swatches.push_back(
            {TSvgPlot::Tint(ColourOf(s), tint), DashedOf(s), false});
      }
      entry.text = TSvgPlot::Shorten(files_[i].file.substr(folder.size()),
                                     kLegendNameLength);
      figure->legend.push_back(entry);
    } else if (i + 1 == kLegendFiles) {
      figure->legend.push_back(
          {{},
           "and " + TNumberFormat::Integer(static_cast<int64_t>(count - i)) +
               " more files, in lighter shades"});
    }
  }
  // The lightest drawn first, so that the first files stay on top.
  for (TSvgPanel& panel : figure->panels) {
    std::reverse(panel.lines.begin(), panel.lines.end());
  }
}

void Plot::Summary(TSvgFigure* figure) const {
  int64_t fewest = -1;
  int64_t most = 0;
  std::vector<TSvgBand> bands;
  std::vector<TSvgLine> medians;
  for (const TEnsembleSummary::Row& row : summary_.Rows()) {
    if (bands.empty() || bands.back().series != row.series) {
      TSvgBand band;
      band.series = row.series;
      band.colour = ColourOf(row.series);
      bands.push_back(band);
      TSvgLine line;
      line.series = row.series;
      line.colour = ColourOf(row.series);
      line.dashed = DashedOf(row.series);
      line.width = 2.2;
      medians.push_back(line);
    }
    bands.back().years.push_back(row.year);
    bands.back().lower.push_back(row.spread.lower);
    bands.back().upper.push_back(row.spread.upper);
    medians.back().years.push_back(row.year);
    medians.back().values.push_back(row.spread.median);
    if (row.spread.n > 0) {
      fewest = fewest < 0 ? row.spread.n : std::min(fewest, row.spread.n);
      most = std::max(most, row.spread.n);
    }
  }
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const bool area = bands[i].series == TEnsembleValues::kArea;
    const std::string name =
        area ? std::string("occupied area") : bands[i].series + " edge";
    figure->legend.push_back({{{bands[i].colour, false, true},
                               {medians[i].colour, medians[i].dashed, false}},
                              name + ": median and band"});
    figure->panels[area ? 1 : 0].bands.push_back(std::move(bands[i]));
    figure->panels[area ? 1 : 0].lines.push_back(std::move(medians[i]));
  }
  std::string across =
      "across n = " + TNumberFormat::Integer(most) + " files per year";
  if (fewest >= 0 && fewest != most) {
    across = "across n = " + TNumberFormat::Integer(fewest) + " to " +
             TNumberFormat::Integer(most) + " files per year";
  }
  figure->legend.push_back({{}, fewest < 0 ? "no file has values" : across});
  figure->legend.push_back({{}, "band: 2.5 % to 97.5 % quantiles"});
  figure->legend.push_back({{}, "(as R's type 7; NA left out)"});
}

TSvgFigure Plot::Figure(std::size_t failed) const {
  TSvgFigure figure;
  const std::string files =
      TNumberFormat::Integer(static_cast<int64_t>(analysed_)) +
      (analysed_ == 1 ? " file" : " files");
  figure.title = ensemble_ ? "Range edges and occupied area across " + files
                           : "Range edges and occupied area of " + files;
  if (failed > 0) {
    figure.title += " (" +
                    TNumberFormat::Integer(static_cast<int64_t>(failed)) +
                    " failed)";
  }
  figure.subtitle = Subtitle(settings_);
  figure.panels.resize(2);
  figure.panels[0].name = "edges";
  figure.panels[0].title = OrdinateTitle(settings_, edges_);
  figure.panels[1].name = "area";
  figure.panels[1].title = AreaTitle(resolutions_);
  figure.panels[1].include_zero = true;
  figure.legend_title = ensemble_ ? "Ensemble" : "Lines";
  if (ensemble_) {
    Summary(&figure);
  } else {
    PerFile(&figure);
  }
  return figure;
}

// The curve of the risk plot and the row that carries a file's
// quasi-extinction threshold in the table of its values.
const char* const kIntervalCurve = "interval";
const char* const kThresholdRow = "quasi_threshold";

// The interval-risk curve of a file, P(minimum <= a) at each distinct
// minimum abundance a, then a row kThresholdRow with the quasi-extinction
// threshold as its abundance and no probability.
TTable AnalyseRisk(const std::string& file) {
  const TViability results = TMPResults::Load(file);
  const TTable curves = TRiskTables::Curves(file, results);
  TTable values = TRiskTables::CurvesColumns();
  const auto& names = curves.GetTexts(1);
  for (std::size_t row = 0; row < curves.GetNumRows(); ++row) {
    if (names[row] != kIntervalCurve) continue;
    values.AddRow({file, names[row], curves.GetDoubles(2)[row],
                   curves.GetDoubles(3)[row]});
  }
  values.AddRow({file, kThresholdRow, results.quasi_threshold, NAN});
  return values;
}

// The interval-risk curves, gathered in file order.
class RiskPlot {
 public:
  explicit RiskPlot(bool ensemble) : ensemble_(ensemble) {}

  void Take(const TTable& values) {
    TTable curve = TRiskTables::CurvesColumns();
    const auto& names = values.GetTexts(1);
    for (std::size_t row = 0; row < values.GetNumRows(); ++row) {
      const double abundance = values.GetDoubles(2)[row];
      if (names[row] == kThresholdRow) {
        AddThreshold(abundance);
        continue;
      }
      curve.AddRow({values.GetTexts(0)[row], names[row], abundance,
                    values.GetDoubles(3)[row]});
    }
    ++analysed_;
    if (ensemble_) {
      grid_.Add(curve);
    } else {
      files_.push_back(
          {values.GetNumRows() > 0 ? values.GetTexts(0)[0] : "", curve});
    }
  }

  TSvgFigure Figure(std::size_t failed) const;

 private:
  void AddThreshold(double threshold) {
    if (std::find(thresholds_.begin(), thresholds_.end(), threshold) ==
        thresholds_.end()) {
      thresholds_.push_back(threshold);
    }
  }
  void PerFile(TSvgFigure* figure) const;
  void Summary(TSvgFigure* figure) const;

  const bool ensemble_;
  std::size_t analysed_ = 0;
  std::vector<double> thresholds_;  // distinct, in the order first met
  std::vector<FileValues> files_;
  TCurveGrid grid_;
};

void RiskPlot::PerFile(TSvgFigure* figure) const {
  const std::size_t count = files_.size();
  const std::string folder = CommonFolder(files_);
  figure->legend.push_back({{}, count > 1 ? "Files, darkest first" : "File"});
  if (!folder.empty()) {
    figure->legend.push_back(
        {{}, "in " + TSvgPlot::Shorten(folder, kLegendNameLength)});
  }
  std::vector<TSvgLine>& lines = figure->panels[0].lines;
  for (std::size_t i = 0; i < count; ++i) {
    // Files told apart by lighter shades, as in the edges' plot.
    const double tint = count > 1 ? 0.6 * static_cast<double>(i) /
                                        static_cast<double>(count - 1)
                                  : 0.0;
    TSvgLine line;
    line.series = kIntervalCurve;
    line.file = files_[i].file;
    line.colour = TSvgPlot::Tint(kFirstEdgeColour, tint);
    line.width = count > 10 ? 1.0 : 1.5;
    line.steps = true;
    line.at = files_[i].values.GetDoubles(2);
    line.values = files_[i].values.GetDoubles(3);
    lines.push_back(std::move(line));
    if (i + 1 < kLegendFiles || count == kLegendFiles) {
      figure->legend.push_back(
          {{{lines.back().colour, false, false}},
           TSvgPlot::Shorten(files_[i].file.substr(folder.size()),
                             kLegendNameLength)});
    } else if (i + 1 == kLegendFiles) {
      figure->legend.push_back(
          {{},
           "and " + TNumberFormat::Integer(static_cast<int64_t>(count - i)) +
               " more files, in lighter shades"});
    }
  }
  // The lightest drawn first, so that the first files stay on top.
  std::reverse(lines.begin(), lines.end());
}

void RiskPlot::Summary(TSvgFigure* figure) const {
  for (const std::string& name : grid_.Names()) {
    const std::vector<double> grid = grid_.Grid(name);
    const std::vector<TSpread> spreads = grid_.Spreads(name);
    TSvgBand band;
    band.series = name;
    band.colour = kFirstEdgeColour;
    band.steps = true;
    TSvgLine median;
    median.series = name;
    median.colour = kFirstEdgeColour;
    median.width = 2.2;
    median.steps = true;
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
  figure->legend.push_back(
      {{{kFirstEdgeColour, false, true}, {kFirstEdgeColour, false, false}},
       "median and band"});
  figure->legend.push_back(
      {{},
       "across n = " + TNumberFormat::Integer(static_cast<int64_t>(analysed_)) +
           (analysed_ == 1 ? " file" : " files")});
  figure->legend.push_back({{}, "band: 2.5 % to 97.5 % quantiles"});
  figure->legend.push_back({{},
                            "on 0 and " +
                                TNumberFormat::Integer(TCurveGrid::kSteps) +
                                " equal steps"});
  figure->legend.push_back({{}, "up to the largest minimum"});
}

TSvgFigure RiskPlot::Figure(std::size_t failed) const {
  TSvgFigure figure;
  const std::string files =
      TNumberFormat::Integer(static_cast<int64_t>(analysed_)) +
      (analysed_ == 1 ? " file" : " files");
  figure.title =
      (ensemble_ ? "Interval risk across " : "Interval risk of ") + files;
  if (failed > 0) {
    figure.title += " (" +
                    TNumberFormat::Integer(static_cast<int64_t>(failed)) +
                    " failed)";
  }
  figure.subtitle =
      "the share of replications whose minimum total abundance is at or "
      "below each abundance";
  figure.year_title = "Abundance (individuals)";
  figure.quantity_abscissa = true;
  figure.abscissa_include_zero = true;
  figure.panels.resize(1);
  figure.panels[0].name = "risk";
  figure.panels[0].title = "Probability of falling to or below the abundance";
  figure.panels[0].include_zero = true;
  figure.legend_title = ensemble_ ? "Ensemble" : "Lines";
  if (ensemble_) {
    Summary(&figure);
  } else {
    PerFile(&figure);
  }
  for (double threshold : thresholds_) {
    figure.markers.push_back(
        {threshold,
         "quasi-extinction threshold " + TNumberFormat::Shortest(threshold),
         kSecondEdgeColour});
  }
  if (!thresholds_.empty()) {
    figure.legend.push_back({{{kSecondEdgeColour, true, false}},
                             thresholds_.size() == 1
                                 ? "quasi-extinction threshold"
                                 : "quasi-extinction thresholds"});
  }
  return figure;
}

// Takes every file's values into `picture` as the files are done, then
// writes its figure, which says how many files failed.
template <typename Picture>
int Draw(TCommandContext& context, TOutputFile& output, Picture& picture,
         const TEnsembleCommand::Analyse& analyse) {
  // The format follows --output's name: refused before any file is read.
  const TFigureFile::Format format = TFigureFile::Check(context.options);
  std::size_t taken = 0;
  const int status = TEnsembleCommand::Gather(
      context, context.options.files, analyse,
      [&](const TTable& values) {
        picture.Take(values);
        ++taken;
      },
      [&]() {
        TFigureFile::Write(output,
                           TSvgPlot::Render(picture.Figure(
                               context.options.files.size() - taken)),
                           format, context.options.dpi);
      });
  return TEnsembleCommand::Conclude(output, status);
}

}  // namespace

int RunPlotCommand(TCommandContext& context) {
  const TTableSettings settings = context.options.settings;
  if (context.options.output.empty()) {
    throw TError("--output FILE.svg is required: the picture goes to a file",
                 TError::Kind::kUsage);
  }
  if (context.options.files.empty()) {
    throw TError("no FILE given", TError::Kind::kUsage);
  }
  TOutputFile output("plot", "picture", context.options.output, context.out);
  if (context.options.risk_plot) {
    RiskPlot plot(context.options.ensemble);
    return Draw(context, output, plot, AnalyseRisk);
  }
  Plot plot(settings, context.options.ensemble);
  return Draw(context, output, plot,
              [&context, &settings](const std::string& file) {
                return Analyse(context, file, settings);
              });
}
