#ifndef ZELVATRIX_TRISKTABLES_H_
#define ZELVATRIX_TRISKTABLES_H_

#include <cstdint>
#include <string>

#include "TMPResults.h"
#include "TTable.h"

// The tidy tables of the population model's viability results of one MP
// file (zvx risk). Abundances are in individuals, shares of replications
// between 0 and 1; time step t is the calendar year start_year + t - 1.
// All operations are static and safe to call from several threads at once.
class TRiskTables {
 public:
  TRiskTables() = delete;

  // Whether the population model set an explosion threshold: it writes 0
  // for none. Without one, the explosion shares are NA.
  static bool ExplosionThresholdSet(const TViability& results);

  static TTable SummaryColumns();
  static TTable CurvesColumns();
  static TTable TimeColumns();
  static TTable OccupancyColumns();

  // One row: replications, duration; ema (the mean of the replications'
  // minimum abundances, summed in file order), sdma (their sample standard
  // deviation, n - 1, around the mean; NA for one replication), ema_se
  // (sdma / sqrt(replications)); extinction_risk (the share of minima that
  // are 0); the quasi-extinction threshold and quasi_extinction_risk (the
  // "Time to cross" counts below it, summed, over the replications); the
  // same for explosion (explosion_risk NA when the model set no threshold,
  // see ExplosionThresholdSet); terminal_mean, terminal_median (R's median)
  // and terminal_extinction_risk (share 0) of the terminal abundances; and
  // median_quasi_extinction_year, the last calendar year of the first
  // interval in which the cumulative quasi-extinction share reaches 0.5, NA
  // when it never does.
  static TTable Summary(const std::string& file, const TViability& results,
                        int32_t start_year);
  // The empirical risk curves at each distinct value a of their column,
  // ascending: "interval" P(minimum <= a), "terminal" P(terminal <= a) and
  // "explosion" P(maximum >= a), in that order.
  static TTable Curves(const std::string& file, const TViability& results);
  // One row per interval of "Time to cross": its first and last calendar
  // year and the shares of replications that first fell below the
  // quasi-extinction threshold, and rose above the explosion threshold, in
  // it, with their running sums; the explosion shares NA when the model set
  // no explosion threshold.
  static TTable Time(const std::string& file, const TViability& results,
                     int32_t start_year);
  // One row per time step: the mean, SD, min and max across replications of
  // the number of occupied populations, as the file gives them.
  static TTable Occupancy(const std::string& file, const TViability& results,
                          int32_t start_year);
};

#endif  // ZELVATRIX_TRISKTABLES_H_
