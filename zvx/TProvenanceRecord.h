#ifndef ZELVATRIX_ZVX_TPROVENANCERECORD_H_
#define ZELVATRIX_ZVX_TPROVENANCERECORD_H_

#include <cstdint>
#include <string>

#include "TZvxOptions.h"

// The provenance record of a table that zvx wrote to --output FILE: a small
// text file FILE.provenance beside it that says which run made the table,
// so that a merge of tables from several runs (the cluster recipe) can
// prove that every part comes from the same command line and from the
// files it names. One item per line, a keyword and its values separated by
// single spaces, in this order:
//
//   zvx-provenance 1               the format of the record
//   version V                      the zvx version that wrote the table
//   command C                      the subcommand
//   option --name=VALUE | --name   every option, in the order given
//   design SIZE SHA256 PATH        the --design table, when given
//   input SIZE SHA256 PATH         every input file, in order
//   rows N                         the table's rows, its header not counted
//   table SIZE SHA256              the table's own bytes
//   end                            the record is whole
//
// SIZE is in bytes and SHA256 is 64 lowercase hexadecimal digits; both are
// NA for a file that could not be read. PATH (the rest of the line) is the
// path as zvx opened it, a backslash written as \\, a line feed as \n and a
// carriage return as \r. All operations are static.
class TProvenanceRecord {
 public:
  TProvenanceRecord() = delete;

  // The record's path beside the table at `output`.
  static std::string PathFor(const std::string& output);
  // `path` with backslashes, line feeds and carriage returns escaped.
  static std::string Escape(const std::string& path);
  // The record's text for the table at `table` that subcommand `command`
  // of zvx `version` wrote with `options`: reads the inputs and the table
  // to digest them.
  static std::string Text(const std::string& version,
                          const std::string& command,
                          const TZvxOptions& options, const std::string& table);
  // Writes the record of the table that `command` has just written to
  // options.output, whole or not at all, when that is a regular file (not
  // standard output, a FIFO or a device). Throws TError of kind kInput,
  // naming the record, when it cannot be written.
  static void Write(const std::string& version, const std::string& command,
                    const TZvxOptions& options);
};

#endif  // ZELVATRIX_ZVX_TPROVENANCERECORD_H_
