// zvx risk: the population model's own viability results of every file
// (minimum, maximum and terminal abundances across replications, the time
// to cross the thresholds, the occupancy), beside the range analyses; with
// --ensemble, their spread across the files.

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"
#include "TCurveGrid.h"
#include "TEnsembleSummary.h"
#include "TError.h"
#include "TMPResults.h"
#include "TRiskTables.h"

namespace {

TTable SpreadColumns(
    const std::vector<std::pair<std::string, TTable::Type>>& leading) {
  std::vector<TTable::Column> columns;
  for (const auto& [name, type] : leading) columns.push_back({name, type});
  for (const char* name : {"n"})
    columns.push_back({name, TTable::Type::kInteger});
  for (const char* name : {"median", "lower", "upper"}) {
    columns.push_back({name, TTable::Type::kDouble});
  }
  return TTable(columns);
}

// Every summary figure of every file, for their spread.
class SummarySpread : public TEnsembleCommand::TSpreadBuilder {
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

// Every file's risk curves, evaluated at the end on a common grid.
class CurveSpread : public TEnsembleCommand::TSpreadBuilder {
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
  const int32_t start_year = context.options.settings.run.start_year;
  const TEnsembleCommand::Analyse analyse =
      [kind, start_year](const std::string& file) {
        const TViability results = TMPResults::Load(file);
        if (kind == "curves") return TRiskTables::Curves(file, results);
        if (kind == "time") return TRiskTables::Time(file, results, start_year);
        if (kind == "occupancy") {
          return TRiskTables::Occupancy(file, results, start_year);
        }
        return TRiskTables::Summary(file, results, start_year);
      };
  if (context.options.ensemble) {
    if (kind == "summary") return Summarise<SummarySpread>(context, analyse);
    if (kind == "curves") return Summarise<CurveSpread>(context, analyse);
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
