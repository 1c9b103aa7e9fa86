// zvx rates: how fast each edge and the population's centre move, one row
// per file and series; with --ensemble, how those rates spread across the
// files.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"
#include "TEnsembleSummary.h"
#include "TError.h"
#include "TRangeTables.h"

namespace {

// The measures whose spread --ensemble reports, as rates-table columns.
const char* const kMeasures[] = {"slope", "slope_km_decade",
                                 "theil_sen_km_decade", "displacement_km"};

// Every file's value of each series and measure, series in the order they
// first came, measures in the order of kMeasures.
class RateSpread : public TEnsembleCommand::TSpreadBuilder {
 public:
  void Add(const TTable& rates) override {
    const auto& series = rates.GetTexts(rates.ColumnOf("edge"));
    for (const char* measure : kMeasures) {
      const auto& values = rates.GetDoubles(rates.ColumnOf(measure));
      for (std::size_t row = 0; row < rates.GetNumRows(); ++row) {
        auto found = index_.find(series[row]);
        if (found == index_.end()) {
          found = index_.emplace(series[row], order_.size()).first;
          order_.push_back({series[row], {}});
        }
        order_[found->second].second[measure].push_back(values[row]);
      }
    }
  }

  TTable Table() const override {
    using Type = TTable::Type;
    TTable table({{"edge", Type::kText},
                  {"measure", Type::kText},
                  {"n", Type::kInteger},
                  {"median", Type::kDouble},
                  {"lower", Type::kDouble},
                  {"upper", Type::kDouble}});
    for (const auto& [series, measures] : order_) {
      for (const char* measure : kMeasures) {
        const auto values = measures.find(measure);
        const TSpread spread = TEnsembleSummary::Spread(
            values == measures.end() ? std::vector<double>() : values->second);
        table.AddRow({series, measure, spread.n, spread.median, spread.lower,
                      spread.upper});
      }
    }
    return table;
  }

 private:
  std::map<std::string, std::size_t> index_;
  std::vector<
      std::pair<std::string, std::map<std::string, std::vector<double>>>>
      order_;
};

}  // namespace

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
      []() { return std::make_unique<RateSpread>(); });
}
