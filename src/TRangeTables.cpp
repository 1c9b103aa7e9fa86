#include "TRangeTables.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "TAr1Trend.h"
#include "TCentroidTools.h"
#include "TError.h"
#include "TIucnAreas.h"
#include "TMPParser.h"
#include "TNumberFormat.h"
#include "TQuantileEdges.h"
#include "TTrend.h"

namespace {

using Type = TTable::Type;

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

// An edge of the range: its name and the end of the ordinate order its walk
// starts from.
struct Edge {
  const char* name;
  bool from_start;
};

// The two edges of the axis, the first-named first. The walk towards
// smaller ordinates starts at the largest one: that is the north on a map
// whose y grows northwards, the south on one whose y grows southwards.
std::vector<Edge> EdgesOf(const TTableSettings& settings) {
  if (settings.run.axis == 'X') return {{"east", false}, {"west", true}};
  if (settings.y_down) return {{"north", true}, {"south", false}};
  return {{"north", false}, {"south", true}};
}

// Kilometres per map unit, or NA when the resolution is unknown: a figure
// in map units would otherwise pass for kilometres.
double KilometresPerUnit(const TPatches& patches) {
  return patches.IsResolutionKnown() ? patches.GetResolution() : kNA;
}

// 1 where larger ordinates lie further north (or east), -1 on a map whose
// y grows southwards.
double Northward(const TTableSettings& settings) {
  return settings.run.axis != 'X' && settings.y_down ? -1.0 : 1.0;
}

// The position along the axis of a point.
double Along(const TPoint& point, char axis) {
  return axis == 'X' ? point.X() : point.Y();
}

// The moves of an edge from its reference position, the first year of
// `shifts`: position minus reference, signed so that north (east) is
// positive. Taken from the positions rather than by negating the shifts, so
// that no move is -0.
std::unique_ptr<TCentroids> Moves(const TCentroids& positions,
                                  const TCentroids& shifts, double northward) {
  auto moves = std::make_unique<TCentroids>("");
  const std::vector<int32_t> years = shifts.GetYearList();
  if (years.empty()) return moves;
  const TPoint reference = positions.GetCoords(years.front());
  for (int32_t year : years) {
    const TPoint position = positions.GetCoords(year);
    const double y = northward > 0 ? position.Y() - reference.Y()
                                   : reference.Y() - position.Y();
    moves->SetCoords(year, TPoint(position.X() - reference.X(), y));
  }
  return moves;
}

// A percentage of a size that is 0 is no number: NA, not the +-Inf of the
// division. (The one-file report keeps the division as it is.)
double PercentOf(double percent, double size) {
  return size == 0.0 ? kNA : percent;
}

std::vector<TTable::Column> Columns(
    const std::vector<std::pair<const char*, Type>>& definition) {
  std::vector<TTable::Column> columns;
  for (const auto& column : definition)
    columns.push_back({column.first, column.second});
  return columns;
}

}  // namespace

std::unique_ptr<TPatches> TRangeTables::Prepare(const std::string& filename,
                                                const TTableSettings& settings,
                                                Use use) {
  // The tables refuse what the report reads leniently: a negative
  // population would give a total below 0 and centroids outside every
  // patch. A resolution given by the user leaves the file's line unread.
  TMPReadRules rules;
  rules.read_resolution = !settings.has_resolution;
  rules.refuse_negative = true;
  rules.resolution_option = settings.names.resolution;
  std::unique_ptr<TPatches> patches =
      TMPParser::LoadMP(filename, settings.run.start_year, rules);
  if (settings.has_resolution) {
    patches->SetResolution(settings.resolution);
    patches->SetResolutionKnown(true);
  }
  const double resolution = patches->GetResolution();
  if (!(std::isfinite(resolution) && resolution > 0.0)) {
    throw TError(filename + ": the map resolution is " +
                 TNumberFormat::Shortest(resolution) +
                 " km per map unit, which is not a positive number; give the "
                 "right one with " +
                 settings.names.resolution);
  }
  patches =
      TPipeline::ApplyOccupancyThreshold(std::move(patches), settings.run);
  patches = TPipeline::Clean(std::move(patches), settings.run);
  TRunSettings limits = settings.run;
  if (use != Use::kEdges) limits.smoothing = TSmoothing::kNone;
  if (use == Use::kSpan) limits.burn_in = 0;
  try {
    TPipeline::CheckLimits(*patches, limits, filename, settings.names);
  } catch (const TError& error) {
    throw error.WithMessage(filename + ": " + error.what());
  }
  return patches;
}

