#ifndef ZELVATRIX_ZVX_TRATESPREAD_H_
#define ZELVATRIX_ZVX_TRATESPREAD_H_

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TSpreadBuilder.h"
#include "TTable.h"

// How the rates of the files spread: every file's value of each series
// (edge or centre) and measure (slope, slope_km_decade,
// theil_sen_km_decade, displacement_km), series in the order they first
// came. Not safe to change from several threads at once.
class TRateSpread : public TSpreadBuilder {
 public:
  // Adds one file's rates table (TRangeTables::Rates); may throw TError
  // when a column is missing.
  void Add(const TTable& rates) override;
  // The table edge, measure, n, median, lower, upper, positive, negative:
  // one row per series and measure; positive and negative are the shares of
  // the files whose value is above and below 0 (NA values left out; NA
  // when none is left).
  TTable Table() const override;

 private:
  std::map<std::string, std::size_t> index_;
  std::vector<
      std::pair<std::string, std::map<std::string, std::vector<double>>>>
      order_;
};

#endif  // ZELVATRIX_ZVX_TRATESPREAD_H_
