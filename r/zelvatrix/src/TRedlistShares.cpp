/*
 * Tallies runs per Red List category by exact name and makes one summary row from the tallies:
 * shares over every run, and rank quantiles over the runs that are not NA.
 */
#include "TRedlistShares.h"

#include <cmath>
#include <limits>

#include "TError.h"

namespace {

using Type = TTable::Type;

// The categories by rank, then NA.
const char* const kNames[5] = {"LC/NT", "VU", "EN", "CR", "NA"};

}  // namespace

void TRedlistShares::Add(const std::string& category) {
  for (std::size_t k = 0; k < 5; ++k) {
    if (category == kNames[k]) {
      ++counts_[k];
      return;
    }
  }
  throw TError("not a Red List category: \"" + category + "\"",
               TError::Kind::kInternal);
}

TTable TRedlistShares::Columns() {
  return TTable({{"n", Type::kInteger},
                 {"share_CR", Type::kDouble},
                 {"share_EN", Type::kDouble},
                 {"share_VU", Type::kDouble},
                 {"share_LC_NT", Type::kDouble},
                 {"share_NA", Type::kDouble},
                 {"median_category", Type::kText},
                 {"lower_category", Type::kText},
                 {"upper_category", Type::kText}});
}

int TRedlistShares::Quantile(const std::vector<int>& sorted, double p) {
  // Type 1: the inverse of the empirical distribution, x[ceil(n p)]. n p is
  // formed as R forms it, so that 40 x 0.025 = 1 takes the first.
  const double np = static_cast<double>(sorted.size()) * p;
  // Example: 40 ranks at p = 0.975 give np = 39, so the 39th; p = 0 gives j = 0, which is raised
  // to the first.
  std::size_t j = static_cast<std::size_t>(std::ceil(np));
  if (j < 1) j = 1;
  if (j > sorted.size()) j = sorted.size();
  return sorted[j - 1];
}

TTable TRedlistShares::Table() const {
  TTable table = Columns();
  std::size_t n = 0;
  for (std::size_t count : counts_) n += count;
  std::vector<int> ranks;
  // Appends ranks 0 to 3 in ascending order, each repeated by its count, so the vector is already
  // sorted for Quantile and NA runs stay out.
  for (int rank = 0; rank < 4; ++rank)
    ranks.insert(ranks.end(), counts_[rank], rank);
  auto share = [&](std::size_t k) {
    return n == 0 ? std::numeric_limits<double>::quiet_NaN()
                  : static_cast<double>(counts_[k]) / static_cast<double>(n);
  };
  auto at = [&](double p) {
    return ranks.empty() ? std::string("NA")
                         : std::string(kNames[Quantile(ranks, p)]);
  };
  // Shares follow the column order CR, EN, VU, LC/NT, NA, the reverse of the rank order in
  // counts_.
  table.AddRow({static_cast<int64_t>(n), share(3), share(2), share(1), share(0),
                share(4), at(0.5), at(0.025), at(0.975)});
  return table;
}
