#ifndef ZELVATRIX_ZVX_TENSEMBLEVALUES_H_
#define ZELVATRIX_ZVX_TENSEMBLEVALUES_H_

#include <string>
#include <vector>

#include "TEnsembleSummary.h"
#include "TPatches.h"
#include "TRangeTables.h"
#include "TTable.h"

// The values one file contributes to an ensemble's summary and plot, as a
// table "file, series, year, value, resolution": per edge ("north", ...)
// and reported year the edge centroid's ordinate, and per year and measure
// of the years table ("total", ..., "eoo_km2") its value. All operations
// are static and safe to call from several threads at once on different or
// unchanged inputs.
class TEnsembleValues {
 public:
  TEnsembleValues() = delete;

  // The series name of the occupied area in the plot's values.
  static constexpr const char* kArea = "area";
  // The measures of a years table that its ensemble summarises, each a
  // series named after its column, in the order of the summary's rows
  // within a year.
  static const std::vector<std::string>& Measures();

  // The empty table, for its columns.
  static TTable Columns();
  // Per edge and year of the edges table, the ordinate of the edge centroid
  // (y for axis y, x for axis x) in map units. Without smoothing it is the
  // centroid's own; with smoothing it is the reference position minus the
  // smoothed shift, the position the smoothed shift stands for. Requires a
  // collection from TRangeTables::Prepare(kEdges).
  static TTable Ordinates(const std::string& file, const TPatches& patches,
                          const TTableSettings& settings);
  // Per year of the span and measure of Measures(), its value in the
  // years table (TRangeTables::Years, the AOO on cells of
  // settings.aoo_cell_km): the km² measures are NA when the resolution is
  // unknown. Requires a collection from TRangeTables::Prepare(kSpan).
  static TTable YearMeasures(const std::string& file, const TPatches& patches,
                             const TTableSettings& settings);
  // The values of an unsmoothed edges table of one file (the rows of
  // TRangeTables::Edges, or the same read back): per edge and year the
  // ordinate of the edge centroid on `axis` ('X' or 'Y'), with
  // `resolution` beside it. What Ordinates gives without smoothing.
  static TTable FromEdges(const TTable& edges, char axis, double resolution);
  // The values of a years table of one file (TRangeTables::Years, or the
  // same read back): per year and measure of Measures() its value, with
  // `resolution` beside it. What YearMeasures gives.
  static TTable FromYears(const TTable& years, double resolution);
  // Adds the rows of a table from Ordinates or YearMeasures to `summary`.
  static void AddTo(const TTable& values, TEnsembleSummary* summary);
};

#endif  // ZELVATRIX_ZVX_TENSEMBLEVALUES_H_
