#ifndef ZELVATRIX_ZVX_TCURVEGRID_H_
#define ZELVATRIX_ZVX_TCURVEGRID_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TEnsembleSummary.h"
#include "TTable.h"

// The empirical risk curves of several files (zvx risk --table curves) on
// one grid of abundances, so that they can be summarised across the files:
// for each curve, 0 and kSteps equal steps up to the largest abundance of
// that curve in any file (the single point 0 when that is 0). Used by
// zvx risk --ensemble and zvx plot --risk --ensemble, so that the table and
// the picture show the same numbers. Not safe to change from several
// threads at once.
class TCurveGrid {
 public:
  static constexpr int kSteps = 100;

  // Adds the curves of one file: a table with the columns "curve",
  // "abundance" and "probability", each curve's abundances ascending (as
  // TRiskTables::Curves makes them).
  void Add(const TTable& curves);
  // The curves' names, in the order they were first added.
  const std::vector<std::string>& Names() const { return order_; }
  // The abundances of the grid of curve `name` (one that Names() holds):
  // kSteps + 1 of them, ascending, from 0.
  std::vector<double> Grid(const std::string& name) const;
  // At each abundance of Grid(name), the spread across the files of their
  // step functions (TEnsembleSummary::Spread).
  std::vector<TSpread> Spreads(const std::string& name) const;

  // A curve as (abundance, probability), abundances ascending.
  using Curve = std::vector<std::pair<double, double>>;
  // The step function of `curve` at `a`: for an upper curve, P(X >= a), the
  // value at the first abundance at or above a (0 above all); otherwise
  // P(X <= a), the value at the last abundance at or below a (0 below all).
  static double Eval(const Curve& curve, double a, bool upper);

 private:
  std::vector<std::string> order_;
  std::map<std::string, double> largest_;
  std::map<std::string, std::vector<Curve>> curves_;
};

#endif  // ZELVATRIX_ZVX_TCURVEGRID_H_
