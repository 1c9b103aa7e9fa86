#include "TDesign.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "TCsvRecords.h"
#include "TError.h"

namespace {

// A design lists files by the thousand, not by the million: a larger one is
// not a design table (/dev/zero, a binary file named by mistake).
constexpr std::size_t kMaxDesignBytes = std::size_t{64} << 20;

[[noreturn]] void Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

TDesign TDesign::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Usage("--design '" + path + "': cannot open the design table");
  std::string text;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    text.append(block, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxDesignBytes) {
      Usage("--design '" + path +
            "': larger than 64 MiB; is this a design "
            "table?");
    }
  }
  if (in.bad()) Usage("--design '" + path + "': cannot read the design table");
  return Parse(text, path);
}

TDesign TDesign::Parse(const std::string& text, const std::string& path) {
  const std::string where = "--design '" + path + "'";
  const std::vector<std::vector<std::string>> records =
      TCsvRecords::Parse(text, where, TError::Kind::kUsage);
  if (records.empty()) Usage(where + ": the design table is empty");
  const std::vector<std::string>& header = records.front();
  TDesign design;
  design.path_ = path;
  std::size_t file_column = header.size();
  for (std::size_t c = 0; c < header.size(); ++c) {
    for (std::size_t d = 0; d < c; ++d) {
      if (header[d] == header[c]) {
        Usage(where + ": row 1 names the column '" + header[c] + "' twice");
      }
    }
    if (header[c].empty()) {
      Usage(where + ": row 1, column " + std::to_string(c + 1) +
            " has no name");
    }
    if (header[c] == "file") {
      file_column = c;
    } else {
      design.factors_.push_back(header[c]);
    }
  }
  if (file_column == header.size()) {
    Usage(where + ": row 1 has no column 'file' naming the MP files");
  }
  if (design.factors_.empty()) {
    Usage(where +
          ": row 1 has no factor column beside 'file' (a scenario, "
          "a climate model, ...)");
  }
  const std::string folder = FolderOf(path);
  std::map<std::pair<dev_t, ino_t>, std::size_t> identities;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const std::vector<std::string>& record = records[r];
    const std::string row = "row " + std::to_string(r + 1);
    if (record.size() != header.size()) {
      Usage(where + ": " + row + " has " + std::to_string(record.size()) +
            " fields, the header " + std::to_string(header.size()));
    }
    std::vector<std::string> values;
    for (std::size_t c = 0; c < record.size(); ++c) {
      if (record[c].empty()) {
        Usage(where + ": " + row + ", column '" + header[c] + "' is empty");
      }
      if (c != file_column) values.push_back(record[c]);
    }
    const std::string& name = record[file_column];
    const std::string file =
        !name.empty() && name[0] == '/' ? name : folder + name;
    const auto [at, added] = design.row_of_file_.emplace(file, r - 1);
    if (!added) {
      Usage(where + ": " + row + ", column 'file': '" + name + "' is in row " +
            std::to_string(at->second + 2) + " already");
    }
    // The same file under another spelling (./a.mp, a link) would count
    // one run twice.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
      const auto [same, first] =
          identities.emplace(std::make_pair(st.st_dev, st.st_ino), r);
      if (!first) {
        Usage(where + ": " + row + ", column 'file': '" + name +
              "' is the file of row " + std::to_string(same->second + 1) +
              " under another name");
      }
    }
    design.files_.push_back(file);
    design.values_.push_back(std::move(values));
  }
  if (design.files_.empty()) Usage(where + ": the design table lists no file");
  return design;
}

const std::vector<std::string>& TDesign::ValuesOf(
    const std::string& file) const {
  const auto found = row_of_file_.find(file);
  if (found == row_of_file_.end()) {
    throw TError("no design row for '" + file + "'", TError::Kind::kInternal);
  }
  return values_[found->second];
}

TTable TDesign::WithFactorColumns(const TTable& columns) const {
  std::vector<TTable::Column> with;
  for (const TTable::Column& column : columns.GetColumns()) {
    for (const std::string& factor : factors_) {
      if (factor == column.name) {
        Usage("--design '" + path_ + "': its column '" + factor +
              "' is named like a column of the table; rename it");
      }
    }
  }
  for (const TTable::Column& column : columns.GetColumns()) {
    with.push_back(column);
    if (column.name == "file") {
      for (const std::string& factor : factors_) {
        with.push_back({factor, TTable::Type::kText});
      }
    }
  }
  return TTable(with);
}

TTable TDesign::WithFactors(const TTable& table,
                            const std::string& file) const {
  TTable with = WithFactorColumns(table);
  const std::vector<std::string>& values = ValuesOf(file);
  const auto& columns = table.GetColumns();
  for (std::size_t row = 0; row < table.GetNumRows(); ++row) {
    std::vector<TTable::Value> cells;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      cells.push_back(table.GetValue(c, row));
      if (columns[c].name == "file") {
        for (const std::string& value : values) cells.emplace_back(value);
      }
    }
    with.AddRow(cells);
  }
  return with;
}
