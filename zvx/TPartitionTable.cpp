/*
 * Builds variance-partition tables of one measure of range edges across files. Each file's
 * measures (one row per edge, or per edge and year) are passed to Add with that file's factor
 * values. Add groups them into series keyed by edge and year, keeping the order in which series
 * first appear. Table then splits each series' variance among the terms of the `by` factors
 * through TVariancePartition. It writes one row per term plus the residual, and appends notes on
 * left-out files or years, empty series and unbalanced designs. The static helpers build the
 * measure tables Add reads by column position, so every Add must come before Table.
 */
#include "TPartitionTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "TCentroidTools.h"
#include "TText.h"
#include "TVariancePartition.h"

namespace {

// Marks a measure with no value: Add stores it as given, and Table leaves it out because it is not
// finite.
constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

// Column layout that Add reads by position when not over the years: file at 0, edge at 1, value at
// 2.
TTable MeasureColumns() {
  using Type = TTable::Type;
  return TTable(
      {{"file", Type::kText}, {"edge", Type::kText}, {"value", Type::kDouble}});
}

// Ascending years as runs: "1-3, 7".
std::string YearRanges(const std::vector<int64_t>& years) {
  // Needs ascending input. Example: {1, 2, 3, 7}: from 1 the run extends while the next year is
  // one more, so j stops at the 3 and gives "1-3". Then i moves to 7, which gives "7", for "1-3,
  // 7" in all. A repeated year breaks the run: {2, 2} gives "2, 2".
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < years.size();) {
    std::size_t j = i;
    while (j + 1 < years.size() && years[j + 1] == years[j] + 1) ++j;
    runs.push_back(j == i ? std::to_string(years[i])
                          : std::to_string(years[i]) + "-" +
                                std::to_string(years[j]));
    i = j + 1;
  }
  return TText::Joined(runs, ", ");
}

}  // namespace

// `over_years` decides both the layout Add expects (year at column 2, value at 3) and whether
// Table writes a year column.
TPartitionTable::TPartitionTable(std::vector<std::string> factors,
                                 std::vector<std::string> by,
                                 std::string measure, bool interactions,
                                 bool over_years)
    : factors_(std::move(factors)),
      by_(std::move(by)),
      measure_(std::move(measure)),
      interactions_(interactions),
      over_years_(over_years) {}

TTable TPartitionTable::YearMeasures(const std::string& file,
                                     const TPatches& patches,
                                     const TTableSettings& settings,
                                     const std::string& measure) {
  return YearMeasuresFromEdges(TRangeTables::Edges(file, patches, settings),
                               measure);
}

TTable TPartitionTable::YearMeasuresFromEdges(const TTable& edges,
                                              const std::string& measure) {
  using Type = TTable::Type;
  // Column order matches the positions Add reads over the years: file, edge, year, value.
  TTable table({{"file", Type::kText},
                {"edge", Type::kText},
                {"year", Type::kInteger},
                {"value", Type::kDouble}});
  const auto& files = edges.GetTexts(edges.ColumnOf("file"));
  const auto& names = edges.GetTexts(edges.ColumnOf("edge"));
  const auto& years = edges.GetIntegers(edges.ColumnOf("year"));
  // `measure` must name a double column of the edges table; it is copied row by row unchanged.
  const auto& values = edges.GetDoubles(edges.ColumnOf(measure));
  for (std::size_t row = 0; row < edges.GetNumRows(); ++row) {
    table.AddRow({files[row], names[row], years[row], values[row]});
  }
  return table;
}

