// zvx plot: the edges' ordinates and the occupied area per year as one SVG
// picture of a printed size, one line per file and edge, or with
// --ensemble the median and the 2.5 % to 97.5 % band across the files, per
// group of a design with --group-by. With --risk, the interval-risk curves
// of the viability results instead, with the quasi-extinction thresholds
// marked. With --partition, the shares of the partition over the years per
// edge. The options the picture was drawn with go into its metadata.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"
#include "TDesign.h"
#include "TEnsembleValues.h"
#include "TError.h"
#include "TFigureFile.h"
#include "TGroups.h"
#include "TMPResults.h"
#include "TNumberFormat.h"
#include "TPartitionPlot.h"
#include "TPartitionTable.h"
#include "TPointTools.h"
#include "TRangePlot.h"
#include "TRangeTables.h"
#include "TRedlistPlot.h"
#include "TRedlistSpread.h"
#include "TRiskPlot.h"
#include "TSvgPlot.h"
#include "TText.h"

#ifndef ZELVATRIX_VERSION
#define ZELVATRIX_VERSION "unknown"
#endif

namespace {

// The height of the picture without --height-mm: two panels and their
// legend at a journal's full width.
constexpr double kDefaultHeightMm = 120.0;

// The ordinates of a file, then its area in the same years, so that both
// panels cover the years the edges report: each in map units (map units²)
// and in km (km²), NaN where the resolution is unknown.
TTable Analyse(TCommandContext& context, const std::string& file,
               const TTableSettings& settings) {
  const auto patches =
      TEnsembleCommand::Prepare(context, file, TRangeTables::Use::kEdges);
  const bool known = patches->IsResolutionKnown();
  const double resolution = known ? patches->GetResolution() : std::nan("");
  const TTable ordinates = TEnsembleValues::Ordinates(file, *patches, settings);
  TTable values = TRangePlot::Columns();
  std::set<int64_t> reported;
  for (std::size_t row = 0; row < ordinates.GetNumRows(); ++row) {
    const double value = ordinates.GetDoubles(3)[row];
    values.AddRow({file, ordinates.GetTexts(1)[row],
                   ordinates.GetIntegers(2)[row], value, value * resolution,
                   resolution});
    reported.insert(ordinates.GetIntegers(2)[row]);
  }
  const TTable years = TRangeTables::Years(file, *patches, settings);
  const auto& year = years.GetIntegers(years.ColumnOf("year"));
  const auto& area = years.GetDoubles(years.ColumnOf("area"));
  const auto& area_km2 = years.GetDoubles(years.ColumnOf("area_km2"));
  const auto& aoo = years.GetDoubles(years.ColumnOf("aoo_km2"));
  const auto& eoo = years.GetDoubles(years.ColumnOf("eoo_km2"));
  const auto& total = years.GetDoubles(years.ColumnOf("total"));
  const auto& occupied = years.GetIntegers(years.ColumnOf("occupied"));
  // Every quantity the lower panel can show, as zvx years gives it: the
  // areas in km² only when the resolution is known; counts are the same
  // in both columns.
  const double nan = std::nan("");
  for (std::size_t row = 0; row < years.GetNumRows(); ++row) {
    if (reported.count(year[row]) == 0) continue;
    values.AddRow({file, TEnsembleValues::kArea, year[row], area[row],
                   known ? area_km2[row] : nan, resolution});
    values.AddRow({file, "aoo", year[row], known ? aoo[row] : nan,
                   known ? aoo[row] : nan, resolution});
    values.AddRow({file, "eoo", year[row], known ? eoo[row] : nan,
                   known ? eoo[row] : nan, resolution});
    values.AddRow(
        {file, "total", year[row], total[row], total[row], resolution});
    const double count = static_cast<double>(occupied[row]);
    values.AddRow({file, "occupied", year[row], count, count, resolution});
  }
  // A landscape whose patches lie on one line has no polygon's area to
  // show: the plot then draws the total population unless told otherwise.
  if (TPointTools::FindConvexHull(patches->GetCoordinates()).size() <= 3) {
    values.AddRow({file, TRangePlot::kOneLine, int64_t{0}, nan, nan, nan});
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

// Everything the picture was drawn from, for scripts: the options as
// given or defaulted, and how many files were drawn and failed.
std::vector<TSvgMeta> Metadata(const TZvxOptions& options, std::size_t drawn,
                               std::size_t failed, bool edges_drawn = true) {
  const TRunSettings& run = options.settings.run;
  const auto number = [](double v) { return TNumberFormat::Shortest(v); };
  const auto integer = [](int64_t v) { return TNumberFormat::Integer(v); };
  const auto flag = [](bool v) { return std::string(v ? "true" : "false"); };
  std::vector<TSvgMeta> meta = {
      {"program", "zvx plot", false},
      {"version", ZELVATRIX_VERSION, false},
      {"width_mm", number(options.width_mm), true},
      {"height_mm",
       number(options.height_mm > 0.0 ? options.height_mm : kDefaultHeightMm),
       true},
      {"files", integer(static_cast<int64_t>(drawn)), true},
      {"failed", integer(static_cast<int64_t>(failed)), true},
      {"risk", flag(options.risk_plot), true},
      {"ensemble", flag(options.ensemble), true},
      {"complete_years", flag(options.complete_years), true},
      {"design", options.design_path, false},
      {"group_by", TText::Joined(options.group_by, ","), false},
  };
  if (!options.risk_plot && !edges_drawn) {
    // What reads the files' populations, the Red List's input.
    const std::vector<TSvgMeta> reading = {
        {"start_year", integer(run.start_year), true},
        {"clean", integer(run.clean_threshold), true},
        {"occupied_above", number(run.occupied_above), true},
        {"resolution_km",
         options.settings.has_resolution ? number(options.settings.resolution)
                                         : std::string("null"),
         true},
    };
    meta.insert(meta.end(), reading.begin(), reading.end());
  } else if (!options.risk_plot) {
    const std::vector<TSvgMeta> edges = {
        {"start_year", integer(run.start_year), true},
        {"axis", run.axis == 'X' ? "x" : "y", false},
        {"share", number(run.share), true},
        {"burn_in", integer(run.burn_in), true},
        {"clean", integer(run.clean_threshold), true},
        {"smoothing", SmoothingText(run), false},
        {"weighted", flag(run.weighted), true},
        {"edge_rule",
         run.edge_rule == TEdgeRule::kQuantile ? "quantile" : "centroid",
         false},
        {"occupied_above", number(run.occupied_above), true},
        {"y_down", flag(options.settings.y_down), true},
        {"resolution_km",
         options.settings.has_resolution ? number(options.settings.resolution)
                                         : std::string("null"),
         true},
    };
    meta.insert(meta.end(), edges.begin(), edges.end());
  }
  return meta;
}

// What a picture's PDF or PNG says made it: its title, what it draws
// (`subject`), its metadata `meta` as the SVG holds it, zvx's version.
TFigureProvenance Provenance(const TZvxOptions& options, const char* subject,
                             const std::vector<TSvgMeta>& meta) {
  TFigureProvenance provenance;
  provenance.title = options.title.empty() ? "zvx plot" : options.title;
  provenance.subject = subject;
  provenance.keywords = TSvgPlot::MetadataJson(meta);
  provenance.creator = "zvx " ZELVATRIX_VERSION;
  return provenance;
}

// A plot with its options: the figure's size, title and metadata.
template <typename Plot>
class Picture {
 public:
  Picture(const TZvxOptions& options, Plot plot,
          std::map<std::string, std::size_t> group_of = {})
      : options_(options),
        plot_(std::move(plot)),
        group_of_(std::move(group_of)) {}

  void Take(const TTable& values) {
    ++drawn_;
    TakeInto(plot_, values);
  }
  // The SVG, and in `provenance` what the picture's file says made it: its
  // title, what it draws, the metadata as the SVG holds it, zvx's version.
  std::string Svg(std::size_t failed, TFigureProvenance* provenance) const {
    TSvgFigure figure = plot_.Figure();
    figure.width_mm = options_.width_mm;
    figure.height_mm =
        options_.height_mm > 0.0 ? options_.height_mm : kDefaultHeightMm;
    figure.title = options_.title;
    if (!options_.group_by.empty()) {
      figure.legend_title = TText::Joined(options_.group_by, ", ");
    }
    std::vector<TSvgMeta> meta = Metadata(options_, drawn_, failed);
    meta.insert(meta.end(), figure.metadata.begin(), figure.metadata.end());
    figure.metadata = meta;
    *provenance = Provenance(
        options_,
        options_.risk_plot
            ? "the interval-risk curves of the viability results"
            : "the edges' ordinates and the lower panel's quantity per year",
        meta);
    return TSvgPlot::Render(figure);
  }

 private:
  void TakeInto(TRangePlot& plot, const TTable& values) {
    std::size_t group = 0;
    if (values.GetNumRows() > 0) {
      const auto at = group_of_.find(values.GetTexts(0)[0]);
      if (at != group_of_.end()) group = at->second;
    }
    plot.Take(values, group);
  }
  void TakeInto(TRiskPlot& plot, const TTable& values) {
    plot.Take(values, GroupOf(values));
  }
  std::size_t GroupOf(const TTable& values) const {
    if (values.GetNumRows() == 0) return 0;
    const auto at = group_of_.find(values.GetTexts(0)[0]);
    return at == group_of_.end() ? 0 : at->second;
  }

  const TZvxOptions& options_;
  Plot plot_;
  std::map<std::string, std::size_t> group_of_;
  std::size_t drawn_ = 0;
};

// The names of the groups of --group-by, in order of first appearance in
// the design, and the group of each file.
std::vector<std::string> Groups(const TZvxOptions& options,
                                std::map<std::string, std::size_t>* group_of) {
  const TGroups& groups = *options.groups;
  const std::vector<std::string>& files = options.design->Files();
  for (std::size_t i = 0; i < files.size(); ++i) {
    (*group_of)[files[i]] = groups.GroupOf(i);
  }
  std::vector<std::string> names;
  for (std::size_t g = 0; g < groups.Count(); ++g) {
    names.push_back(TText::Joined(groups.Key(g), ", "));
  }
  return names;
}

// Takes every file's values into `picture` as the files are done, then
// writes its figure, whose metadata says how many files failed.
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
        const std::size_t failed = context.options.files.size() - taken;
        TFigureProvenance provenance;
        const std::string svg = picture.Svg(failed, &provenance);
        TFigureFile::Write(output, svg, format, context.options.dpi,
                           provenance);
      });
  return TEnsembleCommand::Conclude(output, status);
}

