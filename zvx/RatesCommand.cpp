// zvx rates: how fast each edge and the population's centre move, one row
// per file and series; with --ensemble, how those rates spread across the
// files.

#include <memory>
#include <string>

#include "Commands.h"
#include "TError.h"
#include "TRangeTables.h"
#include "TRateSpread.h"

int RunRatesCommand(TCommandContext& context) {
  if (context.options.files.empty()) {
    throw TError("no FILE given", TError::Kind::kUsage);
  }
  TTableSettings settings = context.options.settings;
  settings.level = context.options.level;
  const auto analyse = [&context, &settings](const std::string& file) {
    const auto patches =
        TEnsembleCommand::Prepare(context, file, TRangeTables::Use::kCompare);
    return TRangeTables::Rates(file, *patches, settings);
  };
  if (!context.options.ensemble) {
    return TEnsembleCommand::Run(context, context.options.files,
                                 TRangeTables::RatesColumns(), analyse);
  }
  return TEnsembleCommand::SummariseGroups(
      context, context.options.files, analyse,
      []() { return std::make_unique<TRateSpread>(); });
}