TTable TRangeTables::RatesColumns() {
  return TTable(Columns({{"file", Type::kText},
                         {"edge", Type::kText},
                         {"years", Type::kInteger},
                         {"first_year", Type::kDouble},
                         {"last_year", Type::kDouble},
                         {"slope", Type::kDouble},
                         {"slope_se", Type::kDouble},
                         {"slope_lower", Type::kDouble},
                         {"slope_upper", Type::kDouble},
                         {"r_squared", Type::kDouble},
                         {"theil_sen", Type::kDouble},
                         {"displacement", Type::kDouble},
                         {"slope_km_decade", Type::kDouble},
                         {"slope_km_decade_lower", Type::kDouble},
                         {"slope_km_decade_upper", Type::kDouble},
                         {"theil_sen_km_decade", Type::kDouble},
                         {"displacement_km", Type::kDouble},
                         {"at_landscape_end", Type::kDouble},
                         {"fit", Type::kText},
                         {"phi", Type::kDouble},
                         {"residual_acf1", Type::kDouble}}));
}

TTable TRangeTables::EdgesColumns() {
  return TTable(Columns({{"file", Type::kText},
                         {"edge", Type::kText},
                         {"year", Type::kInteger},
                         {"x", Type::kDouble},
                         {"y", Type::kDouble},
                         {"shift_x", Type::kDouble},
                         {"shift_y", Type::kDouble},
                         {"shift_x_km", Type::kDouble},
                         {"shift_y_km", Type::kDouble},
                         {"step_x", Type::kDouble},
                         {"step_y", Type::kDouble},
                         {"along", Type::kDouble},
                         {"along_km", Type::kDouble}}));
}

TTable TRangeTables::MembersColumns() {
  return TTable(Columns({{"file", Type::kText},
                         {"edge", Type::kText},
                         {"year", Type::kInteger},
                         {"patch", Type::kText},
                         {"x", Type::kDouble},
                         {"y", Type::kDouble},
                         {"population", Type::kDouble},
                         {"taken", Type::kDouble}}));
}

TTable TRangeTables::YearsColumns() {
  return TTable(Columns({{"file", Type::kText},
                         {"year", Type::kInteger},
                         {"total", Type::kDouble},
                         {"occupied", Type::kInteger},
                         {"mean_x", Type::kDouble},
                         {"mean_y", Type::kDouble},
                         {"weighted_x", Type::kDouble},
                         {"weighted_y", Type::kDouble},
                         {"effective_patches", Type::kDouble},
                         {"area", Type::kDouble},
                         {"area_km2", Type::kDouble},
                         {"aoo_km2", Type::kDouble},
                         {"eoo_km2", Type::kDouble}}));
}

TTable TRangeTables::CompareColumns() {
  return TTable(Columns({{"baseline", Type::kText},
                         {"file", Type::kText},
                         {"edge", Type::kText},
                         {"year", Type::kInteger},
                         {"diff_x", Type::kDouble},
                         {"diff_y", Type::kDouble},
                         {"diff_initial_x", Type::kDouble},
                         {"diff_initial_y", Type::kDouble},
                         {"prop_initial_x", Type::kDouble},
                         {"prop_initial_y", Type::kDouble},
                         {"prop_yearly_x", Type::kDouble},
                         {"prop_yearly_y", Type::kDouble},
                         {"along_diff", Type::kDouble},
                         {"along_diff_km", Type::kDouble}}));
}

TTable TRangeTables::Edges(const std::string& file, const TPatches& patches,
                           const TTableSettings& settings) {
  TTable table = EdgesColumns();
  const double km = KilometresPerUnit(patches);
  const char axis = settings.run.axis;
  for (const Edge& edge : EdgesOf(settings)) {
    const std::unique_ptr<TCentroids> centroids =
        TPipeline::EdgeSeries(patches, settings.run, edge.from_start);
    std::unique_ptr<TCentroids> raw_shifts =
        TPipeline::Shifts(*centroids, settings.run);
    // The signed moves are smoothed on their own, not negated after: the
    // running median of an even window takes the lower middle value, which
    // a change of sign would turn into the upper one.
    const std::unique_ptr<TCentroids> moves = TPipeline::Smooth(
        Moves(*centroids, *raw_shifts, Northward(settings)), settings.run);
    const std::unique_ptr<TCentroids> shifts =
        TPipeline::Smooth(std::move(raw_shifts), settings.run);
    // The span has no gaps, so every year but the first has its step.
    const std::unique_ptr<TCentroids> steps =
        TCentroidTools::GetYearlyRangeCoordShifts(*centroids);
    for (int32_t year : shifts->GetYearList()) {
      const TPoint position = centroids->GetCoords(year);
      const TPoint shift = shifts->GetCoords(year);
      const TPoint step =
          steps->YearExists(year) ? steps->GetCoords(year) : TPoint(kNA, kNA);
      const double along = Along(moves->GetCoords(year), axis);
      table.AddRow({file, edge.name, year, position.X(), position.Y(),
                    shift.X(), shift.Y(), km * shift.X(), km * shift.Y(),
                    step.X(), step.Y(), along, km * along});
    }
  }
  return table;
}

