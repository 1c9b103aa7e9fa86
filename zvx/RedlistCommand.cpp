// zvx redlist: the IUCN Red List criteria applied to every run, from the
// tables of zvx years and zvx risk --table time; with --ensemble, how the
// categories spread across the files.

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "Commands.h"
#include "TError.h"
#include "TMPResults.h"
#include "TRedlistSpread.h"
#include "TRedlistTables.h"

// Builds the per-file analysis used by zvx redlist and by zvx plot --redlist. The returned
// function holds `context` by reference and `late` by pointer, so both must outlive every call;
// the counter is atomic so that calls running at once can share it.
TEnsembleCommand::Analyse RedlistAnalyse(TCommandContext& context,
                                         bool criteria,
                                         std::atomic<std::size_t>* late) {
  return [&context, criteria, late](const std::string& file) {
    const TZvxOptions& options = context.options;
    const TTableSettings settings =
        TEnsembleCommand::SettingsFor(context, file);
    const auto patches =
        TEnsembleCommand::Prepare(context, file, TRangeTables::Use::kSpan);
    // Viability results are optional: without them Assess gets a null pointer, and their presence
    // also feeds the criterion E test below.
    const std::optional<TViability> results = TMPResults::LoadIfPresent(file);
    const auto rows =
        TRedlistTables::Assess(file, *patches, settings,
                               results ? &*results : nullptr, options.redlist);
    // Counts files whose criterion E is NA because the model's risks start at the start year, not
    // at the assessment year.
    if (TRedlistTables::ENaForTheYear(options.redlist, settings.run.start_year,
                                      results.has_value())) {
      ++*late;
    }
    // The criteria table, or otherwise the summary. Only the summary suits --ensemble, which is
    // why that pairing is refused below.
    return criteria ? TRedlistTables::Criteria(file, rows)
                    : TRedlistTables::Summary(file, rows);
  };
}

// Says nothing when no file was late; with late 1 the note reads "in 1 file", with 3 "in 3 files".
void SayLateFiles(TCommandContext& context, std::size_t late) {
  if (late == 0) return;
  context.err << "zvx " << context.command << ": criterion E is NA in " << late
              << (late == 1 ? " file" : " files")
              << ": the model's extinction risks run from the first "
                 "simulated year, which is not the assessment year "
              << context.options.redlist.assessment_year << "\n";
}

int RunRedlistCommand(TCommandContext& context) {
  const TZvxOptions& options = context.options;
  if (options.files.empty()) {
    throw TError("no FILE given", TError::Kind::kUsage);
  }
  // The option must be given explicitly; a default value would not satisfy this check.
  if (!options.Given("--generation-length")) {
    throw TError(
        "--generation-length G is required: the periods of criteria A, C "
        "and E are counted in generations",
        TError::Kind::kUsage);
  }
  const bool criteria = options.redlist_table == "criteria";
  if (options.ensemble && criteria) {
    throw TError(
        "option '--ensemble' is not available for zvx redlist --table "
        "criteria (only summary)",
        TError::Kind::kUsage);
  }
  // Files whose first year is not the assessment year: their E is NA.
  std::atomic<std::size_t> late{0};
  const TEnsembleCommand::Analyse analyse =
      RedlistAnalyse(context, criteria, &late);
  // With --ensemble, each file's summary goes into a TRedlistSpread made per group. Otherwise each
  // file's rows are written under the chosen table's columns.
  const int status =
      options.ensemble
          ? TEnsembleCommand::SummariseGroups(
                context, options.files, analyse,
                []() { return std::make_unique<TRedlistSpread>(); })
          : TEnsembleCommand::Run(context, options.files,
                                  criteria ? TRedlistTables::CriteriaColumns()
                                           : TRedlistTables::SummaryColumns(),
                                  analyse);
  // Runs after every file is done, so the count is complete.
  SayLateFiles(context, late);
  return status;
}
