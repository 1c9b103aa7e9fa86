#ifndef ZELVATRIX_TCSVRECORDS_H_
#define ZELVATRIX_TCSVRECORDS_H_

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "TError.h"

// The records of a comma-separated table (RFC 4180), as the design tables
// and zvx's own tables are read back: fields separated by commas, a double
// quote opens a quoted field only at the field's start, two quotes inside
// one stand for one, and a quoted field may hold commas and line ends.
// Records end at LF or CRLF outside quotes; a last record without a line
// end counts, an empty last line does not. A leading UTF-8 byte-order mark
// is skipped. Read one record at a time, so that a table larger than the
// memory can be read. Not safe to share between threads.
class TCsvRecords {
 public:
  // A reader of the records of `in`, which must outlive it. `where` names
  // the table in messages; errors are TError of kind `kind`.
  TCsvRecords(std::istream& in, std::string where, TError::Kind kind);

  // Reads the next record into `fields`; false, `fields` empty, at the end
  // of the table. Throws TError, naming the row (the first is row 1), when
  // a quote is never closed or the stream cannot be read.
  bool Next(std::vector<std::string>* fields);
  // The row number of the record last read, 1 for the first.
  std::size_t Row() const { return row_; }

  // Every record of `text`, blank lines after the last record left out (as
  // editors leave them; R and pandas skip them too), while a blank line
  // between records stays a record of one empty field.
  static std::vector<std::vector<std::string>> Parse(const std::string& text,
                                                     const std::string& where,
                                                     TError::Kind kind);

  // Whether `fields` is a blank line: one empty field.
  static bool IsBlank(const std::vector<std::string>& fields) {
    return fields.size() == 1 && fields.front().empty();
  }

 private:
  std::istream& in_;
  const std::string where_;
  const TError::Kind kind_;
  std::size_t row_ = 0;
  bool started_ = false;
};

#endif  // ZELVATRIX_TCSVRECORDS_H_
