#ifndef ZELVATRIX_ZVX_TRISKCURVESPREAD_H_
#define ZELVATRIX_ZVX_TRISKCURVESPREAD_H_

#include "TCurveGrid.h"
#include "TSpreadBuilder.h"
#include "TTable.h"

// How the risk curves of the files spread: every file's curves
// (TRiskTables::Curves) evaluated on the common grid of TCurveGrid. Not
// safe to change from several threads at once.
class TRiskCurveSpread : public TSpreadBuilder {
 public:
  // Adds one file's curves, a table as TCurveGrid::Add requires.
  void Add(const TTable& curves) override;
  // The table curve, abundance, n, median, lower, upper: one row per curve
  // and grid point.
  TTable Table() const override;

 private:
  TCurveGrid grid_;
};

#endif  // ZELVATRIX_ZVX_TRISKCURVESPREAD_H_
