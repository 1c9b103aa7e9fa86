// The R package's entry points: the library's MP reader and tidy tables,
// handed to R as data frames. The analyses are the library's own, the very
// code zvx runs, so a data frame holds the doubles zvx writes.
//
// No R error may unwind through these C++ frames (see zelvatrix_r_objects.h),
// so each entry point works in three steps:
//   1. the arguments are read into C++ values by InR steps;
//   2. the C++ work runs without any call into R (the worker threads never
//      touch R), and checks that every result fits R's values: a text with
//      a NUL byte, which R's strings cannot hold, fails its file with a
//      message naming the file and the text, as any fault of a file does;
//   3. the result is made by one InR step and returned at once.
// C++ exceptions reach R through BEGIN_RCPP/END_RCPP, and a file's failure
// is returned to the R code as a message, which signals it as an R
// condition.

#include <R_ext/Rdynload.h>
#include <Rcpp.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TEnsembleRunner.h"
#include "TError.h"
#include "TGroups.h"
#include "TMPParser.h"
#include "TMPResults.h"
#include "TNumberFormat.h"
#include "TPartitionTable.h"
#include "TPatch.h"
#include "TPatches.h"
#include "TPipeline.h"
#include "TRangeLayers.h"
#include "TRangeTables.h"
#include "TRiskTables.h"
#include "TTable.h"
#include "zelvatrix_design_glue.h"
#include "zelvatrix_r_objects.h"
#include "zelvatrix_redlist_glue.h"
#include "zelvatrix_summaries.h"
#include "zelvatrix_table_arguments.h"

using r_objects::AsTyped;
using r_objects::BadArgument;
using r_objects::CheckTable;
using r_objects::CheckText;
using r_objects::DoubleArgument;
using r_objects::Element;
using r_objects::FlagArgument;
using r_objects::InR;
using r_objects::IntegerArgument;
using r_objects::MakeDataFrame;
using r_objects::NewDataFrame;
using r_objects::NewDoubles;
using r_objects::NewFlag;
using r_objects::NewIntegers;
using r_objects::NewList;
using r_objects::NewMessage;
using r_objects::NewTexts;
using r_objects::ReadText;
using r_objects::ReadTexts;
using r_objects::StringArgument;

using table_arguments::ColumnsOf;
using table_arguments::IsLayer;
using table_arguments::LayerOf;
using table_arguments::ReadLayerSettings;
using table_arguments::ReadSettings;
using table_arguments::ReadSummary;
using table_arguments::TSummaryRequest;

namespace {

// R_CheckUserInterrupt jumps out when the user pressed Ctrl-C; run inside
// R_ToplevelExec, the jump ends there, so the question can be asked without
// skipping the destructors of the run.
void CheckInterrupt(void*) { R_CheckUserInterrupt(); }
bool Interrupted() { return R_ToplevelExec(CheckInterrupt, nullptr) == FALSE; }

// Calls the R function `progress` with the number of files done, so that
// the R code redraws its progress bar. An R error in it (an interrupt)
// unwinds as InR says, and ends the run.
void ShowProgress(SEXP progress, std::size_t done) {
  InR([&] {
    SEXP count = PROTECT(Rf_ScalarReal(static_cast<double>(done)));
    SEXP call = PROTECT(Rf_lang2(progress, count));
    Rf_eval(call, R_GlobalEnv);
    UNPROTECT(2);
    return R_NilValue;
  });
}

// Thrown from the deliver callback to end a run early.
struct TStopRun {};

}  // namespace