TTable TRangeTables::Members(const std::string& file, const TPatches& patches,
                             const TTableSettings& settings) {
  if (settings.run.edge_rule == TEdgeRule::kQuantile) {
    return QuantileMembers(file, patches, settings);
  }
  TTable table = MembersColumns();
  const std::vector<std::string> names =
      TCentroidTools::SortOnOrdinate(patches, settings.run.axis);
  const std::vector<int32_t> years = TCentroidTools::MakeYearList(patches);
  for (const Edge& edge : EdgesOf(settings)) {
    for (int32_t year : years) {
      const std::unique_ptr<TPatches> taken = TCentroidTools::GetSubpopulation(
          patches, names, settings.run.share, year, edge.from_start);
      // The subpopulation is keyed by name; its walk order is the order of
      // the names from the edge inwards.
      std::size_t left = taken->GetNumPatches();
      for (std::size_t step = 0; step < names.size() && left > 0; ++step) {
        const std::string& name =
            names[edge.from_start ? step : names.size() - 1 - step];
        if (!taken->PatchExists(name)) continue;
        const TPatch& source = patches.GetPatch(name);
        table.AddRow({file, edge.name, year, name, source.GetX(), source.GetY(),
                      source.GetYear(year),
                      taken->GetPatch(name).GetYear(year)});
        --left;
      }
    }
  }
  return table;
}

TTable TRangeTables::QuantileMembers(const std::string& file,
                                     const TPatches& patches,
                                     const TTableSettings& settings) {
  TTable table = MembersColumns();
  const char axis = settings.run.axis;
  const double share = settings.run.share;
  const std::vector<int32_t> years = TCentroidTools::MakeYearList(patches);
  for (const Edge& edge : EdgesOf(settings)) {
    const double level = edge.from_start ? share : 1.0 - share;
    for (int32_t year : years) {
      const double position =
          TQuantileEdges::Position(patches, axis, year, level);
      for (const std::string& name : TQuantileEdges::Members(
               patches, axis, year, position, edge.from_start)) {
        const TPatch& patch = patches.GetPatch(name);
        const double population = patch.GetYear(year);
        table.AddRow({file, edge.name, year, name, patch.GetX(), patch.GetY(),
                      population, population});
      }
    }
  }
  return table;
}

TTable TRangeTables::Years(const std::string& file, const TPatches& patches,
                           const TTableSettings& settings) {
  TTable table = YearsColumns();
  const double km = KilometresPerUnit(patches);
  const std::vector<const TPatch*> list = patches.GetPatchList();
  for (int32_t year : TCentroidTools::MakeYearList(patches)) {
    // Sums over the occupied patches in name order: S = sum of p and
    // Q = sum of p * p, whose ratio S * S / Q is the number of equally
    // populated patches that would hold the same concentration. Each p is
    // first scaled by the power of two that brings the largest near 1: an
    // exact scaling, which leaves the ratio's every bit as it was, except
    // where p * p would underflow to 0 or overflow to Inf (populations
    // near 1e-170 or 1e170), which made the ratio NaN.
    int64_t occupied = 0;
    double largest = 0.0;
    for (const TPatch* patch : list) {
      const double* population = patch->FindYear(year);
      if (population != nullptr && *population > largest) {
        largest = *population;
      }
    }
    int exponent = 0;
    if (std::isfinite(largest)) std::frexp(largest, &exponent);
    double sum = 0.0;
    double sum_of_squares = 0.0;
    for (const TPatch* patch : list) {
      const double* population = patch->FindYear(year);
      if (population == nullptr || !(*population > 0.0)) continue;
      ++occupied;
      const double scaled = std::ldexp(*population, -exponent);
      sum += scaled;
      sum_of_squares += scaled * scaled;
    }
    const TPoint mean = TCentroidTools::Means(patches, year);
    const TPoint weighted = TCentroidTools::WeightedMeans(patches, year);
    const double effective = occupied > 0 ? sum * sum / sum_of_squares : kNA;
    const double area = TCentroidTools::GetMCPArea(patches, year);
    // An area of 0 is 0 km² even where the resolution squared overflows,
    // which would make it 0 x Inf = NaN; NaN stays NaN. Without a known
    // resolution there are no km² at all.
    const double area_km2 = std::isnan(km) ? kNA
                            : area == 0.0  ? 0.0
                                           : area * (km * km);
    const double aoo = TIucnAreas::Aoo(patches, year, settings.aoo_cell_km);
    table.AddRow({file, year, TCentroidTools::SumPopulations(patches, year),
                  occupied, mean.X(), mean.Y(), weighted.X(), weighted.Y(),
                  effective, area, area_km2, aoo,
                  TIucnAreas::Eoo(area_km2, aoo)});
  }
  return table;
}

