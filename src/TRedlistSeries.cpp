/*
 * Builds the yearly series that the red-list criteria read, from a years table and the patch
 * collection, and answers questions about them. Make copies the per-year counts and areas as
 * doubles, zeroes the areas of unoccupied years and records each year's largest patch population.
 * AddResults can attach the cumulative quasi-extinction risk by interval. IndexOf, Covers,
 * Declines and Fluctuates then work on indexes into the years; IndexOf's binary search needs those
 * years in ascending order.
 */
#include "TRedlistSeries.h"

#include <algorithm>
#include <cmath>

#include "TError.h"

namespace {

// Integer columns are widened to double so that every measure shares one vector type.
std::vector<double> Doubles(const TTable& table, const char* name) {
  const std::size_t column = table.ColumnOf(name);
  if (table.GetColumns()[column].type == TTable::Type::kDouble) {
    return table.GetDoubles(column);
  }
  const std::vector<int64_t>& integers = table.GetIntegers(column);
  return std::vector<double>(integers.begin(), integers.end());
}

}  // namespace

TRedlistSeries TRedlistSeries::Make(const TTable& years,
                                    const TPatches& patches) {
  TRedlistSeries series;
  const std::vector<int64_t>& calendar =
      years.GetIntegers(years.ColumnOf("year"));
  series.years.assign(calendar.begin(), calendar.end());
  series.total = Doubles(years, "total");
  series.occupied = Doubles(years, "occupied");
  series.aoo_km2 = Doubles(years, "aoo_km2");
  series.eoo_km2 = Doubles(years, "eoo_km2");
  series.resolution_known = patches.IsResolutionKnown();
  // zvx years says NA for the areas of a year without an occupied patch;
  // a decline or a fluctuation of the range reads them as 0, the range
  // having no cell then.
  for (std::size_t k = 0; k < series.years.size(); ++k) {
    // With the resolution unknown the areas stay as read, since the range criteria then report NA
    // before using them.
    if (series.resolution_known && series.occupied[k] == 0.0) {
      series.aoo_km2[k] = 0.0;
      series.eoo_km2[k] = 0.0;
    }
  }
  // A year that no patch reports keeps a largest population of 0.
  series.largest.assign(series.years.size(), 0.0);
  for (const TPatch* patch : patches.GetPatchList()) {
    for (std::size_t k = 0; k < series.years.size(); ++k) {
      // A null result, a patch without a record for that year, is skipped.
      const double* population = patch->FindYear(series.years[k]);
      if (population != nullptr && *population > series.largest[k]) {
        series.largest[k] = *population;
      }
    }
  }
  return series;
}

void TRedlistSeries::AddResults(const TTable& time, double threshold) {
  has_results = true;
  quasi_threshold = threshold;
  interval_end = time.GetIntegers(time.ColumnOf("year_to"));
  quasi_cumulative =
      time.GetDoubles(time.ColumnOf("quasi_extinction_cumulative"));
}

std::ptrdiff_t TRedlistSeries::IndexOf(int64_t year) const {
  const auto at = std::lower_bound(years.begin(), years.end(), year);
  // -1 marks a year absent from the file, which Covers tests for.
  if (at == years.end() || *at != year) return -1;
  return at - years.begin();
}

bool TRedlistSeries::Covers(int64_t from, int64_t to) const {
  return IndexOf(from) >= 0 && IndexOf(to) >= 0;
}

bool TRedlistSeries::Declines(const std::vector<double>& values,
                              std::size_t from, std::size_t to) const {
  // The end value must lie below the start before the trend is tested; e.g. years 2000 to 2002
  // with values 10, 12, 8: 8 < 10, the mean year is 2001, and the sum is -10 + 0 + 8 = -2, so the
  // series declines.
  if (!(values[to] < values[from])) return false;
  // The slope's sign is that of sum((x - mean x) * y): the mean of y drops
  // out, as the deviations of x sum to 0.
  double mean_year = 0.0;
  for (std::size_t k = from; k <= to; ++k) mean_year += years[k];
  mean_year /= static_cast<double>(to - from + 1);
  double sum = 0.0;
  for (std::size_t k = from; k <= to; ++k) {
    sum += (years[k] - mean_year) * values[k];
  }
  return sum < 0.0;
}

bool TRedlistSeries::Fluctuates(const std::vector<double>& values,
                                std::size_t from, std::size_t to) {
  const auto [low, high] =
      std::minmax_element(values.begin() + from, values.begin() + to + 1);
  // The maximum must be positive and at least ten times the minimum, and then at least two
  // reversals of direction are needed, flat steps ignored: 100, 5, 90, 8 falls, rises and falls,
  // two changes, so it fluctuates. A minimum of 0 passes the ratio whenever the maximum is
  // positive.
  if (!(*high > 0.0) || !(*high >= 10.0 * *low)) return false;
  int changes = 0;
  int direction = 0;
  for (std::size_t k = from; k < to; ++k) {
    const double step = values[k + 1] - values[k];
    const int now = step > 0.0 ? 1 : step < 0.0 ? -1 : 0;
    if (now == 0) continue;
    if (direction != 0 && now != direction) ++changes;
    direction = now;
  }
  return changes >= 2;
}
