// zvx rates: how fast each edge and the population's centre move, one row
// per file and series; with --ensemble, how those rates spread across the
// files.

#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Commands.h"
#include "TAr1Trend.h"
#include "TError.h"
#include "TNumberFormat.h"
#include "TRangeTables.h"
#include "TRateSpread.h"

namespace {

// The series of `rates` whose AR(1) fit found |phi| at or beyond
// TAr1Trend::kRandomWalkPhi, each as one line for standard error.
std::vector<std::string> RandomWalkNotes(const std::string& file,
                                         const TTable& rates) {
  std::vector<std::string> notes;
  const auto& edges = rates.GetTexts(rates.ColumnOf("edge"));
  const auto& phis = rates.GetDoubles(rates.ColumnOf("phi"));
  for (std::size_t row = 0; row < rates.GetNumRows(); ++row) {
    if (!(std::fabs(phis[row]) >= TAr1Trend::kRandomWalkPhi)) continue;
    notes.push_back(file + ": " + edges[row] + ": phi " +
                    TNumberFormat::Shortest(phis[row]) +
                    ", so the series wanders like a random walk and its "
                    "trend interval means little");
  }
  return notes;
}

}  // namespace

int RunRatesCommand(TCommandContext& context) {
  if (context.options.files.empty()) {
    throw TError("no FILE given", TError::Kind::kUsage);
  }
  TTableSettings settings = context.options.settings;
  settings.level = context.options.level;
  // The notes of each file, written once every file is done and in file
  // order, whatever order the threads finish in.
  std::mutex mutex;
  std::map<std::string, std::vector<std::string>> notes;
  const auto analyse = [&](const std::string& file) {
    const auto patches =
        TEnsembleCommand::Prepare(context, file, TRangeTables::Use::kCompare);
    TTable rates = TRangeTables::Rates(file, *patches, settings);
    std::vector<std::string> lines = RandomWalkNotes(file, rates);
    if (!lines.empty()) {
      const std::lock_guard<std::mutex> lock(mutex);
      notes[file] = std::move(lines);
    }
    return rates;
  };
  const int status =
      !context.options.ensemble
          ? TEnsembleCommand::Run(context, context.options.files,
                                  TRangeTables::RatesColumns(), analyse)
          : TEnsembleCommand::SummariseGroups(
                context, context.options.files, analyse,
                []() { return std::make_unique<TRateSpread>(); });
  for (const std::string& file : context.options.files) {
    const auto found = notes.find(file);
    if (found == notes.end()) continue;
    for (const std::string& line : found->second) context.err << line << "\n";
    notes.erase(found);
  }
  return status;
}
