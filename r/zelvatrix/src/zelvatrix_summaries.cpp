#include "zelvatrix_summaries.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "TCurveGrid.h"
#include "TEnsembleSummary.h"
#include "TEnsembleValues.h"
#include "TError.h"
#include "TVariancePartition.h"

namespace summaries {

namespace {

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

// The per-year summary of the values of TEnsembleValues, counting the files
// added so that complete_years knows how many make a year complete (zvx's
// ValuesSpread).
class ValuesSpread : public TSpreadBuilder {
 public:
  ValuesSpread(std::string series_column, bool complete_years)
      : series_column_(std::move(series_column)),
        complete_years_(complete_years) {}
  void Add(const TTable& values) override {
    TEnsembleValues::AddTo(values, &summary_);
    ++files_;
  }
  TTable Table() const override {
    return complete_years_ ? TEnsembleSummary::ToTable(
                                 summary_.CompleteRows(files_), series_column_)
                           : summary_.Table(series_column_);
  }

 private:
  const std::string series_column_;
  const bool complete_years_;
  TEnsembleSummary summary_;
  int64_t files_ = 0;
};

// The measures whose spread zvx rates --ensemble reports.
const char* const kRateMeasures[] = {"slope", "slope_km_decade",
                                     "theil_sen_km_decade", "displacement_km"};

// Every file's value of each series and measure, series in the order they
// first came (zvx's RateSpread).
class RateSpread : public TSpreadBuilder {
 public:
  void Add(const TTable& rates) override {
    const auto& series = rates.GetTexts(rates.ColumnOf("edge"));
    for (const char* measure : kRateMeasures) {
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
      for (const char* measure : kRateMeasures) {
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

TTable SpreadColumns(
    const std::vector<std::pair<std::string, TTable::Type>>& leading) {
  std::vector<TTable::Column> columns;
  for (const auto& [name, type] : leading) columns.push_back({name, type});
  columns.push_back({"n", TTable::Type::kInteger});
  for (const char* name : {"median", "lower", "upper"}) {
    columns.push_back({name, TTable::Type::kDouble});
  }
  return TTable(columns);
}

// Every summary figure of every file (zvx's risk SummarySpread).
class SummarySpread : public TSpreadBuilder {
 public:
  void Add(const TTable& summary) override {
    const auto& columns = summary.GetColumns();
    for (std::size_t c = 1; c < columns.size(); ++c) {
      std::vector<double>& values = values_[columns[c].name];
      if (values.empty()) order_.push_back(columns[c].name);
      for (std::size_t row = 0; row < summary.GetNumRows(); ++row) {
        values.push_back(columns[c].type == TTable::Type::kInteger
                             ? static_cast<double>(summary.GetIntegers(c)[row])
                             : summary.GetDoubles(c)[row]);
      }
    }
  }
  TTable Table() const override {
    TTable table = SpreadColumns({{"measure", TTable::Type::kText}});
    for (const std::string& measure : order_) {
      const TSpread spread = TEnsembleSummary::Spread(values_.at(measure));
      table.AddRow(
          {measure, spread.n, spread.median, spread.lower, spread.upper});
    }
    return table;
  }

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::vector<double>> values_;
};

// Every file's risk curves on one grid (zvx's risk CurveSpread).
class CurveSpread : public TSpreadBuilder {
 public:
  void Add(const TTable& curves) override { grid_.Add(curves); }
  TTable Table() const override {
    TTable table = SpreadColumns(
        {{"curve", TTable::Type::kText}, {"abundance", TTable::Type::kDouble}});
    for (const std::string& name : grid_.Names()) {
      const std::vector<double> grid = grid_.Grid(name);
      const std::vector<TSpread> spreads = grid_.Spreads(name);
      for (std::size_t k = 0; k < grid.size(); ++k) {
        table.AddRow({name, grid[k], spreads[k].n, spreads[k].median,
                      spreads[k].lower, spreads[k].upper});
      }
    }
    return table;
  }

 private:
  TCurveGrid grid_;
};

std::string List(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) {
    list += (list.empty() ? "" : ", ") + name;
  }
  return list;
}

}  // namespace

bool HasSpread(const std::string& kind) {
  return kind == "edges" || kind == "years" || kind == "rates" ||
         kind == "risk_summary" || kind == "risk_curves";
}

std::unique_ptr<TSpreadBuilder> MakeSpread(const std::string& kind,
                                           bool complete_years) {
  if (kind == "edges") {
    return std::make_unique<ValuesSpread>("edge", complete_years);
  }
  if (kind == "years")
    return std::make_unique<ValuesSpread>("", complete_years);
  if (kind == "rates") return std::make_unique<RateSpread>();
  if (kind == "risk_summary") return std::make_unique<SummarySpread>();
  if (kind == "risk_curves") return std::make_unique<CurveSpread>();
  throw TError("internal error: no summary of the table '" + kind + "'",
               TError::Kind::kInternal);
}

TTable SpreadValues(const std::string& kind, const std::string& file,
                    const TPatches& patches, const TTableSettings& settings) {
  if (kind == "edges") {
    return TEnsembleValues::Ordinates(file, patches, settings);
  }
  return TEnsembleValues::Areas(file, patches, settings);
}

// final_along_km is the along_km of the last reported year of the
// unsmoothed edges: the move from the first reported year to the last,
// known only when the series has a position in both; displacement_km, by
// contrast, spans the first and last years that have one.
TTable FileMeasures(const std::string& file, const TPatches& patches,
                    const TTableSettings& settings,
                    const std::string& measure) {
  const TTable rates = TRangeTables::Rates(file, patches, settings);
  const bool final_along = measure == "final_along_km";
  const std::size_t column =
      rates.ColumnOf(final_along ? "displacement_km" : measure);
  const auto& edges = rates.GetTexts(rates.ColumnOf("edge"));
  const auto& values = rates.GetDoubles(column);
  const auto& first = rates.GetDoubles(rates.ColumnOf("first_year"));
  const auto& last = rates.GetDoubles(rates.ColumnOf("last_year"));
  double span_first = kNA;
  double span_last = kNA;
  const auto all = patches.GetPatchList();
  if (!all.empty()) {
    const std::vector<int32_t> years = all.front()->GetYearList();
    const auto burn_in = static_cast<std::size_t>(settings.run.burn_in);
    if (burn_in < years.size()) {
      span_first = years[burn_in];
      span_last = years.back();
    }
  }
  using Type = TTable::Type;
  TTable table(
      {{"file", Type::kText}, {"edge", Type::kText}, {"value", Type::kDouble}});
  for (std::size_t row = 0; row < rates.GetNumRows(); ++row) {
    double value = values[row];
    if (final_along && !(first[row] == span_first && last[row] == span_last)) {
      value = kNA;
    }
    table.AddRow({file, edges[row], value});
  }
  return table;
}

TPartition::TPartition(std::vector<std::string> factors,
                       std::vector<std::vector<std::string>> rows,
                       std::vector<std::string> by, std::string measure)
    : factors_(std::move(factors)),
      rows_(std::move(rows)),
      by_(std::move(by)),
      measure_(std::move(measure)) {}

void TPartition::Add(std::size_t index, const TTable& measures) {
  const auto& files = measures.GetTexts(0);
  const auto& edges = measures.GetTexts(1);
  const auto& values = measures.GetDoubles(2);
  for (std::size_t row = 0; row < measures.GetNumRows(); ++row) {
    Series* series = nullptr;
    for (Series& known : series_) {
      if (known.name == edges[row]) series = &known;
    }
    if (series == nullptr) {
      series_.push_back({edges[row], {}, {}, {}});
      series = &series_.back();
    }
    series->files.push_back(index);
    series->names.push_back(files[row]);
    series->values.push_back(values[row]);
  }
}

TTable TPartition::Table(std::vector<std::string>* notes,
                         bool* unbalanced_out) const {
  std::vector<std::size_t> by_index;
  for (const std::string& column : by_) {
    for (std::size_t f = 0; f < factors_.size(); ++f) {
      if (factors_[f] == column) by_index.push_back(f);
    }
  }
  using Type = TTable::Type;
  TTable table({{"edge", Type::kText},
                {"source", Type::kText},
                {"df", Type::kInteger},
                {"sum_sq", Type::kDouble},
                {"share", Type::kDouble}});
  std::map<std::string, std::vector<std::string>> left_out;
  std::vector<std::string> file_order;
  std::vector<std::string> empty;
  std::vector<std::string> unbalanced;
  for (const Series& series : series_) {
    std::vector<double> responses;
    std::vector<std::vector<std::string>> levels(by_index.size());
    for (std::size_t i = 0; i < series.values.size(); ++i) {
      const std::string& file = series.names[i];
      if (!std::isfinite(series.values[i])) {
        auto [at, added] = left_out.emplace(file, std::vector<std::string>());
        if (added) file_order.push_back(file);
        at->second.push_back(series.name);
        continue;
      }
      responses.push_back(series.values[i]);
      const std::vector<std::string>& values = rows_[series.files[i]];
      for (std::size_t f = 0; f < by_index.size(); ++f) {
        levels[f].push_back(values[by_index[f]]);
      }
    }
    if (responses.empty()) {
      empty.push_back(series.name + ": no file has a finite " + measure_ +
                      ", so the series has no rows");
      continue;
    }
    const TVariancePartition::Result result =
        TVariancePartition::Compute(responses, levels);
    if (!result.balanced) unbalanced.push_back(series.name);
    for (std::size_t f = 0; f < by_index.size(); ++f) {
      const TVariancePartition::Source& source = result.factors[f];
      table.AddRow(
          {series.name, by_[f], source.df, source.sum_sq, source.share});
    }
    table.AddRow({series.name, std::string("residual"), result.residual.df,
                  result.residual.sum_sq, result.residual.share});
  }
  // In zvx's order: the files left out, the series without rows, then
  // the design's balance.
  for (const std::string& file : file_order) {
    const std::vector<std::string>& series = left_out[file];
    notes->push_back(
        file + ": " + measure_ + " is NA for " + List(series) +
        ": left out of " +
        (series.size() == 1 ? "that series' fit" : "those series' fits"));
  }
  notes->insert(notes->end(), empty.begin(), empty.end());
  *unbalanced_out = !unbalanced.empty();
  if (!unbalanced.empty()) {
    notes->push_back("not every combination of " + List(by_) +
                     " has the same number of files (" + List(unbalanced) +
                     "): the design is not balanced, and the shares depend "
                     "on the order of `by`");
  }
  return table;
}

}  // namespace summaries
