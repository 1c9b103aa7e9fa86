/*
 * Reads a per-file CSV table that zvx wrote back into memory and splits its rows into one run per
 * file. Kinds lists each readable table with its columns and the key columns that set one row
 * apart from the next. FindKind picks the kind whose columns end the header. Load takes the factor
 * names from between "file" and those columns and parses each cell by its column's type through
 * Cell. A row starts a new File when its name or factors change or its key repeats one already
 * seen in the current file.
 */
#include "TFileTable.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <utility>

#include "TCsvRecords.h"
#include "TError.h"
#include "TRangeTables.h"
#include "TRiskTables.h"
#include "TText.h"

namespace {

struct KindInfo {
  TFileTable::Kind kind;
  const char* name;
  TTable columns;
  // The columns that tell one row of a file from another: a row that
  // repeats them starts the next file. None: every row is a file.
  std::vector<std::string> key;
};

// Built once, on first call, and shared by every later call; the first column of each kind's
// columns stands for "file".
const std::vector<KindInfo>& Kinds() {
  using Kind = TFileTable::Kind;
  static const std::vector<KindInfo> kinds = {
      {Kind::kEdges, "edges", TRangeTables::EdgesColumns(), {"edge", "year"}},
      {Kind::kYears, "years", TRangeTables::YearsColumns(), {"year"}},
      {Kind::kRates, "rates", TRangeTables::RatesColumns(), {"edge"}},
      {Kind::kRiskSummary,
       "risk --table summary",
       TRiskTables::SummaryColumns(),
       {}},
      {Kind::kRiskCurves,
       "risk --table curves",
       TRiskTables::CurvesColumns(),
       {"curve", "abundance"}},
      {Kind::kRiskTime,
       "risk --table time",
       TRiskTables::TimeColumns(),
       {"year_from"}},
      {Kind::kRiskOccupancy,
       "risk --table occupancy",
       TRiskTables::OccupancyColumns(),
       {"year"}},
  };
  return kinds;
}

// Every failure while reading a table is an input error.
[[noreturn]] void Fail(const std::string& message) {
  throw TError(message, TError::Kind::kInput);
}

// The kind whose columns after "file" end the header; the columns between
// are the factors.
const KindInfo* FindKind(const std::vector<std::string>& header) {
  const KindInfo* found = nullptr;
  for (const KindInfo& info : Kinds()) {
    const auto& columns = info.columns.GetColumns();
    // The size test comes first, so front() is never called on an empty header.
    if (header.size() < columns.size() || header.front() != "file") continue;
    // Number of factor columns: a header of file, site, dose, then an edges table's columns after
    // its first gives an offset of 2.
    const std::size_t offset = header.size() - columns.size();
    bool match = true;
    // Starts at 1 because column 0 is the "file" column, already checked against header.front().
    for (std::size_t c = 1; c < columns.size() && match; ++c) {
      match = header[offset + c] == columns[c].name;
    }
    // The longest match wins, should one table's columns end another's.
    if (match &&
        (found == nullptr || columns.size() > found->columns.GetNumColumns())) {
      found = &info;
    }
  }
  return found;
}

// A cell of a number column, as zvx writes it: NA, Inf, -Inf or the
// shortest decimal text of the double.
TTable::Value Cell(TTable::Type type, const std::string& text,
                   const std::string& where) {
  if (type == TTable::Type::kText) return text;
  const char* first = text.data();
  const char* last = first + text.size();
  if (type == TTable::Type::kInteger) {
    int64_t value = 0;
    const auto result = std::from_chars(first, last, value);
    // Rejects empty text, trailing characters and values out of range; from_chars also refuses a
    // leading '+'.
    if (first == last || result.ptr != last || result.ec != std::errc()) {
      Fail(where + ": '" + text + "' is not a whole number");
    }
    return value;
  }
  if (text == "NA") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Inf") return std::numeric_limits<double>::infinity();
  if (text == "-Inf") return -std::numeric_limits<double>::infinity();
  double value = 0.0;
  const auto result =
      std::from_chars(first, last, value, std::chars_format::general);
  // from_chars reads "inf" and "nan" too, so the isfinite test leaves NA, Inf and -Inf as the only
  // accepted non-finite spellings; overflow such as 1e999 fails through ec.
  if (first == last || result.ptr != last || result.ec != std::errc() ||
      !std::isfinite(value)) {
    Fail(where + ": '" + text + "' is not a number");
  }
  return value;
}

}  // namespace

