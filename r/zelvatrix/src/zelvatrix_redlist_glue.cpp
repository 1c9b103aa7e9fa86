/*
 * Implements the Red List glue. IsRedlist and Columns pick between the two table kinds.
 * ReadSettings copies the R settings list into a TRedlistSettings in one InR step, on R's thread,
 * before any file is assessed. Table then does the C++ work for one file and touches no R object;
 * it shares only the two atomic counters with other calls. Both table kinds come from the same
 * rows of TRedlistTables::Assess, and `kind` only chooses whether they are laid out by Criteria or
 * by Summary.
 */
#include "zelvatrix_redlist_glue.h"

#include <cstring>
#include <memory>
#include <optional>

#include "TError.h"
#include "TMPResults.h"
#include "TPatches.h"
#include "TRedlistTables.h"
#include "zelvatrix_r_objects.h"

using r_objects::AsTyped;
using r_objects::DoubleArgument;
using r_objects::Element;
using r_objects::InR;
using r_objects::IntegerArgument;
using r_objects::StringArgument;

namespace redlist_glue {

// Only these two exact texts match; any other kind, the empty text included, is false.
bool IsRedlist(const std::string& kind) {
  return kind == "redlist_criteria" || kind == "redlist_summary";
}

// Any kind but "redlist_criteria" yields the summary columns, so `kind` should pass IsRedlist
// first.
TTable Columns(const std::string& kind) {
  return kind == "redlist_criteria" ? TRedlistTables::CriteriaColumns()
                                    : TRedlistTables::SummaryColumns();
}

TRedlistSettings ReadSettings(SEXP settings_sexp) {
  // The values land in this plain struct because the InR step may create nothing with a
  // destructor; the TRedlistSettings is built only after the step returns, and read{} starts every
  // field at zero or null.
  struct {
    double generation_length, mature_share;
    int assessment_year, locations;
    const char* fragmented;
  } read{};
  InR([&] {
    SEXP list = Element(settings_sexp, "redlist");
    read.generation_length =
        DoubleArgument(Element(list, "generation_length"), "generation_length");
    read.assessment_year =
        IntegerArgument(Element(list, "assessment_year"), "assessment_year");
    read.mature_share =
        DoubleArgument(Element(list, "mature_share"), "mature_share");
    read.locations = IntegerArgument(Element(list, "locations"), "locations");
    // The pointer points into R's string and is compared below, during this call, while
    // `settings_sexp` still holds it.
    read.fragmented = StringArgument(Element(list, "fragmented"), "fragmented");
    return R_NilValue;
  });
  TRedlistSettings settings;
  settings.generation_length = read.generation_length;
  // Years run from 1: 0 stands for none given.
  settings.has_assessment_year = read.assessment_year > 0;
  settings.assessment_year = read.assessment_year;
  settings.mature_share = read.mature_share;
  settings.locations = read.locations;
  // "unknown", or any other text, leaves `fragmented` at TRedlistSettings' own default.
  if (std::strcmp(read.fragmented, "yes") == 0) {
    settings.fragmented = TRedlistSettings::Fragmented::kYes;
  } else if (std::strcmp(read.fragmented, "no") == 0) {
    settings.fragmented = TRedlistSettings::Fragmented::kNo;
  }
  return settings;
}

TTable Table(const std::string& kind, const std::string& file,
             const std::string& path, const TTableSettings& table_settings,
             const TRedlistSettings& settings,
             std::atomic<std::size_t>* unknown_resolution,
             std::atomic<std::size_t>* late) {
  std::unique_ptr<TPatches> patches;
  std::optional<TViability> results;
  // Only Prepare and LoadIfPresent are guarded here: their TError is rethrown with its message
  // passed through AsTyped, so `path` reads as the `file` the user typed. A TError from Assess or
  // later passes up unchanged.
  try {
    patches =
        TRangeTables::Prepare(path, table_settings, TRangeTables::Use::kSpan);
    // The counters are atomic, so files assessed at once on worker threads each add their 1
    // without a lock.
    if (!patches->IsResolutionKnown()) ++*unknown_resolution;
    // When the file has no results, `results` stays empty and Assess is given nullptr instead.
    results = TMPResults::LoadIfPresent(path);
  } catch (const TError& error) {
    throw error.WithMessage(AsTyped(error.what(), path, file));
  }
  const auto rows = TRedlistTables::Assess(
      file, *patches, table_settings, results ? &*results : nullptr, settings);
  // As zvx counts: a file with results assessed in another year than its
  // first.
  if (TRedlistTables::ENaForTheYear(settings, table_settings.run.start_year,
                                    results.has_value())) {
    ++*late;
  }
  return kind == "redlist_criteria" ? TRedlistTables::Criteria(file, rows)
                                    : TRedlistTables::Summary(file, rows);
}

}  // namespace redlist_glue
