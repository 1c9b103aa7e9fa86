#include "TQuantileEdges.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "TCentroidTools.h"
#include "TPatch.h"

namespace {

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

double PositionOf(const TPatch& patch, char axis) {
  return axis == 'X' ? patch.GetX() : patch.GetY();
}

// The occupied patches of a year as (position, population), ordered by
// position; false when a position is NaN, which has no place in the order.
bool OccupiedAlongAxis(const TPatches& patches, char axis, int32_t year,
                       std::vector<std::pair<double, double>>* occupied) {
  for (const TPatch* patch : patches.GetPatchList()) {
    const double* population = patch->FindYear(year);
    if (population == nullptr || !(*population > 0.0)) continue;
    const double position = PositionOf(*patch, axis);
    if (std::isnan(position)) return false;
    occupied->emplace_back(position, *population);
  }
  // Sorted on position alone, stably: tied patches keep name order, so the
  // sums below take their terms in one fixed order.
  std::stable_sort(
      occupied->begin(), occupied->end(),
      [](const auto& a, const auto& b) { return a.first < b.first; });
  return true;
}

}  // namespace

double TQuantileEdges::Position(const TPatches& patches, char axis,
                                int32_t year, double level) {
  std::vector<std::pair<double, double>> occupied;
  if (!OccupiedAlongAxis(patches, axis, year, &occupied) || occupied.empty()) {
    return kNA;
  }
  // The year's total, summed in position order like the steps below.
  double total = 0.0;
  for (const auto& patch : occupied) total += patch.second;
  if (std::isinf(total)) {
    // An infinite population has no share; finite ones whose sum overflows
    // are scaled down by a power of two, which leaves every share as it is.
    for (auto& patch : occupied) {
      if (std::isinf(patch.second)) return kNA;
      patch.second = std::ldexp(patch.second, -64);
    }
    total = 0.0;
    for (const auto& patch : occupied) total += patch.second;
  }
  double cumulative = 0.0;
  double previous_share = 0.0;
  double previous_position = 0.0;
  for (std::size_t i = 0; i < occupied.size();) {
    const bool first_step = i == 0;
    // One step: every patch at this position.
    const double position = occupied[i].first;
    for (; i < occupied.size() && occupied[i].first == position; ++i) {
      cumulative += occupied[i].second;
    }
    // Below 1 until the last step, even where the quotient would round up
    // to 1: only the last step holds the whole population.
    const double share =
        i == occupied.size()
            ? 1.0
            : std::min(cumulative / total, std::nextafter(1.0, 0.0));
    if (share >= level) {
      if (first_step || share == level) return position;
      return previous_position + (level - previous_share) /
                                     (share - previous_share) *
                                     (position - previous_position);
    }
    previous_share = share;
    previous_position = position;
  }
  return occupied.back().first;  // not reached: the last share is 1
}

std::unique_ptr<TCentroids> TQuantileEdges::Series(const TPatches& patches,
                                                   char axis, double level) {
  auto series = std::make_unique<TCentroids>("");
  for (int32_t year : TCentroidTools::MakeYearList(patches)) {
    const double position = Position(patches, axis, year, level);
    series->SetCoords(
        year, axis == 'X' ? TPoint(position, kNA) : TPoint(kNA, position));
  }
  return series;
}

std::vector<std::string> TQuantileEdges::Members(const TPatches& patches,
                                                 char axis, int32_t year,
                                                 double edge, bool from_start) {
  std::vector<std::pair<double, std::string>> beyond;
  if (std::isnan(edge)) return {};
  for (const TPatch* patch : patches.GetPatchList()) {
    const double* population = patch->FindYear(year);
    if (population == nullptr || !(*population > 0.0)) continue;
    const double position = PositionOf(*patch, axis);
    if (from_start ? position <= edge : position >= edge) {
      beyond.emplace_back(position, patch->GetName());
    }
  }
  // From the end of the axis inwards; ties stay in name order.
  std::stable_sort(beyond.begin(), beyond.end(),
                   [from_start](const auto& a, const auto& b) {
                     return from_start ? a.first < b.first : a.first > b.first;
                   });
  std::vector<std::string> names;
  names.reserve(beyond.size());
  for (auto& patch : beyond) names.push_back(std::move(patch.second));
  return names;
}
