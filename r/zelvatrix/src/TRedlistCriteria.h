#ifndef ZELVATRIX_TREDLISTCRITERIA_H_
#define ZELVATRIX_TREDLISTCRITERIA_H_

#include <cstdint>
#include <string>
#include <vector>

#include "TRedlistSeries.h"

// What the assessor tells the criteria beyond the file.
struct TRedlistSettings {
  // The generation length in years, finite and above 0.
  double generation_length = 1.0;
  // The calendar year assessed; without one, the first simulated year.
  bool has_assessment_year = false;
  int32_t assessment_year = 0;
  // The share of the file's abundances that are mature individuals,
  // above 0 and at most 1.
  double mature_share = 1.0;
  // The number of locations; 0 when unknown.
  int64_t locations = 0;
  // Whether the population is severely fragmented.
  enum class Fragmented { kUnknown, kYes, kNo };
  Fragmented fragmented = Fragmented::kUnknown;
};

// The outcome of a criterion: not assessable (NA), not met (kNone), or
// the highest category whose thresholds are met. Ordered, so that a
// larger value is a higher category.
enum class TRedlistCategory { kNA, kNone, kVU, kEN, kCR };

// One criterion applied to one run, as a row of zvx redlist --table
// criteria: its name (A3, B2, ...), its value and unit, the years it reads
// (NaN when none), its category, its code as IUCN writes it (empty unless
// met) and a note spelling out its conditions.
struct TRedlistCriterion {
  std::string criterion;
  double value;
  std::string unit;
  double window_start;
  double window_end;
  TRedlistCategory category;
  std::string code;
  std::string note;
};

// The IUCN Red List criteria A2, A3, A4, B1, B2, C1, C2, D, D2 and E
// applied to the yearly series of one run of the population model. Every
// period is a whole number of years, at most 100; a window the file does
// not cover gives NA, never a shorter window; where unknown data could
// raise a criterion that known data leave unmet, it is NA. All operations
// are static and safe to call from several threads at once.
class TRedlistCriteria {
 public:
  TRedlistCriteria() = delete;

  // The criteria, in the order above, at the assessment year of
  // `settings` (the first year of `series` when it has none). Throws
  // TError of kind kInput, naming the year, when `series` lacks it.
  static std::vector<TRedlistCriterion> Evaluate(
      const TRedlistSeries& series, const TRedlistSettings& settings);
  // A period in whole years: min(100, ceil(max(least, generations x G))).
  static int64_t Period(double least, double generations,
                        double generation_length);
  // "CR", "EN", "VU", "none" or "NA".
  static const char* Name(TRedlistCategory category);
  // The category met by `value` against the CR, EN and VU thresholds,
  // value >= threshold when `at_least`, value < threshold otherwise.
  static TRedlistCategory Against(double value, const double thresholds[3],
                                  bool at_least);
  // `value` as notes show it: at most six significant digits.
  static std::string Show(double value);
};

#endif  // ZELVATRIX_TREDLISTCRITERIA_H_
