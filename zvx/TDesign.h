#ifndef ZELVATRIX_ZVX_TDESIGN_H_
#define ZELVATRIX_ZVX_TDESIGN_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TRangeTables.h"
#include "TTable.h"

// What a design row may say of its own file beside its factors: the
// calendar year of its first simulated year and its kilometres per map
// unit, so that a historical and a future run, or runs on maps of another
// scale, can stand in one study. What is not given is the command line's.
struct TFileSettings {
  bool has_start_year = false;
  int32_t start_year = 1;
  bool has_resolution = false;
  double resolution = 1.0;

  // `defaults` with the start year and resolution given here in place of
  // its own.
  TTableSettings Over(const TTableSettings& defaults) const;
};

// A study's design table: the MP files of an ensemble, one row each, with
// the factors each belongs to (scenario, climate model, replicate, ...). A
// CSV table (RFC 4180: fields separated by commas, double quotes around a
// field that holds a comma, quote or line end, quotes doubled inside) with a
// header row that names a column "file", the factor columns, and perhaps
// the reserved columns "start_year" and "resolution", which set those
// values for each file (an empty cell: the command line's) and are not
// factors. Immutable once loaded; safe to read from several threads at
// once.
class TDesign {
 public:
  // Reads the design table at `path`. Paths in its "file" column are taken
  // relative to the folder of `path` unless absolute. Throws TError of kind
  // kUsage naming the table, the row (the header is row 1) and the column
  // at fault: a table that cannot be read or exceeds 64 MiB, a header
  // separated by semicolons or tabs instead of commas, no "file" column,
  // neither a factor nor a reserved column, a column named twice, a
  // factor whose name holds a comma, a row with more or fewer fields than
  // the header, an empty cell (but for the reserved columns), a start year
  // that is not a whole year from 1 to 99999999, a resolution that is not a
  // number above 0, a file listed twice, or an unclosed quote.
  static TDesign Load(const std::string& path);
  // The same from the table's text; `path` names it in messages and gives
  // the folder that relative file names are taken from.
  static TDesign Parse(const std::string& text, const std::string& path);

  // The reserved columns, "start_year" and "resolution": per-file
  // settings, never factors.
  static const std::vector<std::string>& ReservedColumns();
  // Whether `column` is one of ReservedColumns().
  static bool IsReserved(const std::string& column);
  // A cell of the column start_year as a calendar year from 1 to 99999999,
  // or of the column resolution as a finite number above 0, strictly: the
  // whole text, digits with an optional point and exponent, no spaces.
  // Throws TError of kind kUsage "`where`, column 'COLUMN': 'TEXT' is not
  // ..." otherwise.
  static int32_t ReadStartYear(const std::string& text,
                               const std::string& where);
  static double ReadResolution(const std::string& text,
                               const std::string& where);

  // The design table's path, as given.
  const std::string& Path() const { return path_; }
  // The factor columns, in the table's order (without "file").
  const std::vector<std::string>& Factors() const { return factors_; }
  // The reserved columns the table has, in its order.
  const std::vector<std::string>& SettingColumns() const {
    return setting_columns_;
  }
  // The files, in row order, as they are opened.
  const std::vector<std::string>& Files() const { return files_; }
  // The factor values of the file `file` (one of Files()), in the order of
  // Factors(). Throws TError (kind kInternal) for another file.
  const std::vector<std::string>& ValuesOf(const std::string& file) const;

  // The start year and resolution the design gives the file `file` (one
  // of Files()), none without those columns. Throws TError (kind
  // kInternal) for another file.
  const TFileSettings& SettingsOf(const std::string& file) const;
  // `defaults` with the start year and resolution of `file` in their place
  // where its row gives them.
  TTableSettings SettingsFor(const std::string& file,
                             const TTableSettings& defaults) const;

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
  std::vector<std::string> setting_columns_;
  std::vector<std::string> files_;
  std::vector<std::vector<std::string>> values_;
  std::vector<TFileSettings> settings_;
  std::map<std::string, std::size_t> row_of_file_;
};

#endif  // ZELVATRIX_ZVX_TDESIGN_H_
