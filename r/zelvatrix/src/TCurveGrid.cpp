/*
 * Groups each file's risk curves by name, keeps each name's largest abundance over all files, then
 * evaluates every file's step function on one grid from 0 to that abundance and summarises each
 * grid point with TEnsembleSummary::Spread. Grid and Spreads reflect only the files added before
 * they are called.
 */
#include "TCurveGrid.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>

void TCurveGrid::Add(const TTable& curves) {
  const auto& names = curves.GetTexts(curves.ColumnOf("curve"));
  const auto& abundances = curves.GetDoubles(curves.ColumnOf("abundance"));
  const auto& probabilities = curves.GetDoubles(curves.ColumnOf("probability"));
  // This file's rows grouped by curve name, so a file adds one curve per name it holds; a name a
  // file lacks is spread over fewer curves.
  std::map<std::string, Curve> of_file;
  for (std::size_t row = 0; row < curves.GetNumRows(); ++row) {
    if (std::find(order_.begin(), order_.end(), names[row]) == order_.end()) {
      order_.push_back(names[row]);
    }
    of_file[names[row]].push_back({abundances[row], probabilities[row]});
    largest_[names[row]] = std::max(largest_[names[row]], abundances[row]);
  }
  for (auto& [name, curve] : of_file) curves_[name].push_back(std::move(curve));
}

std::vector<double> TCurveGrid::Grid(const std::string& name) const {
  const double top = largest_.at(name);
  std::vector<double> grid;
  // Every abundance 0 (every replication extinct): one point, not a grid
  // of 101 zeros.
  if (!(top > 0.0)) return {0.0};
  // top * k would overflow beyond 1.8e306; dividing first keeps it finite.
  const bool huge = top > std::numeric_limits<double>::max() / kSteps;
  // With top 50, k from 0 to 100 gives 0, 0.5, ..., 50.
  for (int k = 0; k <= kSteps; ++k) {
    grid.push_back(huge ? top / kSteps * k : top * k / kSteps);
  }
  return grid;
}

std::vector<TSpread> TCurveGrid::Spreads(const std::string& name) const {
  // The explosion curve is P(maximum >= a); the others P(X <= a).
  const bool upper = name == "explosion";
  std::vector<TSpread> spreads;
  for (double a : Grid(name)) {
    std::vector<double> at;
    for (const Curve& curve : curves_.at(name)) {
      at.push_back(Eval(curve, a, upper));
    }
    spreads.push_back(TEnsembleSummary::Spread(at));
  }
  return spreads;
}

// For curve (1, 0.2), (3, 0.5) and a = 2: upper gives 0.5 from abundance 3, otherwise 0.2 from
// abundance 1.
double TCurveGrid::Eval(const Curve& curve, double a, bool upper) {
  if (upper) {
    const auto it = std::lower_bound(
        curve.begin(), curve.end(), a,
        [](const auto& point, double v) { return point.first < v; });
    return it == curve.end() ? 0.0 : it->second;
  }
  const auto it = std::upper_bound(
      curve.begin(), curve.end(), a,
      [](double v, const auto& point) { return v < point.first; });
  return it == curve.begin() ? 0.0 : std::prev(it)->second;
}
