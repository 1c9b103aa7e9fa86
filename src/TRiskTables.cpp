/*
 * Turns the viability results of one file into four tables. The first is a one-row summary of
 * risks and abundances. The second holds cumulative curves of the per-replication minimum,
 * terminal and maximum abundances. The third gives quasi-extinction and explosion risks per
 * interval, and the fourth occupancy statistics per time step. Time steps count from 1 and map to
 * calendar years through the run's start year; each interval ends after `step` steps, clipped to
 * the duration. Each table starts from its Columns method, so its rows match its columns.
 */
#include "TRiskTables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "TEnsembleSummary.h"

namespace {

using Type = TTable::Type;

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

// An empty vector gives 0/0, which is NaN.
double Mean(const std::vector<double>& values) {
  double sum = 0.0;
  for (double value : values) sum += value;
  return sum / static_cast<double>(values.size());
}

// Around the mean, in file order: two passes.
double SampleSd(const std::vector<double>& values, double mean) {
  // The sample sd divides by n - 1, so with fewer than two values it is NA.
  if (values.size() < 2) return kNA;
  double sum = 0.0;
  for (double value : values) sum += (value - mean) * (value - mean);
  return std::sqrt(sum / static_cast<double>(values.size() - 1));
}

// Used as an extinction risk: the share of replications whose abundance is exactly 0; an empty
// vector gives NaN.
double ShareOfZeros(const std::vector<double>& values) {
  const auto zeros = std::count(values.begin(), values.end(), 0.0);
  return static_cast<double>(zeros) / static_cast<double>(values.size());
}

// The calendar year of time step t (1-based).
int64_t Year(int32_t start_year, int64_t step) {
  // Step 1 is the start year itself: with a start of 2020, step 6 is 2025.
  return int64_t{start_year} + step - 1;
}

// The last time step of interval k (0-based) of "Time to cross".
int64_t IntervalEnd(const TViability& results, std::size_t k) {
  // Intervals are `step` long and the last one is clipped: step 5 with duration 12 gives ends 5,
  // 10 and 12.
  return std::min<int64_t>((static_cast<int64_t>(k) + 1) * results.step,
                           results.duration);
}

// P(value <= a) (or >= a when `upper`) at each distinct value a, ascending.
void AddCurve(const std::string& file, const char* name,
              std::vector<double> values, bool upper, TTable* table) {
  // Sorting groups equal values so that each distinct value gets one row; `values` is a parameter
  // copy, so the caller's vector keeps its order.
  std::sort(values.begin(), values.end());
  const double n = static_cast<double>(values.size());
  for (std::size_t i = 0; i < values.size();) {
    std::size_t j = i;
    while (j < values.size() && values[j] == values[i]) ++j;
    // Below: values[0..j) are <= a; above: values[i..n) are >= a.
    const double count =
        upper ? n - static_cast<double>(i) : static_cast<double>(j);
    // Example with values 1, 1, 3: below gives 2/3 at 1 and 3/3 at 3; above gives 3/3 at 1 and 1/3
    // at 3, since i is 2 for the value 3.
    table->AddRow({file, name, values[i], count / n});
    i = j;
  }
}

}  // namespace

bool TRiskTables::ExplosionThresholdSet(const TViability& results) {
  // A threshold of 0 stands for no explosion threshold.
  return results.explosion_threshold != 0.0;
}

TTable TRiskTables::SummaryColumns() {
  return TTable({{"file", Type::kText},
                 {"replications", Type::kInteger},
                 {"duration", Type::kInteger},
                 {"ema", Type::kDouble},
                 {"sdma", Type::kDouble},
                 {"ema_se", Type::kDouble},
                 {"extinction_risk", Type::kDouble},
                 {"quasi_threshold", Type::kDouble},
                 {"quasi_extinction_risk", Type::kDouble},
                 {"explosion_threshold", Type::kDouble},
                 {"explosion_risk", Type::kDouble},
                 {"terminal_mean", Type::kDouble},
                 {"terminal_median", Type::kDouble},
                 {"terminal_extinction_risk", Type::kDouble},
                 {"median_quasi_extinction_year", Type::kDouble}});
}

TTable TRiskTables::CurvesColumns() {
  return TTable({{"file", Type::kText},
                 {"curve", Type::kText},
                 {"abundance", Type::kDouble},
                 {"probability", Type::kDouble}});
}