// final_along_km is the along_km of the last reported year in zvx edges
// (unsmoothed): the move from the first reported year to the last, known
// only when the series has a position in both. displacement_km, by
// contrast, spans the first and last years that have one.
TTable TPartitionTable::FileMeasures(const std::string& file,
                                     const TPatches& patches,
                                     const TTableSettings& settings,
                                     const std::string& measure) {
  // These stay NaN when the burn-in covers every year. NaN equals nothing, so FromRates then makes
  // every final_along_km NA.
  double span_first = kNA;
  double span_last = kNA;
  // The span of every patch, as the rates have it: the first patch may hold
  // no years (a name given twice leaves a patch without populations).
  const std::vector<int32_t> years = TCentroidTools::MakeYearList(patches);
  // The span starts at the first year after the burn-in. Example: burn_in 2 over years {2000,
  // 2001, 2002, 2003} gives 2002 to 2003.
  const auto burn_in = static_cast<std::size_t>(settings.run.burn_in);
  if (burn_in < years.size()) {
    span_first = years[burn_in];
    span_last = years.back();
  }
  return FromRates(TRangeTables::Rates(file, patches, settings), measure,
                   span_first, span_last);
}

TTable TPartitionTable::FromRates(const TTable& rates,
                                  const std::string& measure, double span_first,
                                  double span_last) {
  // final_along_km is not a rates column. It is read from displacement_km and kept only where the
  // row's own first and last years equal the span. Example: span 2002 to 2050 and a row from 2005
  // gives NA.
  const bool final_along = measure == "final_along_km";
  const std::size_t column =
      rates.ColumnOf(final_along ? "displacement_km" : measure);
  const auto& files = rates.GetTexts(rates.ColumnOf("file"));
  const auto& edges = rates.GetTexts(rates.ColumnOf("edge"));
  const auto& values = rates.GetDoubles(column);
  const auto& first = rates.GetDoubles(rates.ColumnOf("first_year"));
  const auto& last = rates.GetDoubles(rates.ColumnOf("last_year"));
  TTable table = MeasureColumns();
  for (std::size_t row = 0; row < rates.GetNumRows(); ++row) {
    double value = values[row];
    // Exact comparison of doubles, so the rates' years and the span must be the same whole
    // numbers.
    if (final_along && !(first[row] == span_first && last[row] == span_last)) {
      value = kNA;
    }
    table.AddRow({files[row], edges[row], value});
  }
  return table;
}

// The move in the last reported year is the position there minus the one
// in the first (signed northwards), times the resolution: the same
// subtraction and product as the rates' displacement_km, so the same bits.
// The rates have none, NA, where their fit has none: fewer than two years
// with a position, or an infinite position in any year; nor has the
// measure when either end year lacks a position, where the move is NA.
TTable TPartitionTable::FromEdges(const TTable& edges) {
  const auto& files = edges.GetTexts(edges.ColumnOf("file"));
  const auto& names = edges.GetTexts(edges.ColumnOf("edge"));
  const auto& along = edges.GetDoubles(edges.ColumnOf("along_km"));
  const auto& xs = edges.GetDoubles(edges.ColumnOf("x"));
  const auto& ys = edges.GetDoubles(edges.ColumnOf("y"));
  TTable table = MeasureColumns();
  // Rows of one edge must be contiguous: `first` restarts at each change of name, and a name that
  // came back later would start a new run.
  std::size_t first = 0;
  for (std::size_t row = 0; row < edges.GetNumRows(); ++row) {
    if (row > 0 && names[row] != names[row - 1]) first = row;
    // Only the last row of each run gives a row, carrying that row's file and along_km.
    const bool last_of_edge =
        row + 1 == edges.GetNumRows() || names[row + 1] != names[row];
    if (!last_of_edge) continue;
    // East and west edges are positions in x; every other name is taken in y.
    const bool on_x = names[row] == "east" || names[row] == "west";
    const auto& positions = on_x ? xs : ys;
    // Needs at least two rows in the run and no infinite position in any of them. A run of one
    // row, or one with an infinite y, gives NA.
    bool fitted = row > first;
    for (std::size_t r = first; r <= row && fitted; ++r) {
      fitted = !std::isinf(positions[r]);
    }
    table.AddRow({files[row], names[row], fitted ? along[row] : kNA});
  }
  return table;
}