std::string TFileTable::Describe() const {
  for (const KindInfo& info : Kinds()) {
    if (info.kind == kind_) return info.name;
  }
  // Reached only for a kind with no entry in Kinds.
  return "";
}

TFileTable TFileTable::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path + ": cannot open the table");
  TCsvRecords records(in, path, TError::Kind::kInput);
  std::vector<std::string> header;
  if (!records.Next(&header)) Fail(path + ": the table is empty");
  const KindInfo* info = FindKind(header);
  if (info == nullptr) {
    std::string kinds;
    for (const KindInfo& kind : Kinds()) {
      kinds += std::string(kinds.empty() ? "" : ", ") + "zvx " + kind.name;
    }
    Fail(path + ": row 1 is not the header of a per-file table of " + kinds +
         " (\"file\", the factor columns of a design, then the command's "
         "columns); was it written with --no-header, or by --ensemble?");
  }
  TFileTable table;
  table.path_ = path;
  table.kind_ = info->kind;
  const auto& columns = info->columns.GetColumns();
  // The factor count, which is also how far every command column sits to the right of its place in
  // the kind's columns.
  const std::size_t factors = header.size() - columns.size();
  table.factors_.assign(header.begin() + 1, header.begin() + 1 + factors);
  std::vector<std::size_t> key;
  for (const std::string& name : info->key) {
    // Key names become indices into the kind's columns, which are shifted by the factor count when
    // a row is read.
    key.push_back(info->columns.ColumnOf(name));
  }
  std::set<std::vector<std::string>> seen;
  std::vector<std::string> fields;
  std::size_t blank = 0;
  while (records.Next(&fields)) {
    const std::string row = "row " + std::to_string(records.Row());
    // Blank lines after the last row are not rows; between rows, one may
    // be a row lost by mistake.
    if (TCsvRecords::IsBlank(fields)) {
      // Keeps the number of the first blank row only, so a later non-blank row names where the gap
      // began; blank rows at the end are dropped without error.
      if (blank == 0) blank = records.Row();
      continue;
    }
    if (blank != 0) {
      Fail(path + ": row " + std::to_string(blank) +
           " is blank, between rows of the table");
    }
    if (fields.size() != header.size()) {
      Fail(path + ": " + row + " has " + std::to_string(fields.size()) +
           " fields, the header " + std::to_string(header.size()));
    }
    std::vector<std::string> values(fields.begin() + 1,
                                    fields.begin() + 1 + factors);
    std::vector<TTable::Value> cells;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // The file name is field 0; command column c is at field factors + c.
      const std::size_t at = c == 0 ? 0 : factors + c;
      cells.push_back(
          Cell(columns[c].type, fields[at],
               path + ": " + row + ", column '" + columns[c].name + "'"));
    }
    std::vector<std::string> key_values;
    for (std::size_t c : key) key_values.push_back(fields[factors + c]);
    // With an empty key every row is a file of its own. For edges, keys (e1,2000), (e2,2000),
    // (e1,2000) under one name put the third row in a new File.
    const bool same_file = !table.files_.empty() && !key.empty() &&
                           table.files_.back().name == fields[0] &&
                           table.files_.back().values == values &&
                           seen.count(key_values) == 0;
    if (!same_file) {
      table.files_.push_back({fields[0], std::move(values), info->columns});
      // The new file's keys start empty; the current row's key is inserted just below.
      seen.clear();
    }
    seen.insert(std::move(key_values));
    table.files_.back().rows.AddRow(cells);
  }
  return table;
}
