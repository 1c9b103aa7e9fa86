/*
 * Builds an empty table with the caller's leading columns in their given order, then n as an
 * integer and median, lower and upper as doubles.
 */
#include "TSpreadBuilder.h"

TTable TSpreadBuilder::SpreadColumns(
    const std::vector<std::pair<std::string, TTable::Type>>& leading) {
  std::vector<TTable::Column> columns;
  for (const auto& [name, type] : leading) columns.push_back({name, type});
  columns.push_back({"n", TTable::Type::kInteger});
  for (const char* name : {"median", "lower", "upper"}) {
    columns.push_back({name, TTable::Type::kDouble});
  }
  return TTable(columns);
}