TTable TRangeTables::Compare(const std::string& baseline,
                             const TPatches& baseline_patches,
                             const std::string& file, const TPatches& patches,
                             const TTableSettings& settings) {
  const std::vector<int32_t> baseline_years =
      TCentroidTools::MakeYearList(baseline_patches);
  const std::vector<int32_t> years = TCentroidTools::MakeYearList(patches);
  if (years != baseline_years) {
    auto span = [](const std::vector<int32_t>& list) {
      return std::to_string(list.front()) + " to " +
             std::to_string(list.back());
    };
    throw TError(file + ": its years run from " + span(years) +
                 ", those of the baseline " + baseline + " from " +
                 span(baseline_years) +
                 "; a scenario is compared with its baseline year by year");
  }
  TTable table = CompareColumns();
  const int32_t burn_in = settings.run.burn_in;
  // A difference of positions is in kilometres only when both maps have
  // the same known scale: map units of two scales do not subtract.
  const double file_km = KilometresPerUnit(patches);
  const double km =
      file_km == KilometresPerUnit(baseline_patches) ? file_km : kNA;
  const char axis = settings.run.axis;
  const bool northward = Northward(settings) > 0;
  for (const Edge& edge : EdgesOf(settings)) {
    const std::unique_ptr<TCentroids> a =
        TPipeline::EdgeSeries(baseline_patches, settings.run, edge.from_start);
    const std::unique_ptr<TCentroids> c =
        TPipeline::EdgeSeries(patches, settings.run, edge.from_start);
    const std::unique_ptr<TCentroids> diffs = TCentroidTools::GetDiffs(*a, *c);
    const std::unique_ptr<TCentroids> initial =
        TCentroidTools::GetDiffInitial(*a, *c, burn_in);
    const std::unique_ptr<TCentroids> prop_initial =
        TCentroidTools::GetPropInitialRangeCoordShifts(*a, *c, burn_in);
    const std::unique_ptr<TCentroids> prop_yearly =
        TCentroidTools::GetPropYearlyRangeCoordShifts(*a, *c);
    // prop_initial is a percentage of the first reported diff_initial,
    // prop_yearly one of the year's diff.
    const std::vector<int32_t> reported = initial->GetYearList();
    const TPoint first =
        reported.empty() ? TPoint(kNA, kNA) : initial->GetCoords(reported[0]);
    for (int32_t year : reported) {
      const TPoint diff = diffs->GetCoords(year);
      const TPoint from_initial = initial->GetCoords(year);
      const TPoint prop = prop_initial->GetCoords(year);
      const TPoint yearly = prop_yearly->YearExists(year)
                                ? prop_yearly->GetCoords(year)
                                : TPoint(kNA, kNA);
      // The file's position minus the baseline's, signed as along and the
      // rates are (north or east positive); subtracted in the order the
      // sign needs rather than negated, so that no difference is -0.
      const double at_file = Along(c->GetCoords(year), axis);
      const double at_baseline = Along(a->GetCoords(year), axis);
      const double along_diff =
          northward ? at_file - at_baseline : at_baseline - at_file;
      table.AddRow(
          {baseline, file, edge.name, year, diff.X(), diff.Y(),
           from_initial.X(), from_initial.Y(), PercentOf(prop.X(), first.X()),
           PercentOf(prop.Y(), first.Y()), PercentOf(yearly.X(), diff.X()),
           PercentOf(yearly.Y(), diff.Y()), along_diff, km * along_diff});
    }
  }
  return table;
}