// One of the tables for `files` (opened as `paths`, their names with "~"
// expanded), `kind` naming it: "edges", "members", "years", "rates",
// "compare", or "risk_summary", "risk_curves", "risk_time",
// "risk_occupancy" for the viability results (of which only the start
// year of `settings` counts), or "redlist_criteria", "redlist_summary" for
// the Red List criteria (`settings` holding the assessor's in "redlist").
// The result is
// list(table = the data frame of the files that succeeded,
// failed = the positions (from 1) of those that failed, failures = their
// messages, interrupted, unknown_resolution = how many files read have
// no resolution, counted as zvx counts them: only for a table with
// columns in kilometres, unset_explosion = how many viability results
// have no explosion threshold, late_assessment = how many files' criterion
// E is NA because the assessment year is not their first). With
// `stop_at_first`, the run ends at the first failed file in file order. The
// baseline of "compare" (opened as `baseline_path`) is prepared first; its
// failure is returned as list(baseline_failure = the message). `settings` holds
// per file the start years and resolutions of a design (file_start_years,
// file_resolutions: NA, or NULL for all, where its own values count), as
// the partners of "compare_paired" do (start_years, resolutions).
// `progress`, an R function or NULL, is called with the number of files
// done after each.
extern "C" SEXP zelvatrix_table(SEXP kind_sexp, SEXP files_sexp,
                                SEXP paths_sexp, SEXP baseline_sexp,
                                SEXP baseline_path_sexp, SEXP settings_sexp,
                                SEXP jobs_sexp, SEXP stop_at_first_sexp,
                                SEXP summary_sexp, SEXP progress_sexp) {
  BEGIN_RCPP
  const std::string kind = ReadText(kind_sexp, "kind");
  const std::vector<std::string> files = ReadTexts(files_sexp, "files");
  const std::vector<std::string> paths = ReadTexts(paths_sexp, "paths");
  if (paths.size() != files.size()) {
    throw TError("internal error: `paths` must be as long as `files`",
                 TError::Kind::kInternal);
  }
  const TSummaryRequest summary = ReadSummary(summary_sexp, files.size());
  // The partition of uncertainty measures each file ("measures"); the
  // other summaries take each file's table or values, per group.
  const bool partition = kind == "measures";
  const bool spread = summary.wanted && !partition;
  if (spread && !summaries::HasSpread(kind)) {
    throw TError("internal error: no summary of the table '" + kind + "'",
                 TError::Kind::kInternal);
  }
  std::unique_ptr<TGroups> groups;
  std::vector<std::unique_ptr<summaries::TSpreadBuilder>> spreads;
  std::unique_ptr<TPartitionTable> partition_of;
  TTable header = ColumnsOf(kind);
  if (spread) {
    // The refusals of zvx's --group-by, before any file is read.
    try {
      groups = std::make_unique<TGroups>(
          summary.by.empty() ? TGroups::Single(files.size())
                             : TGroups::Make(summary.factors, summary.rows,
                                             summary.by, summary.source));
      // The columns alone: an empty summary may have a row (n = 0).
      header = TTable(summaries::MakeSpread(kind, summary.complete_years)
                          ->Table()
                          .GetColumns());
      if (!summary.by.empty()) header = groups->WithGroupColumns(header);
    } catch (const TError& error) {
      if (error.GetKind() != TError::Kind::kUsage) throw;
      const std::string message = error.what();
      return InR([&] { return NewMessage("usage_error", message); });
    }
    for (std::size_t g = 0; g < groups->Count(); ++g) {
      spreads.push_back(summaries::MakeSpread(kind, summary.complete_years));
    }
  } else if (partition) {
    partition_of = std::make_unique<TPartitionTable>(
        summary.factors, summary.by, summary.measure, summary.interactions,
        summary.over_years);
  }
  const TTableSettings settings = ReadSettings(settings_sexp);
  // A design's own start year and resolution per file (and per partner).
  const std::vector<TFileSettings> own = ReadFileSettings(
      Element(settings_sexp, "file_start_years"),
      Element(settings_sexp, "file_resolutions"), files.size());
  const auto settings_of = [&](std::size_t index) {
    return own.empty() ? settings : own[index].Over(settings);
  };
  int jobs_given = 0;
  bool stop_at_first = false;
  InR([&] {
    if (!Rf_isNull(jobs_sexp)) jobs_given = IntegerArgument(jobs_sexp, "jobs");
    stop_at_first = FlagArgument(stop_at_first_sexp, "stop_at_first");
    return R_NilValue;
  });
  std::size_t jobs = static_cast<std::size_t>(jobs_given);
  if (jobs_given < 1) {
    const unsigned threads = std::thread::hardware_concurrency();
    jobs = threads > 0 ? threads : 1;
  }

  std::string baseline;
  std::unique_ptr<TPatches> baseline_patches;
  // Every file prepared, whether its analysis then succeeds or not, as zvx
  // counts; the worker threads add to it concurrently. Only the tables
  // with columns in kilometres count: members has none; compare counts a
  // file compared whose along_diff_km is NA for want of its own
  // resolution or its baseline's, as zvx does.
  std::atomic<std::size_t> unknown_resolution{0};
  const bool layer = IsLayer(kind);
  TLayerSettings layer_settings;
  if (layer) {
    layer_settings = ReadLayerSettings(kind, Element(settings_sexp, "layer"));
  }
  // Placed in a reference system, a layer's file without a resolution
  // fails; in map units its km are NA, and counted.
  const bool in_km = kind == "edges" || kind == "years" || kind == "rates" ||
                     (layer && !layer_settings.projected);
  // Files whose results have no explosion threshold: NA explosion shares.
  std::atomic<std::size_t> unset_explosion{0};
  TTable table = ColumnsOf(kind);
  TRangeTables::Use use = TRangeTables::Use::kEdges;
  if (kind == "members" || kind == "years") {
    use = TRangeTables::Use::kSpan;
  } else if (kind == "rates" || (partition && !summary.over_years)) {
    use = TRangeTables::Use::kCompare;
  } else if (layer) {
    use = TRangeLayers::UseFor(layer_settings);
  }
  // Paired compare: each file against its own partner, read by the file's
  // job as zvx compare --design does, so that memory stays bounded by the
  // jobs in flight; a file without one partner fails with its refusal.
  const bool paired = kind == "compare_paired";
  std::vector<std::string> partner_files;
  std::vector<std::string> partner_paths;
  std::vector<std::string> refusals;
  std::vector<TFileSettings> partner_own;
  if (paired) {
    use = TRangeTables::Use::kCompare;
    table = TRangeTables::CompareColumns();
    partner_files = ReadTexts(Element(baseline_sexp, "files"), "files");
    partner_paths = ReadTexts(Element(baseline_sexp, "paths"), "paths");
    refusals = ReadTexts(Element(baseline_sexp, "refusals"), "refusals");
    partner_own =
        ReadFileSettings(Element(baseline_sexp, "start_years"),
                         Element(baseline_sexp, "resolutions"), files.size());
    if (partner_files.size() != files.size() ||
        partner_paths.size() != files.size() ||
        refusals.size() != files.size()) {
      throw TError("internal error: not one partner per file",
                   TError::Kind::kInternal);
    }
  } else if (kind == "compare") {
    use = TRangeTables::Use::kCompare;
    baseline = ReadText(baseline_sexp, "baseline");
    const std::string baseline_path =
        ReadText(baseline_path_sexp, "baseline_path");
    try {
      baseline_patches = TRangeTables::Prepare(baseline_path, settings, use);
    } catch (const TError& error) {
      const std::string message =
          AsTyped(error.what(), baseline_path, baseline);
      return InR([&] { return NewMessage("baseline_failure", message); });
    }
  }

  // The viability results are read by their own reader, which skips the
  // patches and populations that the range tables prepare.
  const bool risk = kind.compare(0, 5, "risk_") == 0;
  const bool redlist = redlist_glue::IsRedlist(kind);
  const TRedlistSettings redlist_settings =
      redlist ? redlist_glue::ReadSettings(settings_sexp) : TRedlistSettings();
  std::atomic<std::size_t> late_assessment{0};

  // Runs on the worker threads: C++ only.
  const TEnsembleRunner::Work work = [&](std::size_t index) {
    const std::string& file = files[index];
    const TTableSettings file_settings = settings_of(index);
    const int32_t start_year = file_settings.run.start_year;
    if (redlist) {
      TTable result = redlist_glue::Table(
          kind, file, paths[index], file_settings, redlist_settings,
          &unknown_resolution, &late_assessment);
      CheckTable(result, file);
      return result;
    }
    if (risk) {
      TViability results;
      try {
        results = TMPResults::Load(paths[index]);
      } catch (const TError& error) {
        throw error.WithMessage(AsTyped(error.what(), paths[index], file));
      }
      if ((kind == "risk_summary" || kind == "risk_time") &&
          !TRiskTables::ExplosionThresholdSet(results)) {
        ++unset_explosion;
      }
      TTable result = TRiskTables::Summary(file, results, start_year);
      // (The summaries of risk_summary and risk_curves take these tables
      // as they are.)
      if (kind == "risk_curves") {
        result = TRiskTables::Curves(file, results);
      } else if (kind == "risk_time") {
        result = TRiskTables::Time(file, results, start_year);
      } else if (kind == "risk_occupancy") {
        result = TRiskTables::Occupancy(file, results, start_year);
      }
      CheckTable(result, file);
      return result;
    }
    std::unique_ptr<TPatches> reference;
    if (paired) {
      if (!refusals[index].empty()) {
        throw TError(refusals[index], TError::Kind::kInput);
      }
      try {
        reference = TRangeTables::Prepare(
            partner_paths[index],
            partner_own.empty() ? settings : partner_own[index].Over(settings),
            use);
      } catch (const TError& error) {
        throw error.WithMessage(
            file + ": its baseline failed: " +
            AsTyped(error.what(), partner_paths[index], partner_files[index]));
      }
    }
    std::unique_ptr<TPatches> patches;
    try {
      patches = TRangeTables::Prepare(paths[index], file_settings, use);
    } catch (const TError& error) {
      throw error.WithMessage(AsTyped(error.what(), paths[index], file));
    }
    if (partition) {
      // Not counted among the files without a resolution: a km measure
      // fails the file instead, and slope needs none.
      const bool in_map_units =
          summary.measure == "slope" || summary.measure == "along";
      if (!in_map_units && !patches->IsResolutionKnown()) {
        throw TError(file + ": no resolution line, so its " + summary.measure +
                         " is unknown; give the kilometres per map unit "
                         "with `resolution = KM`, or measure = \"" +
                         (summary.over_years ? "along" : "slope") + "\"",
                     TError::Kind::kInput);
      }
      TTable result = summary.over_years
                          ? TPartitionTable::YearMeasures(
                                file, *patches, settings, summary.measure)
                          : TPartitionTable::FileMeasures(
                                file, *patches, settings, summary.measure);
      CheckTable(result, file);
      return result;
    }
    if (in_km && !patches->IsResolutionKnown()) ++unknown_resolution;
    TTable result = TRangeTables::EdgesColumns();
    if (spread && (kind == "edges" || kind == "years")) {
      result = summaries::SpreadValues(kind, file, *patches, settings);
    } else if (layer) {
      TLayerSettings own_layer = layer_settings;
      own_layer.table = file_settings;
      result = TRangeLayers::WithWkt(
          LayerOf(kind, TRangeLayers::Make(file, *patches, own_layer)));
    } else if (kind == "members") {
      result = TRangeTables::Members(file, *patches, settings);
    } else if (kind == "years") {
      result = TRangeTables::Years(file, *patches, settings);
    } else if (kind == "rates") {
      result = TRangeTables::Rates(file, *patches, settings);
    } else if (kind == "compare" || paired) {
      const TPatches& against = paired ? *reference : *baseline_patches;
      result = TRangeTables::Compare(paired ? partner_files[index] : baseline,
                                     against, file, *patches, settings);
      if (!against.IsResolutionKnown() || !patches->IsResolutionKnown()) {
        ++unknown_resolution;
      }
    } else {
      result = TRangeTables::Edges(file, *patches, settings);
    }
    CheckTable(result, file);
    return result;
  };
  std::vector<int> failed;
  std::vector<std::string> failures;
  bool interrupted = false;
  bool progress = false;
  InR([&] {
    progress = !Rf_isNull(progress_sexp);
    return R_NilValue;
  });
  try {
    TEnsembleRunner::Run(
        files.size(), jobs, work, [&](std::size_t index, TFileResult& result) {
          if (result.ok) {
            if (spread) {
              spreads[groups->GroupOf(index)]->Add(result.table);
            } else if (partition) {
              partition_of->Add(summary.rows[index], result.table);
            } else {
              table.Append(result.table);
            }
          } else {
            failed.push_back(static_cast<int>(index) + 1);
            failures.push_back(result.FileMessage(files[index]));
            if (stop_at_first) throw TStopRun();
          }
          if (progress) ShowProgress(progress_sexp, index + 1);
          if (Interrupted()) {
            interrupted = true;
            throw TStopRun();
          }
        });
  } catch (const TStopRun&) {
    // The failure or the interrupt is reported below.
  }
  // The summaries of the files that succeeded; a failed file belongs to
  // no group.
  std::vector<std::string> notes;
  bool unbalanced = false;
  if (spread) {
    table = header;
    for (std::size_t g = 0; g < spreads.size(); ++g) {
      const TTable part = spreads[g]->Table();
      table.Append(summary.by.empty() ? part : groups->WithGroup(part, g));
    }
  } else if (partition) {
    try {
      table = partition_of->Table("`by`", &notes, &unbalanced);
    } catch (const TError& error) {
      if (error.GetKind() != TError::Kind::kUsage) throw;
      const std::string message = error.what();
      return InR([&] { return NewMessage("usage_error", message); });
    }
  }
  // At most the number of files, which came from one R vector: it fits.
  const std::vector<std::size_t> unknown = {unknown_resolution.load()};
  const std::vector<std::size_t> unset = {unset_explosion.load()};
  const std::vector<std::size_t> late = {late_assessment.load()};
  return InR([&] {
    SEXP out = PROTECT(NewList({"table", "failed", "failures", "interrupted",
                                "unknown_resolution", "notes", "unbalanced",
                                "unset_explosion", "late_assessment"}));
    SET_VECTOR_ELT(out, 0, NewDataFrame(table));
    SET_VECTOR_ELT(out, 1, NewIntegers(failed));
    SET_VECTOR_ELT(out, 2, NewTexts(failures));
    SET_VECTOR_ELT(out, 3, NewFlag(interrupted));
    SET_VECTOR_ELT(out, 4, NewIntegers(unknown));
    SET_VECTOR_ELT(out, 5, NewTexts(notes));
    SET_VECTOR_ELT(out, 6, NewFlag(unbalanced));
    SET_VECTOR_ELT(out, 7, NewIntegers(unset));
    SET_VECTOR_ELT(out, 8, NewIntegers(late));
    UNPROTECT(1);
    return out;
  });
  END_RCPP
}