[[noreturn]] void Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

// --partition: the partition of zvx partition --over-years, drawn once
// every file of the design is read. Its notes (years left out, an
// unbalanced design) go to standard error after the run's own lines.
int DrawPartition(TCommandContext& context, TOutputFile& output) {
  TZvxOptions& options = context.options;
  for (const char* name : {"--risk", "--ensemble", "--group-by", "--panel",
                           "--complete-years", "--smooth"}) {
    if (options.Given(name)) {
      Usage(std::string("option '") + name +
            "' is not available with --partition: the picture draws the "
            "shares of the partition, from the unsmoothed positions of "
            "every file");
    }
  }
  const TDesign& design = *options.design;
  CheckFactorColumns(options, design.Factors(),
                     "--design '" + options.design_path + "'");
  if (!options.Given("--measure")) options.measure = "along_km";
  const TFigureFile::Format format = TFigureFile::Check(options);
  const TTableSettings settings = options.settings;
  const std::string measure = options.measure;
  TPartitionTable partition(design.Factors(), options.by, measure,
                            options.interactions, true);
  const auto analyse = [&](const std::string& file) {
    const auto patches = TRangeTables::Prepare(
        file, TEnsembleCommand::SettingsFor(context, file),
        TRangeTables::Use::kEdges);
    if (measure == "along_km" && !patches->IsResolutionKnown()) {
      throw TError(file +
                       ": no resolution line, so its along_km is unknown; "
                       "give the kilometres per map unit with --resolution "
                       "KM, or draw --measure along",
                   TError::Kind::kInput);
    }
    return TPartitionTable::YearMeasures(file, *patches, settings, measure);
  };
  std::size_t taken = 0;
  std::string notes;
  const int status = TEnsembleCommand::Gather(
      context, options.files, analyse,
      [&](const TTable& measures) {
        ++taken;
        // A file without rows still counts: no year then has every file.
        if (measures.GetNumRows() == 0) {
          partition.Add({}, measures);
        } else {
          partition.Add(design.ValuesOf(measures.GetTexts(0).front()),
                        measures);
        }
      },
      [&]() {
        std::vector<std::string> lines;
        const TTable table = [&]() {
          bool unbalanced = false;
          try {
            return partition.Table("--by", &lines, &unbalanced);
          } catch (const TError& error) {
            if (error.GetKind() != TError::Kind::kUsage) throw;
            throw error.WithMessage("--by '" + options.by_text +
                                    "': " + error.what());
          }
        }();
        for (const std::string& line : lines) {
          notes += "zvx plot: " + line + "\n";
        }
        TSvgFigure figure = TPartitionPlot::Figure(table);
        figure.width_mm = options.width_mm;
        figure.height_mm =
            options.height_mm > 0.0 ? options.height_mm : kDefaultHeightMm;
        figure.title = options.title;
        figure.legend_title = "term";
        std::vector<TSvgMeta> meta =
            Metadata(options, taken, options.files.size() - taken);
        meta.push_back({"partition", "true", true});
        meta.push_back({"by", options.by_text, false});
        meta.push_back({"measure", measure, false});
        meta.push_back(
            {"interactions", options.interactions ? "true" : "false", true});
        figure.metadata = meta;
        TFigureFile::Write(
            output, TSvgPlot::Render(figure), format, options.dpi,
            Provenance(options,
                       "the shares of the partition of each edge's move over "
                       "the years",
                       meta));
      });
  context.err << notes;
  return TEnsembleCommand::Conclude(output, status);
}

