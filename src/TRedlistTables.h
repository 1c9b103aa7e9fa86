#ifndef ZELVATRIX_TREDLISTTABLES_H_
#define ZELVATRIX_TREDLISTTABLES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "TMPResults.h"
#include "TPatches.h"
#include "TRangeTables.h"
#include "TRedlistCriteria.h"
#include "TTable.h"

// The tables of zvx redlist for one run: the IUCN criteria (TRedlistCriteria)
// fed by the tables of zvx years and zvx risk --table time, one row per
// criterion, or one row with the category and the IUCN string. All
// operations are static and safe to call from several threads at once.
class TRedlistTables {
 public:
  TRedlistTables() = delete;

  // The empty tables, for their columns: file, criterion, value, unit,
  // window_start, window_end, category, code, note; and file, category,
  // criteria.
  static TTable CriteriaColumns();
  static TTable SummaryColumns();

  // The criteria of `file`: its years table (TRangeTables::Years of
  // `patches`, a collection from TRangeTables::Prepare(kSpan), with
  // `table_settings`) and, when `results` is not null, its time table
  // (TRiskTables::Time from the start year of `table_settings`). Throws
  // TError of kind kInput, its message starting with the file's name, when
  // the assessment year lies outside the file's years.
  static std::vector<TRedlistCriterion> Assess(
      const std::string& file, const TPatches& patches,
      const TTableSettings& table_settings, const TViability* results,
      const TRedlistSettings& settings);
  // One row per criterion of `criteria`.
  static TTable Criteria(const std::string& file,
                         const std::vector<TRedlistCriterion>& criteria);
  // One row: the highest category met (CR, EN, VU), LC/NT when none is,
  // NA when every criterion is NA; and the IUCN string of the criteria met
  // (Criteria below).
  static TTable Summary(const std::string& file,
                        const std::vector<TRedlistCriterion>& criteria);
  // The summary's category of `criteria`.
  static std::string Category(const std::vector<TRedlistCriterion>& criteria);
  // The criteria met, the highest category first, each category named once
  // before its codes, criteria of one letter joined by "+" as IUCN writes
  // them: "EN A3+4; B2ab(ii,v); VU D1+2". Empty when none is met.
  static std::string MetCriteria(
      const std::vector<TRedlistCriterion>& criteria);
  // Whether a file's criterion E is NA because the assessment year of
  // `settings` is not its first simulated year `first_year` (the model's
  // risks run from that year), the files a note counts. A file without
  // results (`has_results` false) has E NA whatever the year: false.
  static bool ENaForTheYear(const TRedlistSettings& settings,
                            int32_t first_year, bool has_results);
};

#endif  // ZELVATRIX_TREDLISTTABLES_H_
