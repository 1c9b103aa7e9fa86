#ifndef ZELVATRIX_ZVX_TREDLISTSPREAD_H_
#define ZELVATRIX_ZVX_TREDLISTSPREAD_H_

#include "TRedlistShares.h"
#include "TSpreadBuilder.h"
#include "TTable.h"

// How the Red List categories of the files of one group spread
// (TRedlistShares), gathered from the files' summaries
// (TRedlistTables::Summary). Not safe to change from several threads at
// once.
class TRedlistSpread : public TSpreadBuilder {
 public:
  // Adds the category of every row of one file's summary.
  void Add(const TTable& summary) override;
  // The shares and the median and plausible range of the categories.
  TTable Table() const override;

 private:
  TRedlistShares shares_;
};

#endif  // ZELVATRIX_ZVX_TREDLISTSPREAD_H_
