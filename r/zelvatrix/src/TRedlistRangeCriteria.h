#ifndef ZELVATRIX_TREDLISTRANGECRITERIA_H_
#define ZELVATRIX_TREDLISTRANGECRITERIA_H_

#include <cstddef>
#include <cstdint>

#include "TRedlistCriteria.h"
#include "TRedlistSeries.h"

// The Red List criteria that read the range: B1 (extent of occurrence),
// B2 (area of occupancy) and D2 (a very small range or few locations).
// Each takes the series, the assessor's settings, the position `at` of the
// assessment year `y` in the series and, for B, the period L of its
// conditions (b) and (c). All operations are static and safe to call from
// several threads at once.
class TRedlistRangeCriteria {
 public:
  TRedlistRangeCriteria() = delete;

  // B1: EOO at Y below 100, 5,000 or 20,000 km² with two of (a), (b), (c).
  static TRedlistCriterion Extent(const TRedlistSeries& series,
                                  const TRedlistSettings& settings,
                                  std::size_t at, int64_t y, int64_t length);
  // B2: AOO at Y below 10, 500 or 2,000 km² with two of (a), (b), (c).
  static TRedlistCriterion Occupancy(const TRedlistSeries& series,
                                     const TRedlistSettings& settings,
                                     std::size_t at, int64_t y, int64_t length);
  // D2 (VU only): AOO at Y below 20 km² or at most 5 locations.
  static TRedlistCriterion SmallRange(const TRedlistSeries& series,
                                      const TRedlistSettings& settings,
                                      std::size_t at, int64_t y);
};

#endif  // ZELVATRIX_TREDLISTRANGECRITERIA_H_
