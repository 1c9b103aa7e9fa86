#ifndef ZELVATRIX_TREDLISTSHARES_H_
#define ZELVATRIX_TREDLISTSHARES_H_

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "TTable.h"

// How the Red List categories of the runs of one group spread: the share
// of runs in each category, and the median category with the plausible
// range, the lowest and highest category of the central 95 % of runs, on
// the order LC/NT < VU < EN < CR (R's quantile type 1 at 0.5, 0.025 and
// 0.975 on the ranks; runs whose category is NA left out). Not safe to
// change from several threads at once.
class TRedlistShares {
 public:
  // Adds one run's category: "CR", "EN", "VU", "LC/NT" or "NA". Throws
  // TError of kind kInternal for any other text.
  void Add(const std::string& category);
  // The empty table: n, share_CR, share_EN, share_VU, share_LC_NT,
  // share_NA, median_category, lower_category, upper_category.
  static TTable Columns();
  // One row of the runs added: n counts every run, NA ones included, so
  // that the shares sum to 1; the categories are NA when every run is NA
  // (shares NA too when none was added).
  TTable Table() const;
  // R's quantile type 1 of the sorted ranks `sorted` (not empty) at `p`:
  // the ceil(n p)-th, the first at p = 0.
  static int Quantile(const std::vector<int>& sorted, double p);

 private:
  // Counts per rank: LC/NT, VU, EN, CR; then NA.
  std::array<std::size_t, 5> counts_ = {};
};

#endif  // ZELVATRIX_TREDLISTSHARES_H_
