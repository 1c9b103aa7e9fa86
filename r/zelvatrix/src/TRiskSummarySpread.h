#ifndef ZELVATRIX_ZVX_TRISKSUMMARYSPREAD_H_
#define ZELVATRIX_ZVX_TRISKSUMMARYSPREAD_H_

#include <map>
#include <string>
#include <vector>

#include "TSpreadBuilder.h"
#include "TTable.h"

// How the viability summaries of the files spread: every figure of every
// file's summary (TRiskTables::Summary), figures in the order of the first
// file's columns. Not safe to change from several threads at once.
class TRiskSummarySpread : public TSpreadBuilder {
 public:
  // Adds one file's summary: every column after the first (the file's
  // name), integer or double.
  void Add(const TTable& summary) override;
  // The table measure, n, median, lower, upper: one row per figure.
  TTable Table() const override;

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::vector<double>> values_;
};

#endif  // ZELVATRIX_ZVX_TRISKSUMMARYSPREAD_H_
