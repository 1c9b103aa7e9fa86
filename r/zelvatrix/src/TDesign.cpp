/*
 * Reads a design table of MP files, checks its header and rows, and records for each file its
 * factor values and optional own start year and resolution. Load reads the bytes and hands them to
 * Parse, which resolves each file name against the table's folder and keys row_of_file_ by that
 * resolved path. ValuesOf, SettingsOf and WithFactors look files up by that same key, so callers
 * must pass a path exactly as Files() gives it. WithFactors builds its columns with
 * WithFactorColumns and fills the cells in the same order, so the two must change together.
 */
#include "TDesign.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "TCsvRecords.h"
#include "TError.h"
#include "TMPParser.h"

namespace {

// A design lists files by the thousand, not by the million: a larger one is
// not a design table (/dev/zero, a binary file named by mistake).
constexpr std::size_t kMaxDesignBytes = std::size_t{64} << 20;

// Every fault of the design table is thrown as kind kUsage, since the table is named on the
// command line by --design.
[[noreturn]] void Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

// Whether `text` is wholly a decimal number: digits with an optional point
// and exponent, no sign but '+', no spaces, no comma for a point.
bool IsDecimal(const std::string& text) {
  // The lambda advances the shared index `i` past a run of digits and returns how many it passed.
  std::size_t i = text.size() > 0 && text[0] == '+' ? 1 : 0;
  const auto digits = [&]() {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // At least one digit is needed before or after the point: ".5" and "5." pass, "." fails.
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent needs digits of its own: "1e" and "1e+" fail, "1e-3" passes.
    if (digits() == 0) return false;
  }
  // Any character left over fails the text, so "1,5", "1.5 " and "-1" are not decimals.
  return i == text.size();
}

// The separator a spreadsheet used instead of the comma, as the header
// shows it, or 0: a header of one field holding it is not a design with
// one column.
char ForeignSeparator(const std::vector<std::string>& header) {
  // Semicolons are looked for first, so a header holding both is reported as separated by
  // semicolons.
  for (const char separator : {';', '\t'}) {
    for (const std::string& name : header) {
      if (name.find(separator) != std::string::npos) return separator;
    }
  }
  return 0;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The folder keeps its trailing slash so that folder + name joins directly: "runs/d.csv" gives
  // "runs/", and "d.csv" gives "", leaving names relative to the working folder.
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

TTableSettings TFileSettings::Over(const TTableSettings& defaults) const {
  // Only the settings this row gave replace the defaults; the rest stay as passed in.
  TTableSettings settings = defaults;
  if (has_start_year) {
    settings.run.start_year = start_year;
    // The command line's text no longer describes this value.
    settings.names.start_year = "start_year";
    settings.names.start_year_text = "";
  }
  if (has_resolution) {
    settings.has_resolution = true;
    settings.resolution = resolution;
  }
  return settings;
}

const std::vector<std::string>& TDesign::ReservedColumns() {
  static const std::vector<std::string> columns = {"start_year", "resolution"};
  return columns;
}

bool TDesign::IsReserved(const std::string& column) {
  for (const std::string& reserved : ReservedColumns()) {
    if (column == reserved) return true;
  }
  return false;
}

int32_t TDesign::ReadStartYear(const std::string& text,
                               const std::string& where) {
  // The range of --start-year: the years of a file must stay in 32 bits.
  int64_t year = 0;
  // An empty cell never reaches here as a year; this still rejects empty text.
  bool whole = !text.empty();
  for (const char c : text) {
    if (c < '0' || c > '9') {
      whole = false;
      break;
    }
    // Clamping at 2^40 keeps year * 10 from overflowing on a long string of digits, while staying
    // above 99999999 so the range check still rejects it.
    year = std::min<int64_t>(year * 10 + (c - '0'), int64_t{1} << 40);
  }
  // "0", "+5" and "2.5" all fail: only plain digits giving 1 to 99999999 pass.
  if (!whole || year < 1 || year > 99999999) {
    Usage(where + ", column 'start_year': '" + text +
          "' is not a whole year from 1 to 99999999");
  }
  return static_cast<int32_t>(year);
}

double TDesign::ReadResolution(const std::string& text,
                               const std::string& where) {
  // Text that IsDecimal refuses becomes 0.0, so it fails the check below along with "0".
  const double resolution =
      IsDecimal(text) ? TMPParser::ReadDecimal(text) : 0.0;
  // The negated test also rejects NaN, which would slip past a plain `resolution <= 0.0`.
  if (!(std::isfinite(resolution) && resolution > 0.0)) {
    Usage(where + ", column 'resolution': '" + text +
          "' is not a number of kilometres per map unit above 0 (digits, "
          "with a point for decimals)");
  }
  return resolution;
}

TDesign TDesign::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Usage("--design '" + path + "': cannot open the design table");
  std::string text;
  char block[1 << 16];
  // A short last read fails the stream but leaves gcount() above 0, so the final partial block is
  // still appended.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    text.append(block, static_cast<std::size_t>(in.gcount()));
    // The size is checked after each 64 KiB block, so reading stops soon after the limit rather
    // than loading the whole file first.
    if (text.size() > kMaxDesignBytes) {
      Usage("--design '" + path +
            "': larger than 64 MiB; is this a design "
            "table?");
    }
  }
  // bad() tells a read error apart from the normal end of file that ends the loop.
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
  // header.size() means that the column is absent; each index is compared against it below.
  std::size_t file_column = header.size();
  std::size_t start_year_column = header.size();
  std::size_t resolution_column = header.size();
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
    } else if (header[c] == "start_year") {
      start_year_column = c;
      // The reserved columns are recorded as setting columns, never as factors, so they get no
      // table column of their own.
      design.setting_columns_.push_back(header[c]);
    } else if (header[c] == "resolution") {
      resolution_column = c;
      design.setting_columns_.push_back(header[c]);
    } else {
      // Lists of factors (--group-by, --by, --pair-by) are split at
      // commas, so such a name could never be chosen whole.
      if (header[c].find(',') != std::string::npos) {
        Usage(where + ": row 1, column " + std::to_string(c + 1) +
              " names the factor '" + header[c] +
              "', which holds a comma; factors are named in lists split at "
              "commas (--group-by, --by, --pair-by): rename the column");
      }
      design.factors_.push_back(header[c]);
    }
  }
  // "file;scenario" parses as one field, so the missing "file" column is first explained by a
  // foreign separator when the header shows one.
  if (file_column == header.size()) {
    const char separator = ForeignSeparator(header);
    if (separator != 0) {
      Usage(where + ": its fields are separated by " +
            (separator == ';' ? "semicolons" : "tabs") +
            ", not commas; save the design table as comma-separated values "
            "(CSV, with the comma as the field separator)");
    }
    Usage(where + ": row 1 has no column 'file' naming the MP files");
  }
  // The reserved columns alone make a design too: a list of files, each
  // with its own start year or resolution.
  if (design.factors_.empty() && start_year_column == header.size() &&
      resolution_column == header.size()) {
    Usage(where +
          ": row 1 has no factor column beside 'file' (a scenario, "
          "a climate model, ...)");
  }
  const std::string folder = FolderOf(path);
  // Files are identified by device and inode, so two names of one file map to one key.
  std::map<std::pair<dev_t, ino_t>, std::size_t> identities;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const std::vector<std::string>& record = records[r];
    const std::string row = "row " + std::to_string(r + 1);
    if (record.size() != header.size()) {
      Usage(where + ": " + row + " has " + std::to_string(record.size()) +
            " fields, the header " + std::to_string(header.size()));
    }
    std::vector<std::string> values;
    TFileSettings settings;
    // Values are collected in header order, skipping "file" and the reserved columns, which is the
    // order of factors_.
    for (std::size_t c = 0; c < record.size(); ++c) {
      // An empty setting is the command line's.
      if (c == start_year_column) {
        settings.has_start_year = !record[c].empty();
        if (settings.has_start_year) {
          settings.start_year = ReadStartYear(record[c], where + ": " + row);
        }
        continue;
      }
      if (c == resolution_column) {
        settings.has_resolution = !record[c].empty();
        if (settings.has_resolution) {
          settings.resolution = ReadResolution(record[c], where + ": " + row);
        }
        continue;
      }
      // Only the reserved columns may be empty; "file" and every factor must be filled.
      if (record[c].empty()) {
        Usage(where + ": " + row + ", column '" + header[c] + "' is empty");
      }
      if (c != file_column) values.push_back(record[c]);
    }
    const std::string& name = record[file_column];
    // Absolute names are kept; "a.mp" in "runs/d.csv" becomes "runs/a.mp".
    const std::string file =
        !name.empty() && name[0] == '/' ? name : folder + name;
    // The stored index r - 1 points into files_, values_ and settings_, which are appended in
    // step; adding 2 gives the table row, since the header is row 1.
    const auto [at, added] = design.row_of_file_.emplace(file, r - 1);
    if (!added) {
      Usage(where + ": " + row + ", column 'file': '" + name + "' is in row " +
            std::to_string(at->second + 2) + " already");
    }
    // The same file under another spelling (./a.mp, a link) would count
    // one run twice.
    struct stat st {};
    // A file that cannot be stat'd skips this check; only files that exist are compared by
    // identity.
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
    design.settings_.push_back(settings);
  }
  // A header with no row after it lists no file.
  if (design.files_.empty()) Usage(where + ": the design table lists no file");
  return design;
}

const std::vector<std::string>& TDesign::ValuesOf(
    const std::string& file) const {
  // The lookup needs the resolved path as stored in Files(), not the name written in the table.
  const auto found = row_of_file_.find(file);
  if (found == row_of_file_.end()) {
    throw TError("no design row for '" + file + "'", TError::Kind::kInternal);
  }
  return values_[found->second];
}

const TFileSettings& TDesign::SettingsOf(const std::string& file) const {
  const auto found = row_of_file_.find(file);
  if (found == row_of_file_.end()) {
    throw TError("no design row for '" + file + "'", TError::Kind::kInternal);
  }
  return settings_[found->second];
}

TTableSettings TDesign::SettingsFor(const std::string& file,
                                    const TTableSettings& defaults) const {
  return SettingsOf(file).Over(defaults);
}

// All clashes are checked before any column is built.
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
    // The factors follow each column named "file"; a table without one gets no factor columns.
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
    // Cells follow the column order of WithFactorColumns, so each value lands under its factor.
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