// The doubles as zvx writes them: the shortest text that reads back to the
// very same double. Two doubles have the same text only when they have the
// same bits (but for NaN payloads, all "NA"), so the tests compare the
// package's tables with zvx's by this text: read.csv cannot serve, as R's
// number reader is not correctly rounded and reads a few of these texts one
// unit in the last place off.
extern "C" SEXP zelvatrix_shortest(SEXP doubles_sexp) {
  BEGIN_RCPP
  std::vector<double> doubles;
  if (TYPEOF(doubles_sexp) == REALSXP) {
    doubles.resize(static_cast<std::size_t>(XLENGTH(doubles_sexp)));
  }
  InR([&] {
    if (TYPEOF(doubles_sexp) != REALSXP) BadArgument("x", "a double vector");
    for (std::size_t i = 0; i < doubles.size(); ++i) {
      doubles[i] = REAL_ELT(doubles_sexp, static_cast<R_xlen_t>(i));
    }
    return R_NilValue;
  });
  std::vector<std::string> texts;
  texts.reserve(doubles.size());
  for (const double value : doubles) {
    texts.push_back(TNumberFormat::Shortest(value));
  }
  return InR([&] { return NewTexts(texts); });
  END_RCPP
}

// The column names of the table of `kind`, so that the R code can refuse a
// design whose factor is named like one before any file is read.
extern "C" SEXP zelvatrix_columns(SEXP kind_sexp) {
  BEGIN_RCPP
  const std::string kind = ReadText(kind_sexp, "kind");
  const TTable table = ColumnsOf(kind);
  std::vector<std::string> names;
  for (const TTable::Column& column : table.GetColumns()) {
    names.push_back(column.name);
  }
  return InR([&] { return NewTexts(names); });
  END_RCPP
}

