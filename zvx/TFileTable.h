#ifndef ZELVATRIX_ZVX_TFILETABLE_H_
#define ZELVATRIX_ZVX_TFILETABLE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "TTable.h"

// A per-file table that zvx wrote (edges, years, rates, or one of risk's
// tables), read back so that a summary across the files can be made from
// its rows instead of the MP files: one run of rows per file, each as the
// subcommand made it, with the factor columns a --design put after "file".
// The table's kind is told by its header: "file", the factor columns, then
// exactly the columns of one subcommand's table. Numbers read back to the
// very doubles written, as zvx writes the shortest text that does. A file's
// rows end where the file's name or factors change, or where a row repeats
// the key of one before it (edge and year of an edges table, and so on),
// so that a file named twice in a row counts twice, as in the run.
// Immutable once loaded; safe to read from several threads at once.
class TFileTable {
 public:
  // The subcommand tables that can be read back.
  enum class Kind {
    kEdges,
    kYears,
    kRates,
    kRiskSummary,
    kRiskCurves,
    kRiskTime,
    kRiskOccupancy
  };

  // One file's rows.
  struct File {
    std::string name;
    // Its factor values, in the order of Factors().
    std::vector<std::string> values;
    // Its rows, with the columns of the subcommand's table (no factors).
    TTable rows;
  };

  // Reads the table at `path`. Throws TError of kind kInput naming the
  // table, and the row (the header is row 1) and column at fault: a table
  // that cannot be read, a header that is not one of a zvx per-file table
  // (none, or one written with --no-header), a row with more or fewer
  // fields than the header, a cell that is not a number of its column's
  // kind, a quote never closed, a blank row between rows.
  static TFileTable Load(const std::string& path);

  Kind GetKind() const { return kind_; }
  // The command that writes such a table: "edges", "risk --table curves".
  std::string Describe() const;
  // The table's path as given.
  const std::string& Path() const { return path_; }
  // The factor columns, in the table's order (none without a design).
  const std::vector<std::string>& Factors() const { return factors_; }
  // Every file's rows, in the table's order.
  const std::vector<File>& Files() const { return files_; }

 private:
  std::string path_;
  Kind kind_ = Kind::kEdges;
  std::vector<std::string> factors_;
  std::vector<File> files_;
};

#endif  // ZELVATRIX_ZVX_TFILETABLE_H_
