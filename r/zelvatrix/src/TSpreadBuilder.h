#ifndef ZELVATRIX_ZVX_TSPREADBUILDER_H_
#define ZELVATRIX_ZVX_TSPREADBUILDER_H_

#include <string>
#include <utility>
#include <vector>

#include "TTable.h"

// A summary across the files of one group, being gathered: each file's
// table is added in file order, then Table() makes the summary, which with
// no table added gives the summary's columns. zvx's --ensemble tables and
// the R package's summaries are made by the same builders. Not safe to
// change from several threads at once.
class TSpreadBuilder {
 public:
  virtual ~TSpreadBuilder() = default;
  // Adds the table of one file that succeeded; may throw TError.
  virtual void Add(const TTable& table) = 0;
  // The summary of the tables added; may throw TError.
  virtual TTable Table() const = 0;

 protected:
  // An empty table with the columns `leading` followed by the spread's
  // columns n (integer), median, lower and upper (doubles).
  static TTable SpreadColumns(
      const std::vector<std::pair<std::string, TTable::Type>>& leading);
};

#endif  // ZELVATRIX_ZVX_TSPREADBUILDER_H_
