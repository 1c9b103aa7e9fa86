#ifndef ZELVATRIX_TRANGETABLES_H_
#define ZELVATRIX_TRANGETABLES_H_

#include <memory>
#include <string>

#include "TPatches.h"
#include "TPipeline.h"
#include "TTable.h"

// The line a rates table fits to each series.
enum class TTrendFit {
  // TAr1Trend: deviations correlated from year to year, as an edge's are.
  kAr1,
  // TTrend's ordinary least squares: deviations taken as independent.
  kOls,
};

// The settings of the tidy tables: the run settings of the analysis plus
// how the map is read.
struct TTableSettings {
  // The analysis; `run.axis` is 'X' or 'Y'.
  TRunSettings run;
  // The map's y grows southwards, as on the model's GIS grids: the edge at
  // the largest y is then the south.
  bool y_down = false;
  // Kilometres per map unit, overriding the file's, when `has_resolution`.
  bool has_resolution = false;
  double resolution = 1.0;
  // How messages name the settings.
  TSettingNames names;
  // The confidence level of the rates' intervals, above 0 and below 1.
  double level = 0.95;
  // The line the rates fit.
  TTrendFit fit = TTrendFit::kAr1;
  // The side in km of the cells the area of occupancy is counted on,
  // finite and above 0.
  double aoo_cell_km = 2.0;
};

// The tidy tables of the range analyses of one MP file: one observation per
// row, one variable per column, every file's rows labelled with its name as
// given. The two edges of an axis are told by name: axis y gives "north"
// and "south", axis x "east" (the largest x) and "west"; the first-named
// edge's rows come first. All operations are static and safe to call from
// several threads at once on different or unchanged inputs.
class TRangeTables {
 public:
  TRangeTables() = delete;

  // What a table needs of the file before it can be made.
  enum class Use {
    // The edge series with burn-in and smoothing: the full limits.
    kEdges,
    // Every year of the span; burn-in and smoothing do not apply.
    kSpan,
    // The edge series with burn-in, not smoothed: compare and rates.
    kCompare,
  };

  // Loads `filename` (refusing negative populations, and leaving the file's
  // resolution line unread when the settings give the resolution), applies
  // the resolution given in the settings (which makes it known), checks that
  // the resolution is a positive finite number, applies the occupancy
  // threshold, cleans as the settings say and checks the limits of `use`.
  // Returns the collection to analyse, owned by the caller. Throws TError of
  // kind kInput, its message starting with the file name, for any fault of the
  // file.
  static std::unique_ptr<TPatches> Prepare(const std::string& filename,
                                           const TTableSettings& settings,
                                           Use use);

  // The empty tables, for their columns.
  static TTable EdgesColumns();
  static TTable MembersColumns();
  static TTable YearsColumns();
  static TTable CompareColumns();
  static TTable RatesColumns();

  // One row per edge and reported year: the edge position (never
  // smoothed), its shift from the reference year (reference minus
  // position, smoothed as chosen) in map units and in kilometres, its step
  // from the calendar year before (position minus previous; NA in the
  // first year of the span), and its move along the axis from the
  // reference (position minus reference, positive towards the north or
  // east, smoothed as chosen) in map units and kilometres. Kilometres are
  // NA when the resolution is unknown; with the quantile rule the
  // coordinate off the axis, its shift and its step are NA. Requires a
  // collection from Prepare(kEdges).
  static TTable Edges(const std::string& file, const TPatches& patches,
                      const TTableSettings& settings);
  // One row per patch that each year's edge walk takes, in walk order from
  // the edge inwards, for every year of the span: the patch's population
  // and what it contributes to the edge subpopulation. With the quantile
  // rule, the occupied patches at or beyond the edge's position from the
  // end of the axis inwards, each taken whole. Requires a collection from
  // Prepare(kSpan).
  static TTable Members(const std::string& file, const TPatches& patches,
                        const TTableSettings& settings);
  // One row per year of the span: total population, occupied patches,
  // plain and weighted centroid, effective number of occupied patches, and
  // the occupied area (minimum convex polygon) in map units² and km² (NA
  // when the resolution is unknown), and the area of occupancy on cells of
  // `settings.aoo_cell_km` and the extent of occurrence in km²
  // (TIucnAreas; NA when the resolution is unknown or no patch is
  // occupied).
  // Requires a collection from Prepare(kSpan).
  static TTable Years(const std::string& file, const TPatches& patches,
                      const TTableSettings& settings);
  // Every edge of `file` against the same edge of `baseline`: differences,
  // differences from the baseline's initial position, and both as per
  // cents (NA where the size they are a per cent of is 0), for the file's
  // years from the burn-in on. Requires collections
  // from Prepare(kCompare). Throws TError (kind kInput) when the two year
  // spans differ.
  static TTable Compare(const std::string& baseline,
                        const TPatches& baseline_patches,
                        const std::string& file, const TPatches& patches,
                        const TTableSettings& settings);
  // One row per series: the two edges (first-named first) and "centre",
  // the population-weighted centroid of every occupied patch. A series is
  // the position along the axis, signed so that larger is further north
  // (or east), in each reported year (from the burn-in on), never
  // smoothed, years without a position left out. Its slope, slope_se and
  // bounds at `settings.level` are those of the fit `settings.fit`
  // (TAr1Trend::Estimate, or TTrend::Estimate); r_squared, theil_sen,
  // displacement and residual_acf1 are TTrend's whatever the fit; phi is
  // TAr1Trend's (NA for the least-squares fit). Rates are in map units per
  // year and in km per decade (slope x resolution x 10, NA when the
  // resolution is unknown), with the number of years used and the first
  // and last of them (NA when none). at_landscape_end is the share of the
  // series' years in which the edge reaches the outermost patch of the
  // collection in its direction (north: the largest ordinate of any patch,
  // occupied or not): with the centroid rules, a patch at that ordinate is
  // occupied (the walk starts there, so it is among the edge's patches);
  // with the quantile rule, the edge's position is that ordinate. NA for
  // the centre and for a series without years. Requires a collection from
  // Prepare(kCompare).
  static TTable Rates(const std::string& file, const TPatches& patches,
                      const TTableSettings& settings);

 private:
  // Members for the quantile rule.
  static TTable QuantileMembers(const std::string& file,
                                const TPatches& patches,
                                const TTableSettings& settings);
};

#endif  // ZELVATRIX_TRANGETABLES_H_
