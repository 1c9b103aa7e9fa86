// zvx map: the landscape of one file in chosen years, one panel per year on
// one scale: every patch by its population, the edge subpopulations that
// zvx members lists in their colours, the edges' positions and their track
// over the span, and the minimum convex polygon of the occupied patches.

#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "Commands.h"
#include "TError.h"
#include "TFigureFile.h"
#include "TNumberFormat.h"
#include "TPointTools.h"
#include "TRangeTables.h"
#include "TSvgMap.h"

#ifndef ZELVATRIX_VERSION
#define ZELVATRIX_VERSION "unknown"
#endif

namespace {

// The edges' colours of zvx plot (Okabe-Ito): the first-named edge (north,
// east) blue, the other vermillion.
const char* const kEdgeColours[] = {"#0072B2", "#D55E00"};

[[noreturn]] void Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

std::string Describe(const TCommandContext& context,
                     const TTableSettings& settings, const TPatches& patches) {
  const TRunSettings& run = settings.run;
  std::string years;
  for (int32_t year : context.options.map_years) {
    if (!years.empty()) years += ',';
    years += TNumberFormat::Integer(year);
  }
  std::string text =
      "zvx map of " + context.options.files[0] + ", years " + years +
      "; axis " + (run.axis == 'X' ? "x" : "y") + ", share " +
      TNumberFormat::Shortest(run.share) + ", edge rule " +
      (run.edge_rule == TEdgeRule::kQuantile ? "quantile" : "centroid") +
      (run.weighted ? ", weighted" : "") + ", cleaning " +
      TNumberFormat::Integer(run.clean_threshold) + ", occupied above " +
      TNumberFormat::Shortest(run.occupied_above) + ", start year " +
      TNumberFormat::Integer(run.start_year);
  if (settings.y_down) text += ", y grows southwards";
  text += patches.IsResolutionKnown()
              ? ", resolution " +
                    TNumberFormat::Shortest(patches.GetResolution()) +
                    " km per map unit"
              : ", resolution unknown";
  return text;
}

TMapFigure MakeFigure(TCommandContext& context) {
  const std::string& file = context.options.files[0];
  const TTableSettings settings = TEnsembleCommand::SettingsFor(context, file);
  const std::unique_ptr<TPatches> patches =
      TEnsembleCommand::Prepare(context, file, TRangeTables::Use::kSpan);
  TMapFigure figure;
  figure.width_mm = context.options.width_mm;
  figure.height_mm = context.options.height_mm;
  figure.north_arrow = context.options.north_arrow;
  figure.y_down = settings.y_down;
  figure.axis = settings.run.axis;
  figure.quantile = settings.run.edge_rule == TEdgeRule::kQuantile;
  figure.resolution_known = patches->IsResolutionKnown();
  figure.resolution = patches->GetResolution();
  figure.description = Describe(context, settings, *patches);

  const std::vector<const TPatch*> list = patches->GetPatchList();
  if (list.empty()) {
    throw TError(file + ": no patch to draw", TError::Kind::kInput);
  }
  std::map<std::string, std::size_t> index;
  for (const TPatch* patch : list) {
    if (!std::isfinite(patch->GetX()) || !std::isfinite(patch->GetY())) {
      throw TError(file + ": patch '" + patch->GetName() +
                       "' has a coordinate that is not a finite number (" +
                       TNumberFormat::Shortest(patch->GetX()) + ", " +
                       TNumberFormat::Shortest(patch->GetY()) +
                       "): it has no place on a map",
                   TError::Kind::kInput);
    }
    index[patch->GetName()] = figure.patches.size();
    figure.patches.push_back({patch->GetName(), patch->GetX(), patch->GetY()});
  }

  // Every year of the span must be there: the file's years are one run.
  // A patch without populations (one whose name a later patch line took
  // over, so that its block was filed under that patch) has no years and
  // cannot tell the span.
  const TPatch* timed = nullptr;
  for (const TPatch* patch : list) {
    if (patch->GetNumYears() > 0) {
      timed = patch;
      break;
    }
  }
  if (timed == nullptr) {
    throw TError(file + ": no patch has populations to draw",
                 TError::Kind::kInput);
  }
  const int32_t first = timed->GetMinYear();
  const int32_t last = timed->GetMaxYear();
  for (int32_t year : context.options.map_years) {
    if (!timed->HasYear(year)) {
      Usage("--year " + TNumberFormat::Integer(year) + ": " + file +
            " holds the years " + TNumberFormat::Integer(first) + " to " +
            TNumberFormat::Integer(last) +
            (settings.run.start_year == 1
                 ? " (give --start-year if its years are calendar years)"
                 : ""));
    }
  }

  // The edges' positions in every year of the span, never smoothed, as
  // zvx edges gives them without burn-in.
  TTableSettings span = settings;
  span.run.burn_in = 0;
  span.run.smoothing = TSmoothing::kNone;
  const TTable edges = TRangeTables::Edges(file, *patches, span);
  std::map<std::string, std::size_t> edge_index;
  for (std::size_t row = 0; row < edges.GetNumRows(); ++row) {
    const std::string& name = edges.GetTexts(1)[row];
    auto found = edge_index.find(name);
    if (found == edge_index.end()) {
      found = edge_index.emplace(name, figure.edges.size()).first;
      TMapEdge edge;
      edge.name = name;
      edge.colour = kEdgeColours[figure.edges.size() % 2];
      figure.edges.push_back(edge);
    }
    TMapEdge& edge = figure.edges[found->second];
    edge.years.push_back(edges.GetIntegers(2)[row]);
    edge.x.push_back(edges.GetDoubles(3)[row]);
    edge.y.push_back(edges.GetDoubles(4)[row]);
  }

  // The members, exactly as zvx members lists them.
  const TTable members = TRangeTables::Members(file, *patches, settings);
  std::map<int64_t, std::size_t> panel_of;
  for (int32_t year : context.options.map_years) {
    panel_of[year] = figure.panels.size();
    TMapPanel panel;
    panel.year = year;
    std::vector<TPoint> occupied;
    for (const TPatch* patch : list) {
      // A patch without populations is drawn empty, as the analyses count
      // it.
      const double population =
          patch->GetNumYears() == 0 ? 0.0 : patch->GetYear(year);
      if (!(population >= 0.0) || !std::isfinite(population)) {
        throw TError(file + ": patch '" + patch->GetName() + "' in " +
                         TNumberFormat::Integer(year) + " holds " +
                         TNumberFormat::Shortest(population) +
                         ", not a population a circle can show",
                     TError::Kind::kInput);
      }
      panel.populations.push_back(population);
      if (population > 0.0) occupied.push_back(patch->GetCoordinates());
    }
    panel.members.resize(list.size());
    for (const TPoint& corner : TPointTools::FindConvexHull(occupied)) {
      panel.hull_x.push_back(corner.X());
      panel.hull_y.push_back(corner.Y());
    }
    figure.panels.push_back(std::move(panel));
  }
  for (std::size_t row = 0; row < members.GetNumRows(); ++row) {
    const auto panel = panel_of.find(members.GetIntegers(2)[row]);
    if (panel == panel_of.end()) continue;
    std::vector<std::size_t>& of =
        figure.panels[panel->second]
            .members[index.at(members.GetTexts(3)[row])];
    const std::size_t edge = edge_index.at(members.GetTexts(1)[row]);
    if (of.empty() || of.back() != edge) of.push_back(edge);
  }
  return figure;
}

}  // namespace

int RunMapCommand(TCommandContext& context) {
  const TZvxOptions& options = context.options;
  if (options.output.empty()) {
    Usage("--output FILE is required: the picture goes to a file");
  }
  if (options.map_years.empty()) {
    Usage("--year Y[,Y...] is required: the years to draw");
  }
  if (options.files.size() != 1) {
    Usage(options.files.empty()
              ? "no FILE given"
              : "zvx map draws one FILE; " +
                    TNumberFormat::Integer(
                        static_cast<int64_t>(options.files.size())) +
                    " were given");
  }
  const TFigureFile::Format format = TFigureFile::Check(options);
  TOutputFile output("map", "picture", options.output, context.out);
  const TMapFigure figure = MakeFigure(context);
  const std::string svg = TSvgMap::Render(figure);
  // The file says what made it, as the SVG's <desc> does.
  TFigureProvenance provenance;
  provenance.title = "zvx map of " + options.files[0];
  provenance.subject =
      "the patches' populations and the edges in the years drawn";
  provenance.keywords = figure.description;
  provenance.creator = "zvx " ZELVATRIX_VERSION;
  TFigureFile::Write(output, svg, format, options.dpi, provenance);
  output.Commit();
  return 0;
}
