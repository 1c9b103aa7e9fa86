#ifndef ZELVATRIX_ZVX_TVALUESSPREAD_H_
#define ZELVATRIX_ZVX_TVALUESSPREAD_H_

#include <cstdint>
#include <string>

#include "TEnsembleSummary.h"
#include "TSpreadBuilder.h"
#include "TTable.h"

// The per-year summary of the values of TEnsembleValues (the edges'
// ordinates or the occupied area of each file), counting the files added
// so that the complete years are known. Not safe to change from several
// threads at once.
class TValuesSpread : public TSpreadBuilder {
 public:
  // A builder whose table names its series in the column `series_column`
  // (none when empty), as TEnsembleSummary::Table does; with
  // `complete_years`, only the years in which every file added has a
  // value are kept.
  TValuesSpread(std::string series_column, bool complete_years);
  // Adds one file's TEnsembleValues table; may throw TError.
  void Add(const TTable& values) override;
  // The summary of the files added, per series and year.
  TTable Table() const override;

 private:
  const std::string series_column_;
  const bool complete_years_;
  TEnsembleSummary summary_;
  int64_t files_ = 0;
};

#endif  // ZELVATRIX_ZVX_TVALUESSPREAD_H_
