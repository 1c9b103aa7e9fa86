// zvx risk: the population model's own viability results of every file
// (minimum, maximum and terminal abundances across replications, the time
// to cross the thresholds, the occupancy), beside the range analyses; with
// --ensemble, their spread across the files.

#include <cstdint>
#include <memory>
#include <string>

#include "Commands.h"
#include "TError.h"
#include "TMPResults.h"
#include "TRiskCurveSpread.h"
#include "TRiskSummarySpread.h"
#include "TRiskTables.h"

namespace {

template <typename Spread>
int Summarise(TCommandContext& context,
              const TEnsembleCommand::Analyse& analyse) {
  return TEnsembleCommand::SummariseGroups(
      context, context.options.files, analyse,
      []() { return std::make_unique<Spread>(); });
}

}  // namespace

int RunRiskCommand(TCommandContext& context) {
  if (context.options.files.empty()) {
    throw TError("no FILE given", TError::Kind::kUsage);
  }
  const std::string kind = context.options.risk_table;
  const TEnsembleCommand::Analyse analyse =
      [kind, &context](const std::string& file) {
        // A design may give each file its own start year.
        const int32_t start_year =
            TEnsembleCommand::SettingsFor(context, file).run.start_year;
        const TViability results = TMPResults::Load(file);
        // The curves do not depend on the thresholds.
        if (kind != "curves" && kind != "occupancy" &&
            !TRiskTables::ExplosionThresholdSet(results)) {
          ++context.files_without_explosion_threshold;
        }
        if (kind == "curves") return TRiskTables::Curves(file, results);
        if (kind == "time") return TRiskTables::Time(file, results, start_year);
        if (kind == "occupancy") {
          return TRiskTables::Occupancy(file, results, start_year);
        }
        return TRiskTables::Summary(file, results, start_year);
      };
  if (context.options.ensemble) {
    if (kind == "summary")
      return Summarise<TRiskSummarySpread>(context, analyse);
    if (kind == "curves") return Summarise<TRiskCurveSpread>(context, analyse);
    throw TError("option '--ensemble' is not available for zvx risk --table " +
                     kind + " (only summary and curves)",
                 TError::Kind::kUsage);
  }
  TTable columns = TRiskTables::SummaryColumns();
  if (kind == "curves") columns = TRiskTables::CurvesColumns();
  if (kind == "time") columns = TRiskTables::TimeColumns();
  if (kind == "occupancy") columns = TRiskTables::OccupancyColumns();
  return TEnsembleCommand::Run(context, context.options.files, columns,
                               analyse);
}