// --redlist: the shares of the Red List categories of zvx redlist
// --ensemble, one bar per group, drawn once every file is assessed.
int DrawRedlist(TCommandContext& context, TOutputFile& output) {
  const TZvxOptions& options = context.options;
  // The edges' options and the others pictures' change no share: taken,
  // they would stand in the metadata as if they had.
  for (const char* name :
       {"--risk", "--ensemble", "--panel", "--complete-years", "--smooth",
        "--by", "--interactions", "--measure", "--axis", "--share",
        "--edge-rule", "--weighted", "--y-down", "--burn-in"}) {
    if (options.Given(name)) {
      Usage(std::string("option '") + name +
            "' is not available with --redlist: the picture draws the "
            "shares of the files in each Red List category");
    }
  }
  const TFigureFile::Format format = TFigureFile::Check(options);
  const TGroups groups = options.groups != nullptr
                             ? *options.groups
                             : TGroups::Single(options.files.size());
  std::vector<TRedlistSpread> spreads(groups.Count());
  std::atomic<std::size_t> late{0};
  std::size_t taken = 0;
  const int status = TEnsembleCommand::GatherEach(
      context, options.files, RedlistAnalyse(context, false, &late),
      [&](std::size_t index, const TTable& summary) {
        ++taken;
        spreads[groups.GroupOf(index)].Add(summary);
      },
      [&]() {
        TRedlistFigure figure;
        figure.width_mm = options.width_mm;
        figure.title = options.title;
        figure.group_title = TText::Joined(options.group_by, ", ");
        for (std::size_t g = 0; g < spreads.size(); ++g) {
          figure.bars.push_back(TRedlistPlot::Bar(
              options.group_by.empty() ? std::vector<std::string>()
                                       : groups.Key(g),
              spreads[g].Table()));
        }
        figure.height_mm = options.height_mm > 0.0
                               ? options.height_mm
                               : TRedlistPlot::DefaultHeightMm(figure);
        const TRedlistSettings& redlist = options.redlist;
        const auto number = [](double v) { return TNumberFormat::Shortest(v); };
        std::vector<TSvgMeta> meta =
            Metadata(options, taken, options.files.size() - taken, false);
        for (TSvgMeta& entry : meta) {
          if (entry.key == "height_mm") entry.value = number(figure.height_mm);
        }
        meta.push_back({"redlist", "true", true});
        meta.push_back(
            {"generation_length", number(redlist.generation_length), true});
        meta.push_back({"assessment_year",
                        redlist.has_assessment_year
                            ? TNumberFormat::Integer(redlist.assessment_year)
                            : std::string("null"),
                        true});
        meta.push_back({"mature_share", number(redlist.mature_share), true});
        meta.push_back({"locations",
                        redlist.locations > 0
                            ? TNumberFormat::Integer(redlist.locations)
                            : std::string("null"),
                        true});
        meta.push_back(
            {"fragmented",
             redlist.fragmented == TRedlistSettings::Fragmented::kYes ? "yes"
             : redlist.fragmented == TRedlistSettings::Fragmented::kNo
                 ? "no"
                 : "unknown",
             false});
        meta.push_back(
            {"aoo_cell_km", number(options.settings.aoo_cell_km), true});
        figure.metadata = meta;
        TFigureFile::Write(
            output, TRedlistPlot::Render(figure), format, options.dpi,
            Provenance(options,
                       "the shares of the files in each Red List category, "
                       "per group",
                       meta));
      });
  SayLateFiles(context, late);
  return TEnsembleCommand::Conclude(output, status);
}

}  // namespace