// How the package was built: whether `configure` found that the compiler
// takes -ffp-contract=off and compiled the library with it (see
// src/Makevars.in), without which a compiler may fuse a*b+c on hardware
// with fused multiply-add and the tables would no longer be zvx's to the
// bit.
extern "C" SEXP zelvatrix_build_info() {
  BEGIN_RCPP
#ifdef ZELVATRIX_FP_CONTRACT_OFF
  const bool contract_off = true;
#else
  const bool contract_off = false;
#endif
  return InR([&] {
    SEXP out = PROTECT(NewList({"fp_contract_off"}));
    SET_VECTOR_ELT(out, 0, NewFlag(contract_off));
    UNPROTECT(1);
    return out;
  });
  END_RCPP
}

// In zelvatrix_read_glue.cpp.
extern "C" SEXP zelvatrix_read_mp(SEXP file_sexp, SEXP path_sexp,
                                  SEXP start_year_sexp, SEXP resolution_sexp);
// In zelvatrix_design_glue.cpp.
extern "C" SEXP zelvatrix_design(SEXP design_sexp, SEXP path_sexp);
extern "C" SEXP zelvatrix_pairs(SEXP factors_sexp, SEXP values_sexp,
                                SEXP column_sexp, SEXP value_sexp,
                                SEXP pair_by_sexp, SEXP files_sexp);

namespace {

const R_CallMethodDef kCallMethods[] = {
    {"zelvatrix_read_mp", reinterpret_cast<DL_FUNC>(&zelvatrix_read_mp), 4},
    {"zelvatrix_table", reinterpret_cast<DL_FUNC>(&zelvatrix_table), 10},
    {"zelvatrix_shortest", reinterpret_cast<DL_FUNC>(&zelvatrix_shortest), 1},
    {"zelvatrix_columns", reinterpret_cast<DL_FUNC>(&zelvatrix_columns), 1},
    {"zelvatrix_design", reinterpret_cast<DL_FUNC>(&zelvatrix_design), 2},
    {"zelvatrix_pairs", reinterpret_cast<DL_FUNC>(&zelvatrix_pairs), 6},
    {"zelvatrix_build_info", reinterpret_cast<DL_FUNC>(&zelvatrix_build_info),
     0},
    {nullptr, nullptr, 0}};

}  // namespace

extern "C" void R_init_zelvatrix(DllInfo* dll) {
  R_registerRoutines(dll, nullptr, kCallMethods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
}
