/*
 * Maps a table kind to its ensemble summary. HasSpread names the kinds that have one, MakeSpread
 * builds the matching empty builder, and SpreadValues gives the table that one file adds for edges
 * or years.
 */
#include "zelvatrix_summaries.h"

#include "TEnsembleValues.h"
#include "TError.h"
#include "TRateSpread.h"
#include "TRedlistSpread.h"
#include "TRiskCurveSpread.h"
#include "TRiskSummarySpread.h"
#include "TValuesSpread.h"

namespace summaries {

bool HasSpread(const std::string& kind) {
  // An exact match only; this list has to agree with MakeSpread's branches, since any other kind
  // reaches MakeSpread's internal error.
  return kind == "edges" || kind == "years" || kind == "rates" ||
         kind == "risk_summary" || kind == "risk_curves" ||
         kind == "redlist_summary";
}

std::unique_ptr<TSpreadBuilder> MakeSpread(const std::string& kind,
                                           bool complete_years) {
  // Edges and years share TValuesSpread, differing in the label column and in the row order;
  // `complete_years` goes only to these two.
  if (kind == "edges") {
    return std::make_unique<TValuesSpread>("edge", complete_years);
  }
  if (kind == "years") {
    return std::make_unique<TValuesSpread>(
        "measure", complete_years, TValuesSpread::Order::kYearThenSeries);
  }
  if (kind == "rates") return std::make_unique<TRateSpread>();
  if (kind == "risk_summary") return std::make_unique<TRiskSummarySpread>();
  if (kind == "risk_curves") return std::make_unique<TRiskCurveSpread>();
  if (kind == "redlist_summary") return std::make_unique<TRedlistSpread>();
  throw TError("internal error: no summary of the table '" + kind + "'",
               TError::Kind::kInternal);
}

TTable SpreadValues(const std::string& kind, const std::string& file,
                    const TPatches& patches, const TTableSettings& settings) {
  // Any kind but "edges" gets the year measures, so only "edges" and "years" should reach here.
  if (kind == "edges") {
    return TEnsembleValues::Ordinates(file, patches, settings);
  }
  return TEnsembleValues::YearMeasures(file, patches, settings);
}

}  // namespace summaries
