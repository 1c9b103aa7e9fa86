#include "TProvenanceRecord.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "TError.h"
#include "TOutputFile.h"
#include "TSha256.h"

namespace {

// "SIZE SHA256" of the file at `path`, "NA NA" when it cannot be read (an
// input that failed because it is missing).
std::string Digest(const std::string& path) {
  std::string hex;
  uint64_t size = 0;
  if (!TSha256::OfFile(path, &hex, &size)) return "NA NA";
  return std::to_string(size) + " " + hex;
}

// The size, digest and rows of the table zvx wrote: its records (CSV
// records, whose quoted fields may hold line ends) less the header's.
std::string TableLines(const std::string& table, bool header) {
  std::ifstream in(table, std::ios::binary);
  if (!in) {
    throw TError("cannot read the table " + table + " back for its record",
                 TError::Kind::kInput);
  }
  TSha256 sha;
  uint64_t size = 0;
  uint64_t records = 0;
  bool quoted = false;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    const auto count = static_cast<std::size_t>(in.gcount());
    sha.Update(block, count);
    size += count;
    // zvx quotes a field whole and doubles the quotes inside it, so the
    // quotes seen so far are odd in number only inside a quoted field.
    for (std::size_t i = 0; i < count; ++i) {
      if (block[i] == '"') quoted = !quoted;
      if (block[i] == '\n' && !quoted) ++records;
    }
  }
  if (in.bad()) {
    throw TError("cannot read the table " + table + " back for its record",
                 TError::Kind::kInput);
  }
  const uint64_t rows = header && records > 0 ? records - 1 : records;
  return "rows " + std::to_string(rows) + "\ntable " + std::to_string(size) +
         " " + sha.HexDigest() + "\n";
}

}  // namespace

std::string TProvenanceRecord::PathFor(const std::string& output) {
  return output + ".provenance";
}

std::string TProvenanceRecord::Escape(const std::string& path) {
  std::string escaped;
  for (char c : path) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string TProvenanceRecord::Text(const std::string& version,
                                    const std::string& command,
                                    const TZvxOptions& options,
                                    const std::string& table) {
  std::ostringstream text;
  text << "zvx-provenance 1\nversion " << version << "\ncommand " << command
       << "\n";
  for (const std::string& option : options.command_line) {
    text << "option " << Escape(option) << "\n";
  }
  if (!options.design_path.empty()) {
    text << "design " << Digest(options.design_path) << " "
         << Escape(options.design_path) << "\n";
  }
  for (const std::string& file : options.files) {
    text << "input " << Digest(file) << " " << Escape(file) << "\n";
  }
  if (!options.from.empty()) {
    text << "input " << Digest(options.from) << " " << Escape(options.from)
         << "\n";
  }
  text << TableLines(table, options.header) << "end\n";
  return text.str();
}

void TProvenanceRecord::Write(const std::string& version,
                              const std::string& command,
                              const TZvxOptions& options) {
  const std::string& table = options.output;
  struct stat st {};
  if (table.empty() || table == "-" || ::stat(table.c_str(), &st) != 0 ||
      !S_ISREG(st.st_mode)) {
    return;
  }
  const std::string text = Text(version, command, options, table);
  std::ostringstream unused;
  try {
    // Whole or not at all, as the table: a record that is there is
    // complete, and one left from an earlier run names another table.
    TOutputFile record(command, "provenance record", PathFor(table), unused);
    record.Write([&text](std::ostream& out) { out << text; });
    record.Commit();
  } catch (const TError& error) {
    // The table is written; its record is what failed, not the command
    // line.
    if (error.GetKind() == TError::Kind::kInput) throw;
    throw TError(
        "zvx " + command + ": the table " + table +
            " is written, but not its provenance record: " + error.what(),
        TError::Kind::kInput);
  }
}
