#include "TRateSpread.h"

#include "TEnsembleSummary.h"

namespace {

// The measures whose spread is reported, as rates-table columns.
const char* const kMeasures[] = {"slope", "slope_km_decade",
                                 "theil_sen_km_decade", "displacement_km"};

}  // namespace

void TRateSpread::Add(const TTable& rates) {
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

TTable TRateSpread::Table() const {
  TTable table = SpreadColumns(
      {{"edge", TTable::Type::kText}, {"measure", TTable::Type::kText}});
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