void TPartitionTable::Add(const std::vector<std::string>& values,
                          const TTable& measures) {
  // Index of this file's factor values in values_; each series entry keeps it in `rows` so that
  // Table can find the file's levels.
  const std::size_t at = values_.size();
  values_.push_back(values);
  const auto& files = measures.GetTexts(0);
  const auto& edges = measures.GetTexts(1);
  const std::size_t value_column = over_years_ ? 3 : 2;
  const auto& figures = measures.GetDoubles(value_column);
  for (std::size_t row = 0; row < measures.GetNumRows(); ++row) {
    // Without years every key has year 0, so series are keyed by edge alone.
    const int64_t year = over_years_ ? measures.GetIntegers(2)[row] : 0;
    const std::pair<std::string, int64_t> key(edges[row], year);
    auto found = index_.find(key);
    if (found == index_.end()) {
      // A new (edge, year) gets the next series slot, which keeps first-come order for Table's
      // stable sort.
      found = index_.emplace(key, series_.size()).first;
      series_.push_back({edges[row], year, {}, {}, {}});
    }
    Series& series = series_[found->second];
    series.files.push_back(files[row]);
    series.rows.push_back(at);
    series.values.push_back(figures[row]);
  }
}

TTable TPartitionTable::Table(const std::string& by_name,
                              std::vector<std::string>* notes,
                              bool* unbalanced_out) const {
  // Maps each `by` column to its position among the factors. A name absent from factors_ gets no
  // index.
  std::vector<std::size_t> by_index;
  for (const std::string& column : by_) {
    for (std::size_t f = 0; f < factors_.size(); ++f) {
      if (factors_[f] == column) by_index.push_back(f);
    }
  }
  // Each term lists positions in by_, and its source name joins those names with ":". Example: by
  // {site, dose} and term {0, 1} gives "site:dose".
  const std::vector<TVariancePartition::Term> terms =
      TVariancePartition::Terms(by_.size(), interactions_);
  std::vector<std::string> sources;
  for (const TVariancePartition::Term& term : terms) {
    std::vector<std::string> names;
    for (const std::size_t f : term) names.push_back(by_[f]);
    sources.push_back(TText::Joined(names, ":"));
  }
  using Type = TTable::Type;
  std::vector<TTable::Column> columns = {{"edge", Type::kText}};
  if (over_years_) columns.push_back({"year", Type::kInteger});
  for (const auto& column :
       std::vector<TTable::Column>{{"source", Type::kText},
                                   {"df", Type::kInteger},
                                   {"sum_sq", Type::kDouble},
                                   {"share", Type::kDouble}}) {
    columns.push_back(column);
  }
  TTable table(columns);
  // Over the years, each edge's years ascending, edges in the order they
  // first came.
  std::vector<std::size_t> order(series_.size());
  std::vector<std::string> edge_order;
  for (std::size_t s = 0; s < series_.size(); ++s) {
    order[s] = s;
    bool seen = false;
    for (const std::string& edge : edge_order)
      seen = seen || edge == series_[s].name;
    if (!seen) edge_order.push_back(series_[s].name);
  }
  const auto rank_of = [&](const std::string& edge) {
    return std::find(edge_order.begin(), edge_order.end(), edge) -
           edge_order.begin();
  };
  std::stable_sort(
      order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto ra = rank_of(series_[a].name);
        const auto rb = rank_of(series_[b].name);
        return ra != rb ? ra < rb : series_[a].year < series_[b].year;
      });
  std::map<std::string, std::vector<std::string>> left_out;
  std::vector<std::string> file_order;
  // Over the years: per edge, the years some file has no value for, and
  // whether any year has one from every file.
  std::map<std::string, std::vector<int64_t>> years_left_out;
  std::map<std::string, bool> edge_has_rows;
  std::vector<std::string> empty;
  std::vector<std::string> unbalanced;
  for (const std::size_t s : order) {
    const Series& series = series_[s];
    std::vector<double> responses;
    std::vector<std::vector<std::string>> levels(by_index.size());
    // Complete only when every added file gave this series a value and each value is finite.
    bool complete = series.values.size() == values_.size();
    for (std::size_t i = 0; i < series.values.size(); ++i) {
      const std::string& file = series.files[i];
      if (!std::isfinite(series.values[i])) {
        complete = false;
        // Over the years, one non-finite value drops the whole year without a per-file note.
        // Otherwise only that file leaves this series, and the file is noted.
        if (over_years_) break;
        auto [at, added] = left_out.emplace(file, std::vector<std::string>());
        if (added) file_order.push_back(file);
        at->second.push_back(series.name);
        continue;
      }
      responses.push_back(series.values[i]);
      const std::vector<std::string>& values = values_[series.rows[i]];
      for (std::size_t f = 0; f < by_index.size(); ++f) {
        levels[f].push_back(values[by_index[f]]);
      }
    }
    if (over_years_) {
      // emplace only sets false the first time an edge is seen, so one complete year later turns
      // it true for good.
      edge_has_rows.emplace(series.name, false);
      if (!complete) {
        years_left_out[series.name].push_back(series.year);
        continue;
      }
      edge_has_rows[series.name] = true;
    } else if (responses.empty()) {
      empty.push_back(series.name + ": no file has a finite " + measure_ +
                      ", so the series has no rows");
      continue;
    }
    // `responses` and each `levels[f]` have one entry per kept file, in the same order.
    const TVariancePartition::Result result =
        TVariancePartition::ComputeTerms(responses, levels, terms);
    // Each edge is listed once, however many of its years are unbalanced.
    if (!result.balanced && std::find(unbalanced.begin(), unbalanced.end(),
                                      series.name) == unbalanced.end()) {
      unbalanced.push_back(series.name);
    }
    const auto add = [&](const std::string& source,
                         const TVariancePartition::Source& figures) {
      // Values are in the same order as the columns built above, with year only over the years.
      std::vector<TTable::Value> row = {series.name};
      if (over_years_) row.emplace_back(series.year);
      for (const TTable::Value& value : std::vector<TTable::Value>{
               source, figures.df, figures.sum_sq, figures.share}) {
        row.push_back(value);
      }
      table.AddRow(row);
    };
    for (std::size_t t = 0; t < terms.size(); ++t) {
      add(sources[t], result.factors[t]);
    }
    // The residual always follows the terms, so it is each series' last row.
    add("residual", result.residual);
  }
  // Only once every series is partitioned, so that a refused model leaves
  // `notes` as it was.
  for (const std::string& file : file_order) {
    const std::vector<std::string>& series = left_out[file];
    notes->push_back(
        file + ": " + measure_ + " is NA for " + TText::Joined(series, ", ") +
        ": left out of " +
        (series.size() == 1 ? "that series' fit" : "those series' fits"));
  }
  for (const std::string& edge : edge_order) {
    // The per-year notes exist only over the years.
    if (!over_years_) break;
    const auto found = years_left_out.find(edge);
    // Every edge in edge_order had a series, which over the years set its entry, so operator[]
    // adds nothing here.
    if (!edge_has_rows[edge]) {
      empty.push_back(edge + ": no year in which every file has a finite " +
                      measure_ + ", so the edge has no rows");
    } else if (found != years_left_out.end()) {
      std::vector<int64_t> years = found->second;
      std::sort(years.begin(), years.end());
      notes->push_back(edge + ": " + std::to_string(years.size()) +
                       (years.size() == 1 ? " year" : " years") +
                       " in which some file has no finite " + measure_ +
                       " left out (" + YearRanges(years) + ")");
    }
  }
  // Empty-series notes follow the left-out notes and come before the balance note.
  notes->insert(notes->end(), empty.begin(), empty.end());
  *unbalanced_out = !unbalanced.empty();
  if (!unbalanced.empty()) {
    // `by_name` names the factor order that the shares depend on when the design is unbalanced.
    notes->push_back("not every combination of " + TText::Joined(by_, ", ") +
                     " has the same number of files (" +
                     TText::Joined(unbalanced, ", ") +
                     "): the design is not balanced, and the shares depend "
                     "on the order of " +
                     by_name);
  }
  return table;
}
