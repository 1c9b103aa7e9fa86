/*
 * Implements the steps of one range-edge analysis: thresholding and cleaning each either return
 * the input unchanged or return a new collection, CheckLimits refuses settings the data cannot
 * serve, and the edge, shift and smoothing steps hand their work to TCentroidTools or
 * TQuantileEdges. CheckLimits must pass before Shifts and Smooth, which rely on a valid burn-in
 * and window.
 */
#include "TPipeline.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "TCentroidTools.h"
#include "TError.h"
#include "TNumberFormat.h"
#include "TPatch.h"
#include "TQuantileEdges.h"

namespace {

bool HasWindowLimit(TSmoothing smoothing) {
  // A moving window must fit the years left; exponential smoothing has no
  // window to fit.
  return smoothing == TSmoothing::kMovingAverage ||
         smoothing == TSmoothing::kMedian;
}

// Whether the collection holds years and every one of them lies below 0.
// The span of such a collection still runs up to year 0, since a patch's
// largest year never counts below it: the report would go on for years
// that hold no data.
bool AllYearsBeforeZero(const TPatches& patches) {
  bool any = false;
  for (const TPatch* patch : patches.GetPatchList()) {
    if (patch->GetNumYears() == 0) continue;
    // HasYear(0) is needed because the largest year never counts below 0: a patch with years -3 to
    // 0 has maximum 0, which alone would not tell it apart from one whose years are all negative.
    if (patch->GetMaxYear() > 0 || patch->HasYear(0)) return false;
    any = true;
  }
  // Patches without years are skipped; a collection with no years at all returns false, so
  // CheckLimits reports the missing years instead.
  return any;
}

// Refuses a start year that puts every stored year below 0, naming the
// years the file would cover and the earliest start year it allows.
void CheckStartYear(const TPatches& patches, const TRunSettings& settings,
                    const std::string& filename, const TSettingNames& names) {
  if (!AllYearsBeforeZero(patches)) return;
  int64_t first = 0;
  int64_t last = 0;
  bool seen = false;
  for (const TPatch* patch : patches.GetPatchList()) {
    const std::vector<int32_t> years = patch->GetYearList();
    if (years.empty()) continue;
    // Year lists are ascending, so front and back are each patch's smallest and largest year.
    if (!seen || years.front() < first) first = years.front();
    if (!seen || years.back() > last) last = years.back();
    seen = true;
  }
  using F = TNumberFormat;
  throw TError(TPipeline::DescribeSetting(names.start_year,
                                          names.start_year_text,
                                          settings.start_year) +
               " is outside its valid range: the years of " + filename +
               " would run from " + F::Integer(first) + " to " +
               F::Integer(last) + ", all before year 0; it must be at least " +
               F::Integer(int64_t{settings.start_year} - last));
}

}  // namespace

std::unique_ptr<TPatches> TPipeline::ApplyOccupancyThreshold(
    std::unique_ptr<TPatches> loaded, const TRunSettings& settings) {
  const double threshold = settings.occupied_above;
  // Only an exact 0 skips the pass; a negative threshold still runs it and zeroes every value at
  // or below it.
  if (threshold == 0.0) return loaded;
  auto kept = std::make_unique<TPatches>();
  kept->SetResolution(loaded->GetResolution());
  kept->SetResolutionKnown(loaded->IsResolutionKnown());
  for (const TPatch* patch : loaded->GetPatchList()) {
    std::unique_ptr<TPatch> copy = patch->ShallowClone();
    const std::vector<int32_t> years = patch->GetYearList();
    std::vector<double> values = patch->GetPopulations();
    for (double& value : values) {
      // A NaN compares false, so it is left as it is.
      if (value <= threshold) value = 0.0;
    }
    // The years are ascending and distinct, so they form a run exactly when their span equals
    // their count: 3, 4, 5 gives 5 - 3 + 1 = 3 and takes the run path, while 3, 5 gives 3 against
    // 2 and is stored year by year.
    const bool consecutive =
        years.empty() ||
        int64_t{years.back()} - years.front() + 1 ==
            static_cast<int64_t>(years.size());
    if (consecutive && !years.empty()) {
      // The copy has no years yet, so SetYears takes the vector over without copying it.
      copy->SetYears(years.front(), std::move(values));
    } else {
      for (std::size_t i = 0; i < years.size(); ++i) {
        copy->SetYear(years[i], values[i]);
      }
    }
    // The patches arrive in name order, so each add takes AddPatch's append-at-end path.
    kept->AddPatch(std::move(copy));
  }
  return kept;
}

bool TPipeline::Cleans(const TRunSettings& settings) {
  // Zero and negative thresholds both mean no cleaning.
  return settings.clean_threshold > 0;
}

