/*
 * Runs the red-list assessment for one file and lays its result out as tables. Assess builds a
 * TRedlistSeries from the file's years table, adds the risk-over-time table when viability results
 * are given, and evaluates the criteria. Criteria writes one row per criterion. Summary condenses
 * them into the highest category and the IUCN string of the criteria met, through Category and
 * MetCriteria.
 */
#include "TRedlistTables.h"

#include "TError.h"
#include "TRiskTables.h"

namespace {

using Type = TTable::Type;
using Level = TRedlistCategory;

}  // namespace

TTable TRedlistTables::CriteriaColumns() {
  return TTable({{"file", Type::kText},
                 {"criterion", Type::kText},
                 {"value", Type::kDouble},
                 {"unit", Type::kText},
                 {"window_start", Type::kDouble},
                 {"window_end", Type::kDouble},
                 {"category", Type::kText},
                 {"code", Type::kText},
                 {"note", Type::kText}});
}

TTable TRedlistTables::SummaryColumns() {
  return TTable({{"file", Type::kText},
                 {"category", Type::kText},
                 {"criteria", Type::kText}});
}

std::vector<TRedlistCriterion> TRedlistTables::Assess(
    const std::string& file, const TPatches& patches,
    const TTableSettings& table_settings, const TViability* results,
    const TRedlistSettings& settings) {
  // The series must exist before AddResults, which only attaches the risk columns to it.
  TRedlistSeries series = TRedlistSeries::Make(
      TRangeTables::Years(file, patches, table_settings), patches);
  if (results != nullptr) {
    series.AddResults(
        TRiskTables::Time(file, *results, table_settings.run.start_year),
        results->quasi_threshold);
  }
  try {
    return TRedlistCriteria::Evaluate(series, settings);
  } catch (const TError& error) {
    // Any TError from evaluation is rethrown with the file's name in front of its message.
    throw error.WithMessage(file + ": " + error.what());
  }
}

TTable TRedlistTables::Criteria(
    const std::string& file, const std::vector<TRedlistCriterion>& criteria) {
  TTable table = CriteriaColumns();
  for (const TRedlistCriterion& row : criteria) {
    table.AddRow({file, row.criterion, row.value, row.unit, row.window_start,
                  row.window_end, TRedlistCriteria::Name(row.category),
                  row.code, row.note});
  }
  return table;
}

std::string TRedlistTables::Category(
    const std::vector<TRedlistCriterion>& criteria) {
  // Starting from kNA, a row replaces the running category only when its enum value ranks higher,
  // so a list of NA rows stays NA, and a highest of None prints as "LC/NT".
  Level highest = Level::kNA;
  for (const TRedlistCriterion& row : criteria) {
    if (row.category > highest) highest = row.category;
  }
  if (highest == Level::kNone) return "LC/NT";
  return TRedlistCriteria::Name(highest);
}

std::string TRedlistTables::MetCriteria(
    const std::vector<TRedlistCriterion>& criteria) {
  std::string text;
  // Categories are taken most severe first, so the string begins with the highest one met.
  for (Level category : {Level::kCR, Level::kEN, Level::kVU}) {
    std::string codes;
    // The letter resets for each category: rows "B1ab(i)" then "B2ab(ii)" share 'B' and join as
    // "B1ab(i)+2ab(ii)", while a following "D2" starts a new group after "; ".
    char letter = '\0';
    for (const TRedlistCriterion& row : criteria) {
      if (row.category != category) continue;
      // B1ab(i)+2ab(ii): the letter once for criteria that share it.
      if (row.code[0] == letter) {
        codes += "+" + row.code.substr(1);
      } else {
        codes += (codes.empty() ? "" : "; ") + row.code;
      }
      letter = row.code[0];
    }
    if (codes.empty()) continue;
    if (!text.empty()) text += "; ";
    text += std::string(TRedlistCriteria::Name(category)) + " " + codes;
  }
  return text;
}

TTable TRedlistTables::Summary(const std::string& file,
                               const std::vector<TRedlistCriterion>& criteria) {
  TTable table = SummaryColumns();
  table.AddRow({file, Category(criteria), MetCriteria(criteria)});
  return table;
}

bool TRedlistTables::ENaForTheYear(const TRedlistSettings& settings,
                                   int32_t first_year, bool has_results) {
  // True only when results exist, an assessment year is set and that year differs from the first
  // simulated year.
  return has_results && settings.has_assessment_year &&
         settings.assessment_year != first_year;
}
