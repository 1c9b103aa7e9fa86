// zvx years: per file and year, the total population, the occupied
// patches, their centroids, the occupied area and the areas of occupancy
// and of occurrence; with --ensemble, the spread of each measure across
// the files instead, per year and measure.

#include "Commands.h"
#include "TEnsembleValues.h"
#include "TError.h"
#include "TRangeTables.h"

int RunYearsCommand(TCommandContext& context) {
  const TTableSettings settings = context.options.settings;
  if (context.options.files.empty()) {
    throw TError("no FILE given", TError::Kind::kUsage);
  }
  if (context.options.ensemble) {
    return TEnsembleCommand::Summarise(
        context, context.options.files,
        [&context, &settings](const std::string& file) {
          const auto patches = TEnsembleCommand::Prepare(
              context, file, TRangeTables::Use::kSpan);
          return TEnsembleValues::YearMeasures(file, *patches, settings);
        },
        "measure", TValuesSpread::Order::kYearThenSeries);
  }
  return TEnsembleCommand::Run(
      context, context.options.files, TRangeTables::YearsColumns(),
      [&context, &settings](const std::string& file) {
        const auto patches =
            TEnsembleCommand::Prepare(context, file, TRangeTables::Use::kSpan);
        return TRangeTables::Years(file, *patches, settings);
      });
}
