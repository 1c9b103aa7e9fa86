/*
 * Stores a table column by column: each column's values sit in one of three per-column vectors
 * chosen by its declared type, the other two staying empty for it. AddRow and Append extend every
 * column together so each holds rows_ values, the getters return whole columns after checking
 * their type, and GetValue rebuilds a single cell. Each misuse (wrong cell count, type, name or
 * index) throws TError of kind kInternal.
 */
#include "TTable.h"

#include <utility>

#include "TError.h"

// All three per-column vectors are sized to the column count, so any valid column index works in
// each of them.
TTable::TTable(std::vector<Column> columns)
    : columns_(std::move(columns)),
      texts_(columns_.size()),
      integers_(columns_.size()),
      doubles_(columns_.size()) {}

void TTable::RequireType(std::size_t column, Type type) const {
  if (column >= columns_.size() || columns_[column].type != type) {
    throw TError("TTable: column " + std::to_string(column) +
                     " does not exist or has another type",
                 TError::Kind::kInternal);
  }
}

void TTable::AddRow(const std::vector<Value>& row) {
  if (row.size() != columns_.size()) {
    throw TError("TTable: a row of " + std::to_string(row.size()) +
                     " cells for " + std::to_string(columns_.size()) +
                     " columns",
                 TError::Kind::kInternal);
  }
  // Every cell's type is checked before anything is pushed, so a row that throws leaves all
  // columns at the same length.
  for (std::size_t i = 0; i < row.size(); ++i) RequireType(i, row[i].GetType());
  for (std::size_t i = 0; i < row.size(); ++i) {
    switch (columns_[i].type) {
      case Type::kText:
        texts_[i].push_back(row[i].GetText());
        break;
      case Type::kInteger:
        integers_[i].push_back(row[i].GetInteger());
        break;
      case Type::kDouble: {
        // A sign on zero is an accident of the arithmetic (0 x -1, a zero
        // step over a negative difference), not a finding.
        const double value = row[i].GetDouble();
        // -0.0 == 0.0 holds, so a negative zero is stored as +0.0; every other value passes
        // unchanged.
        doubles_[i].push_back(value == 0.0 ? 0.0 : value);
        break;
      }
    }
  }
  ++rows_;
}

std::size_t TTable::ColumnOf(const std::string& name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    // With duplicate names the first matching column wins.
    if (columns_[i].name == name) return i;
  }
  throw TError("no column '" + name + "'", TError::Kind::kInternal);
}

void TTable::Append(const TTable& other) {
  bool same = other.columns_.size() == columns_.size();
  for (std::size_t i = 0; same && i < columns_.size(); ++i) {
    same = other.columns_[i].name == columns_[i].name &&
           other.columns_[i].type == columns_[i].type;
  }
  if (!same) {
    throw TError("TTable: appending a table with other columns",
                 TError::Kind::kInternal);
  }
  // AddRow fills only the vector of each column's type, so inserting all three vectors adds just
  // the other table's values for that column.
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    texts_[i].insert(texts_[i].end(), other.texts_[i].begin(),
                     other.texts_[i].end());
    integers_[i].insert(integers_[i].end(), other.integers_[i].begin(),
                        other.integers_[i].end());
    doubles_[i].insert(doubles_[i].end(), other.doubles_[i].begin(),
                       other.doubles_[i].end());
  }
  rows_ += other.rows_;
}

const std::vector<std::string>& TTable::GetTexts(std::size_t column) const {
  RequireType(column, Type::kText);
  return texts_[column];
}

const std::vector<int64_t>& TTable::GetIntegers(std::size_t column) const {
  RequireType(column, Type::kInteger);
  return integers_[column];
}

const std::vector<double>& TTable::GetDoubles(std::size_t column) const {
  RequireType(column, Type::kDouble);
  return doubles_[column];
}

TTable::Value TTable::GetValue(std::size_t column, std::size_t row) const {
  // The row is checked against rows_, the common length of every column.
  if (column >= columns_.size() || row >= rows_) {
    throw TError("table cell (" + std::to_string(column) + ", " +
                     std::to_string(row) + ") out of range",
                 TError::Kind::kInternal);
  }
  switch (columns_[column].type) {
    case Type::kText:
      return Value(texts_[column][row]);
    case Type::kInteger:
      return Value(integers_[column][row]);
    case Type::kDouble:
      break;
  }
  return Value(doubles_[column][row]);
}