std::unique_ptr<TPatches> TPipeline::Clean(std::unique_ptr<TPatches> loaded,
                                           const TRunSettings& settings) {
  if (!Cleans(settings)) return loaded;
  return TCentroidTools::CleanPatches(*loaded, settings.clean_threshold);
}

void TPipeline::CheckLimits(const TPatches& patches,
                            const TRunSettings& settings,
                            const std::string& filename,
                            const TSettingNames& names) {
  using F = TNumberFormat;
  if (patches.GetNumPatches() == 0) {
    // The message names the cause: cleaning removed every patch, or the file held none.
    throw TError(Cleans(settings)
                     ? "No patch to analyse: cleaning with " +
                           DescribeSetting(names.clean_threshold,
                                           names.clean_threshold_text,
                                           settings.clean_threshold) +
                           " removed every patch of " + filename
                     : "No patch to analyse: " + filename +
                           " holds no patch lines");
  }
  // Runs before the span is measured, since an all-negative collection would still give a span
  // running on to year 0.
  CheckStartYear(patches, settings, filename, names);
  const std::size_t span = TCentroidTools::MakeYearList(patches).size();
  if (span == 0) {
    throw TError("No year to analyse: no patch of " + filename +
                 " has populations (the file has no \"Pop. ALL\" results)");
  }
  const int64_t years = static_cast<int64_t>(span);
  // At least one year must remain after the burn-in: with 10 years the burn-in may be 0 to 9.
  if (settings.burn_in < 0 || settings.burn_in >= years) {
    throw TError(
        DescribeSetting(names.burn_in, names.burn_in_text, settings.burn_in) +
        " is outside its valid range 0 to " + F::Integer(years - 1) +
        ": the file covers " + F::Integer(years) + " years");
  }
  // Without smoothing the window is never used, so it is not checked.
  if (settings.smoothing == TSmoothing::kNone) return;
  // The lower bound holds for exponential smoothing too, so its factor 2 / (window + 1) stays
  // within (0, 1].
  if (settings.window < 1) {
    throw TError(
        DescribeSetting(names.window, names.window_text, settings.window) +
        " is outside its valid range: it must be at least 1");
  }
  // Example: 10 years with burn-in 4 leave 6, so a moving or median window may be 1 to 6;
  // exponential smoothing has no upper bound.
  const int64_t left = years - settings.burn_in;
  if (HasWindowLimit(settings.smoothing) && settings.window > left) {
    throw TError(
        DescribeSetting(names.window, names.window_text, settings.window) +
        " is outside its valid range 1 to " + F::Integer(left) +
        ": the years left after the burn-in");
  }
}

std::string TPipeline::DescribeSetting(const std::string& name,
                                       const std::string& text, int64_t value) {
  const std::string read = TNumberFormat::Integer(value);
  // Value 5 with text "5" or no text gives: burn-in 5; text "05" gives: burn-in "05" (read as 5).
  if (text.empty() || text == read) return name + " " + read;
  return name + " \"" + text + "\" (read as " + read + ")";
}

std::unique_ptr<TCentroids> TPipeline::EdgeSeries(const TPatches& patches,
                                                  const TRunSettings& settings,
                                                  bool from_start) {
  if (settings.edge_rule == TEdgeRule::kQuantile) {
    return TQuantileEdges::Series(
        patches, settings.axis,
        from_start ? settings.share : 1.0 - settings.share);
  }
  return settings.weighted
             ? TCentroidTools::GetSubpopulationWeightedMeans(
                   patches, settings.share, settings.axis, from_start)
             : TCentroidTools::GetSubpopulationMeans(patches, settings.share,
                                                     settings.axis, from_start);
}

std::unique_ptr<TCentroids> TPipeline::Shifts(const TCentroids& edge,
                                              const TRunSettings& settings) {
  // The burn-in is the position of the reference year the shifts are measured from.
  return TCentroidTools::GetRangeCoordShifts(edge, settings.burn_in);
}

std::unique_ptr<TCentroids> TPipeline::Smooth(
    std::unique_ptr<TCentroids> shifts, const TRunSettings& settings) {
  switch (settings.smoothing) {
    case TSmoothing::kMovingAverage:
      return TCentroidTools::MovingAverage(*shifts, settings.window);
    case TSmoothing::kExponential: {
      // The window taken as a double and 1.0 added before the division:
      // window 3 gives 0.5, window 1 gives 1.
      const double factor = 2.0 / (static_cast<double>(settings.window) + 1.0);
      return TCentroidTools::ExponentialSmoothing(*shifts, factor);
    }
    case TSmoothing::kMedian:
      return TCentroidTools::MedianSmoothing(*shifts, settings.window);
    // No smoothing hands back the same series object, not a copy.
    case TSmoothing::kNone:
      break;
  }
  return shifts;
}