TTable TRiskTables::TimeColumns() {
  return TTable({{"file", Type::kText},
                 {"year_from", Type::kInteger},
                 {"year_to", Type::kInteger},
                 {"quasi_extinction", Type::kDouble},
                 {"quasi_extinction_cumulative", Type::kDouble},
                 {"explosion", Type::kDouble},
                 {"explosion_cumulative", Type::kDouble}});
}

TTable TRiskTables::OccupancyColumns() {
  return TTable({{"file", Type::kText},
                 {"year", Type::kInteger},
                 {"mean", Type::kDouble},
                 {"sd", Type::kDouble},
                 {"min", Type::kDouble},
                 {"max", Type::kDouble}});
}

TTable TRiskTables::Summary(const std::string& file, const TViability& results,
                            int32_t start_year) {
  const double replications = static_cast<double>(results.replications);
  const double ema = Mean(results.minimum);
  const double sdma = SampleSd(results.minimum, ema);
  // fallen and risen add up column 0 (quasi-extinction crossings) and column 1 (explosions) of
  // every interval, as Time does.
  double fallen = 0.0;
  double risen = 0.0;
  double median_year = kNA;
  for (std::size_t k = 0; k < results.time_to_cross.size(); ++k) {
    fallen += results.time_to_cross[k][0];
    risen += results.time_to_cross[k][1];
    // The median year is the end of the first interval where the cumulative quasi-extinction share
    // reaches one half; it stays NA when it never does.
    if (std::isnan(median_year) && fallen / replications >= 0.5) {
      median_year =
          static_cast<double>(Year(start_year, IntervalEnd(results, k)));
    }
  }
  // Without a threshold every replication "explodes" in its first step.
  const double explosion_risk =
      ExplosionThresholdSet(results) ? risen / replications : kNA;
  TTable table = SummaryColumns();
  // The standard error is sdma over the square root of the replications; the quasi-extinction risk
  // is the crossing share summed over every interval.
  table.AddRow({file, results.replications, results.duration, ema, sdma,
                sdma / std::sqrt(replications), ShareOfZeros(results.minimum),
                results.quasi_threshold, fallen / replications,
                results.explosion_threshold, explosion_risk,
                Mean(results.terminal),
                TEnsembleSummary::Quantile(
                    [&] {
                      // Quantile receives a sorted copy, so results.terminal keeps its order.
                      std::vector<double> sorted = results.terminal;
                      std::sort(sorted.begin(), sorted.end());
                      return sorted;
                    }(),
                    0.5),
                ShareOfZeros(results.terminal), median_year});
  return table;
}

TTable TRiskTables::Curves(const std::string& file, const TViability& results) {
  TTable table = CurvesColumns();
  // The explosion curve takes the upper tail of the maxima; the interval and terminal curves take
  // the lower tail.
  AddCurve(file, "interval", results.minimum, false, &table);
  AddCurve(file, "terminal", results.terminal, false, &table);
  AddCurve(file, "explosion", results.maximum, true, &table);
  return table;
}

TTable TRiskTables::Time(const std::string& file, const TViability& results,
                         int32_t start_year) {
  TTable table = TimeColumns();
  const double replications = static_cast<double>(results.replications);
  const bool explosion = ExplosionThresholdSet(results);
  double fallen = 0.0;
  double risen = 0.0;
  for (std::size_t k = 0; k < results.time_to_cross.size(); ++k) {
    fallen += results.time_to_cross[k][0];
    risen += results.time_to_cross[k][1];
    // First step of interval k: with step 5 and start 2020, k = 1 covers steps 6 to 10, which are
    // years 2025 to 2029.
    const int64_t first = static_cast<int64_t>(k) * results.step + 1;
    // Each row holds the interval's own share and the running cumulative share; the explosion
    // columns are NA without a threshold.
    table.AddRow({file, Year(start_year, first),
                  Year(start_year, IntervalEnd(results, k)),
                  results.time_to_cross[k][0] / replications,
                  fallen / replications,
                  explosion ? results.time_to_cross[k][1] / replications : kNA,
                  explosion ? risen / replications : kNA});
  }
  return table;
}

TTable TRiskTables::Occupancy(const std::string& file,
                              const TViability& results, int32_t start_year) {
  TTable table = OccupancyColumns();
  for (std::size_t t = 0; t < results.occupancy.size(); ++t) {
    const auto& row = results.occupancy[t];
    // Entry t of occupancy is time step t + 1; its four values fill mean, sd, min and max in that
    // order.
    table.AddRow({file, Year(start_year, static_cast<int64_t>(t) + 1), row[0],
                  row[1], row[2], row[3]});
  }
  return table;
}
