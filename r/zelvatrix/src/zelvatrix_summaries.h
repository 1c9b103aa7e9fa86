#ifndef ZELVATRIX_R_SUMMARIES_H_
#define ZELVATRIX_R_SUMMARIES_H_

// The package's summaries across the files of an ensemble, made by zvx's
// own builders (TValuesSpread, TRateSpread, TRiskSummarySpread,
// TRiskCurveSpread, TRedlistSpread; the partition of uncertainty is
// TPartitionTable). C++ only, no call into R.

#include <memory>
#include <string>

#include "TPatches.h"
#include "TRangeTables.h"
#include "TSpreadBuilder.h"
#include "TTable.h"

namespace summaries {

// A summary across the files of one group, as zvx's --ensemble makes it.
using TSpreadBuilder = ::TSpreadBuilder;

// Whether the table of `kind` ("edges", "years", "rates", "risk_summary",
// "risk_curves", "redlist_summary") has an ensemble summary.
bool HasSpread(const std::string& kind);
// An empty builder of the summary of `kind` (HasSpread(kind) must hold);
// `complete_years` keeps only the years in which every file added has a
// value (edges and years only).
std::unique_ptr<TSpreadBuilder> MakeSpread(const std::string& kind,
                                           bool complete_years);

// The values one file adds to the summary of "edges" (the edges'
// ordinates) or "years" (each measure of the years table), as zvx
// --ensemble takes them;
// `patches` prepared for that table.
TTable SpreadValues(const std::string& kind, const std::string& file,
                    const TPatches& patches, const TTableSettings& settings);

}  // namespace summaries

#endif  // ZELVATRIX_R_SUMMARIES_H_
