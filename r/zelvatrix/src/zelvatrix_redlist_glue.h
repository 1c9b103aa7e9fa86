#ifndef ZELVATRIX_R_REDLIST_GLUE_H_
#define ZELVATRIX_R_REDLIST_GLUE_H_

// What the table entry point (zelvatrix_glue.cpp) takes from the Red List
// glue: the tables of redlist(), zvx redlist's, made by the same library
// code (TRedlistTables) from the same inputs.

#include <Rcpp.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "TRangeTables.h"
#include "TRedlistCriteria.h"
#include "TTable.h"

namespace redlist_glue {

// Whether `kind` names a table of redlist(): "redlist_criteria" (one row
// per file and criterion) or "redlist_summary" (one row per file).
bool IsRedlist(const std::string& kind);

// The empty table of the redlist kind `kind`, its columns typed.
TTable Columns(const std::string& kind);

// The assessor's settings from the element "redlist" of the R code's
// settings list: generation_length, assessment_year (0: the first
// simulated year), mature_share, locations (0: unknown) and fragmented
// ("unknown", "yes" or "no"), which the R code has checked in the ranges
// zvx accepts. Calls InR itself: call it outside an InR step, on R's
// thread.
TRedlistSettings ReadSettings(SEXP settings_sexp);

// The table `kind` of one file (`file` as the user typed it, opened as
// `path`), as zvx redlist makes it: the file prepared for zvx years with
// `table_settings`, its viability results when it has any. Adds 1 to
// `*unknown_resolution` when the file has no resolution and to `*late`
// when its criterion E is NA because the assessment year is not its first
// simulated year, as zvx counts both. Throws TError, its message naming
// `file`, when the file fails. C++ only: safe on a worker thread.
TTable Table(const std::string& kind, const std::string& file,
             const std::string& path, const TTableSettings& table_settings,
             const TRedlistSettings& settings,
             std::atomic<std::size_t>* unknown_resolution,
             std::atomic<std::size_t>* late);

}  // namespace redlist_glue

#endif  // ZELVATRIX_R_REDLIST_GLUE_H_
