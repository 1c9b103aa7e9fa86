#ifndef ZELVATRIX_TREDLISTSERIES_H_
#define ZELVATRIX_TREDLISTSERIES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "TPatches.h"
#include "TTable.h"

// The yearly series of one run that the Red List criteria read, taken from
// the same tables zvx years and zvx risk --table time write: per calendar
// year the total abundance, the occupied patches, the area of occupancy
// and the extent of occurrence in km² and the largest patch's population;
// and the cumulative share of replications that fell below the
// quasi-extinction threshold per interval. Abundances are as in the file
// (the mature share is applied by the criteria). Plain data; safe to read
// from several threads at once.
struct TRedlistSeries {
  // Consecutive calendar years, one per time step, ascending.
  std::vector<int32_t> years;
  // Per year: the total, the occupied patches and the largest patch's
  // population (0 when none is occupied).
  std::vector<double> total;
  std::vector<double> occupied;
  std::vector<double> largest;
  // Per year, in km²: NaN when the resolution is unknown; 0 in a year
  // without an occupied patch (the range has no cell then).
  std::vector<double> aoo_km2;
  std::vector<double> eoo_km2;
  bool resolution_known = false;
  // The viability results: present only when the file has them.
  bool has_results = false;
  double quasi_threshold = 0.0;
  // Per interval of "Time to cross": its last calendar year and the share
  // of replications that have fallen below the threshold by its end.
  std::vector<int64_t> interval_end;
  std::vector<double> quasi_cumulative;

  // The series of a years table (TRangeTables::Years of `patches`), the
  // largest patch of each year read from `patches`. Throws TError of kind
  // kInternal when the table lacks a column.
  static TRedlistSeries Make(const TTable& years, const TPatches& patches);
  // Adds the viability results from a time table (TRiskTables::Time).
  void AddResults(const TTable& time, double threshold);

  // The position of calendar year `year`, or -1 when the file lacks it.
  std::ptrdiff_t IndexOf(int64_t year) const;
  // Whether the file holds every year from `from` to `to`.
  bool Covers(int64_t from, int64_t to) const;

  // A continuing decline of `values` over the years `from` to `to`
  // (positions, from < to): the last value below the first and the
  // least-squares slope on the calendar years below 0.
  bool Declines(const std::vector<double>& values, std::size_t from,
                std::size_t to) const;
  // An extreme fluctuation of `values` over the positions `from` to `to`:
  // the largest value at least 10 times the smallest (a smallest of 0 with
  // a largest above it counts) and at least two changes of direction, flat
  // steps skipped, so that a steady decline is never one.
  static bool Fluctuates(const std::vector<double>& values, std::size_t from,
                         std::size_t to);
};

#endif  // ZELVATRIX_TREDLISTSERIES_H_