namespace {

// The ordinate of the patch furthest towards an edge: the smallest of any
// patch of the collection for the edge whose walk starts there, else the
// largest, occupied or not. NaN for a collection without patches.
double OutermostOrdinate(const TPatches& patches, char axis, bool from_start) {
  double outermost = kNA;
  for (const TPatch* patch : patches.GetPatchList()) {
    const double ordinate = Along(TPoint(patch->GetX(), patch->GetY()), axis);
    if (std::isnan(outermost) ||
        (from_start ? ordinate < outermost : ordinate > outermost)) {
      outermost = ordinate;
    }
  }
  return outermost;
}

// The patches at `ordinate` along the axis.
std::vector<const TPatch*> PatchesAt(const TPatches& patches, char axis,
                                     double ordinate) {
  std::vector<const TPatch*> at;
  for (const TPatch* patch : patches.GetPatchList()) {
    if (Along(TPoint(patch->GetX(), patch->GetY()), axis) == ordinate) {
      at.push_back(patch);
    }
  }
  return at;
}

// Whether one of `list` holds a population above 0 in `year`.
bool AnyOccupied(const std::vector<const TPatch*>& list, int32_t year) {
  for (const TPatch* patch : list) {
    const double* population = patch->FindYear(year);
    if (population != nullptr && *population > 0.0) return true;
  }
  return false;
}

}  // namespace

TTable TRangeTables::Rates(const std::string& file, const TPatches& patches,
                           const TTableSettings& settings) {
  struct Series {
    std::string name;
    std::unique_ptr<TCentroids> positions;
    // NaN for the centre, which has no landscape end.
    double outermost;
    std::vector<const TPatch*> outermost_patches;
  };
  const char axis = settings.run.axis;
  std::vector<Series> all;
  for (const Edge& edge : EdgesOf(settings)) {
    const double outermost = OutermostOrdinate(patches, axis, edge.from_start);
    all.push_back(
        {edge.name,
         TPipeline::EdgeSeries(patches, settings.run, edge.from_start),
         outermost, PatchesAt(patches, axis, outermost)});
  }
  all.push_back({"centre", TCentroidTools::WeightedMeans(patches), kNA, {}});
  TTable table = RatesColumns();
  const double km = KilometresPerUnit(patches);
  const double km_decade = km * 10.0;
  const double northward = Northward(settings);
  const bool quantile = settings.run.edge_rule == TEdgeRule::kQuantile;
  const bool ar1 = settings.fit == TTrendFit::kAr1;
  for (const Series& series : all) {
    // The reported years: the span from the burn-in on.
    const std::vector<int32_t> span = series.positions->GetYearList();
    std::vector<double> years;
    std::vector<double> along;
    // Whole years, as doubles so that a series without one can say NA.
    double first = kNA;
    double last = kNA;
    std::size_t at_end = 0;
    for (std::size_t i = static_cast<std::size_t>(settings.run.burn_in);
         i < span.size(); ++i) {
      const double ordinate =
          Along(series.positions->GetCoords(span[i]), settings.run.axis);
      if (std::isnan(ordinate)) continue;
      if (years.empty()) first = span[i];
      last = span[i];
      years.push_back(span[i]);
      along.push_back(northward * ordinate);
      if (!std::isnan(series.outermost) &&
          (quantile ? ordinate == series.outermost
                    : AnyOccupied(series.outermost_patches, span[i]))) {
        ++at_end;
      }
    }
    const double at_landscape_end =
        std::isnan(series.outermost) || years.empty()
            ? kNA
            : static_cast<double>(at_end) / static_cast<double>(years.size());
    const TTrend::Fit ols = TTrend::Estimate(years, along, settings.level);
    TAr1Trend::Fit chosen;
    chosen.n = ols.n;
    chosen.phi = kNA;
    chosen.slope = ols.slope;
    chosen.slope_se = ols.slope_se;
    chosen.lower = ols.lower;
    chosen.upper = ols.upper;
    if (ar1) chosen = TAr1Trend::Estimate(years, along, settings.level);
    table.AddRow({file,
                  series.name,
                  ols.n,
                  first,
                  last,
                  chosen.slope,
                  chosen.slope_se,
                  chosen.lower,
                  chosen.upper,
                  ols.r_squared,
                  ols.theil_sen,
                  ols.displacement,
                  chosen.slope * km_decade,
                  chosen.lower * km_decade,
                  chosen.upper * km_decade,
                  ols.theil_sen * km_decade,
                  ols.displacement * km,
                  at_landscape_end,
                  std::string(ar1 ? "ar1" : "ols"),
                  chosen.phi,
                  ols.residual_acf1});
  }
  return table;
}