int RunPlotCommand(TCommandContext& context) {
  const TZvxOptions& options = context.options;
  const TTableSettings settings = options.settings;
  if (options.output.empty()) {
    throw TError("--output FILE.svg is required: the picture goes to a file",
                 TError::Kind::kUsage);
  }
  if (options.files.empty()) {
    throw TError("no FILE given", TError::Kind::kUsage);
  }
  if (!options.plot_panel.empty() && options.risk_plot) {
    throw TError(
        "option '--panel' is not available with --risk: the risk "
        "curves have one panel",
        TError::Kind::kUsage);
  }
  if (options.complete_years && (!options.ensemble || options.risk_plot)) {
    throw TError(
        "option '--complete-years' needs --ensemble and is not available "
        "with --risk",
        TError::Kind::kUsage);
  }
  if (options.partition_plot && options.redlist_plot) {
    Usage(
        "options '--partition' and '--redlist' draw different pictures: "
        "give one");
  }
  if (options.redlist_plot) {
    TOutputFile output("plot", "picture", options.output, context.out);
    return DrawRedlist(context, output);
  }
  for (const char* name : {"--generation-length", "--assessment-year",
                           "--mature-share", "--locations", "--fragmented"}) {
    if (options.Given(name)) {
      Usage(std::string("option '") + name +
            "' needs --redlist: it shapes the Red List assessment drawn");
    }
  }
  if (options.partition_plot) {
    TOutputFile output("plot", "picture", options.output, context.out);
    return DrawPartition(context, output);
  }
  for (const char* name : {"--by", "--interactions"}) {
    if (options.Given(name)) {
      Usage(std::string("option '") + name +
            "' needs --partition: it shapes the partition drawn");
    }
  }
  std::map<std::string, std::size_t> group_of;
  const std::vector<std::string> groups = options.group_by.empty()
                                              ? std::vector<std::string>()
                                              : Groups(options, &group_of);
  TOutputFile output("plot", "picture", options.output, context.out);
  if (options.risk_plot) {
    Picture<TRiskPlot> picture(options, TRiskPlot(options.ensemble, groups),
                               group_of);
    return Draw(context, output, picture, TRiskPlot::Analyse);
  }
  TRangePlot plot(settings, options.ensemble, options.complete_years, groups);
  plot.SetLowerPanel(options.plot_panel);
  Picture<TRangePlot> picture(options, std::move(plot), group_of);
  return Draw(context, output, picture,
              [&context, &settings](const std::string& file) {
                return Analyse(context, file, settings);
              });
}
