// zvx compare: each scenario's edge series against its baseline's, year by
// year. The baseline is read once and shared, read-only, by every job;
// with --design, each file has a baseline of its own, its partner. The
// difference along the axis is also in kilometres: a file whose kilometres
// are NA because it or its baseline has no resolution is counted for the
// note (the baseline itself is no file of the table).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "TBaselinePairs.h"
#include "TError.h"
#include "TRangeTables.h"

namespace {

using Pairing = TBaselinePairs::Pairing;

// Counts a compared file whose along_diff_km is NA for want of a resolution
// line, its own or its baseline's; once compared, as a file that failed is
// not of the table. Safe from several threads at once.
void CountUnknownResolution(TCommandContext& context, const TPatches& baseline,
                            const TPatches& file) {
  if (!baseline.IsResolutionKnown() || !file.IsResolutionKnown()) {
    ++context.files_without_resolution;
  }
}

// compare --design --baseline COL=VALUE: each file against its own
// partner, the baseline file of the same climate model, replicate, ...
// Each job reads its file's partner itself, so memory stays bounded by the
// jobs in flight however the design's rows are ordered; a partner shared
// by several files is read once for each.
int RunPairedCompare(TCommandContext& context) {
  const TZvxOptions& options = context.options;
  const TDesign& design = *options.design;
  const std::vector<std::string>& all = design.Files();
  const std::vector<std::string>& factors = design.Factors();
  std::vector<std::vector<std::string>> rows;
  for (const std::string& file : all) rows.push_back(design.ValuesOf(file));
  const std::vector<std::string> pair_by =
      options.pair_by.empty()
          ? TBaselinePairs::DefaultPairBy(factors, options.baseline_column)
          : options.pair_by;
  const std::string in_design = " in --design '" + design.Path() + "'";
  try {
    TBaselinePairs::CheckPairBy(factors, options.baseline_column, pair_by);
  } catch (const TError& error) {
    throw TError("--pair-by '" + options.pair_by_text + "': " + error.what(),
                 TError::Kind::kUsage);
  }
  std::vector<Pairing> pairings;
  try {
    pairings = TBaselinePairs::Pair(factors, rows, options.baseline_column,
                                    options.baseline_value, pair_by);
  } catch (const TError& error) {
    if (error.GetKind() != TError::Kind::kUsage) throw;
    throw TError(
        "--baseline '" + options.baseline + "': " + error.what() + in_design,
        TError::Kind::kUsage);
  }
  // The baseline files are partners, not compared with themselves.
  std::vector<std::string> compared;
  std::map<std::string, std::size_t> row_of;
  for (std::size_t r = 0; r < all.size(); ++r) {
    if (pairings[r].kind == Pairing::Kind::kBaseline) continue;
    compared.push_back(all[r]);
    row_of.emplace(all[r], r);
  }
  const TTableSettings settings = options.settings;
  return TEnsembleCommand::Run(
      context, compared, TRangeTables::CompareColumns(),
      [&](const std::string& file) {
        const std::size_t row = row_of.at(file);
        const Pairing& pairing = pairings[row];
        const std::string wanted =
            options.baseline + (pair_by.empty()
                                    ? ""
                                    : ", " + TBaselinePairs::Describe(
                                                 factors, rows[row], pair_by));
        const std::string self =
            file + ": " + TBaselinePairs::Describe(factors, rows[row], factors);
        if (pairing.kind == Pairing::Kind::kNoPartner) {
          throw TError(self + ": no baseline, no file has " + wanted,
                       TError::Kind::kInput);
        }
        if (pairing.kind == Pairing::Kind::kSeveralPartners) {
          std::string names;
          for (const std::size_t partner : pairing.partners) {
            names += (names.empty() ? "'" : ", '") + all[partner] + "'";
          }
          throw TError(self + ": " + std::to_string(pairing.partners.size()) +
                           " baselines have " + wanted + " (" + names +
                           "); name the columns that tell them apart with "
                           "--pair-by",
                       TError::Kind::kInput);
        }
        const std::string& baseline = all[pairing.partners.front()];
        std::unique_ptr<TPatches> reference;
        try {
          // The partner's own start year and resolution, from its row.
          reference = TRangeTables::Prepare(
              baseline, TEnsembleCommand::SettingsFor(context, baseline),
              TRangeTables::Use::kCompare);
        } catch (const TError& error) {
          throw error.WithMessage(file +
                                  ": its baseline failed: " + error.what());
        }
        const auto patches = TRangeTables::Prepare(
            file, TEnsembleCommand::SettingsFor(context, file),
            TRangeTables::Use::kCompare);
        TTable table = TRangeTables::Compare(baseline, *reference, file,
                                             *patches, settings);
        CountUnknownResolution(context, *reference, *patches);
        return table;
      });
}

}  // namespace

int RunCompareCommand(TCommandContext& context) {
  if (context.options.design != nullptr) {
    if (context.options.baseline.empty()) {
      throw TError(
          "zvx compare --design needs --baseline COL=VALUE: the factor "
          "column and value of the baseline files",
          TError::Kind::kUsage);
    }
    return RunPairedCompare(context);
  }
  const TTableSettings settings = context.options.settings;
  const std::vector<std::string>& all = context.options.files;
  if (all.empty()) throw TError("no BASELINE given", TError::Kind::kUsage);
  if (all.size() < 2) {
    throw TError("no FILE given after BASELINE", TError::Kind::kUsage);
  }
  const std::string& baseline = all.front();
  std::unique_ptr<TPatches> baseline_patches;
  try {
    baseline_patches =
        TRangeTables::Prepare(baseline, settings, TRangeTables::Use::kCompare);
  } catch (const TError& error) {
    // Without its baseline no scenario can be compared.
    throw error.WithMessage(std::string(error.what()) +
                            "\nzvx compare: the baseline failed, so no FILE "
                            "was compared");
  }
  const std::vector<std::string> files(all.begin() + 1, all.end());
  const TPatches& reference = *baseline_patches;
  return TEnsembleCommand::Run(
      context, files, TRangeTables::CompareColumns(),
      [&](const std::string& file) {
        const auto patches =
            TRangeTables::Prepare(file, settings, TRangeTables::Use::kCompare);
        TTable table = TRangeTables::Compare(baseline, reference, file,
                                             *patches, settings);
        CountUnknownResolution(context, reference, *patches);
        return table;
      });
}
