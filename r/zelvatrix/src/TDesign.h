#ifndef ZELVATRIX_ZVX_TDESIGN_H_
#define ZELVATRIX_ZVX_TDESIGN_H_

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "TTable.h"

// A study's design table: the MP files of an ensemble, one row each, with
// the factors each belongs to (scenario, climate model, replicate, ...). A
// CSV table (RFC 4180: fields separated by commas, double quotes around a
// field that holds a comma, quote or line end, quotes doubled inside) with a
// header row that names a column "file" and one or more factor columns.
// Immutable once loaded; safe to read from several threads at once.
class TDesign {
 public:
  // Reads the design table at `path`. Paths in its "file" column are taken
  // relative to the folder of `path` unless absolute. Throws TError of kind
  // kUsage naming the table, the row (the header is row 1) and the column
  // at fault: a table that cannot be read or exceeds 64 MiB, no "file"
  // column, no factor column, a column named twice, a factor whose name
  // holds a comma, a row with more or
  // fewer fields than the header, an empty cell, a file listed twice, or an
  // unclosed quote.
  static TDesign Load(const std::string& path);
  // The same from the table's text; `path` names it in messages and gives
  // the folder that relative file names are taken from.
  static TDesign Parse(const std::string& text, const std::string& path);

  // The design table's path, as given.
  const std::string& Path() const { return path_; }
  // The factor columns, in the table's order (without "file").
  const std::vector<std::string>& Factors() const { return factors_; }
  // The files, in row order, as they are opened.
  const std::vector<std::string>& Files() const { return files_; }
  // The factor values of the file `file` (one of Files()), in the order of
  // Factors(). Throws TError (kind kInternal) for another file.
  const std::vector<std::string>& ValuesOf(const std::string& file) const;

  // `columns` with the factor columns (text) inserted right after its
  // column "file". Throws TError of kind kUsage when a factor is named like
  // one of `columns`: the table would hold two columns of one name.
  TTable WithFactorColumns(const TTable& columns) const;
  // `table` (whose rows all belong to `file`) with the factor values of
  // `file` inserted right after its column "file".
  TTable WithFactors(const TTable& table, const std::string& file) const;

 private:
  std::string path_;
  std::vector<std::string> factors_;
  std::vector<std::string> files_;
  std::vector<std::vector<std::string>> values_;
  std::map<std::string, std::size_t> row_of_file_;
};

#endif  // ZELVATRIX_ZVX_TDESIGN_H_
