/*
 * Feeds the category text of every summary row into one TRedlistShares and reports its table
 * unchanged.
 */
#include "TRedlistSpread.h"

#include <string>

void TRedlistSpread::Add(const TTable& summary) {
  for (const std::string& category :
       summary.GetTexts(summary.ColumnOf("category"))) {
    shares_.Add(category);
  }
}

TTable TRedlistSpread::Table() const { return shares_.Table(); }
