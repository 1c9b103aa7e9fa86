/*
 * Reads comma-separated records from a stream one at a time, and Parse turns a whole string into a
 * list of records. Next fills the caller's vector with one record per call and counts rows, so
 * that errors can name a row. Quoted fields keep commas and line ends as text, and a doubled quote
 * inside them stands for one quote. The first call alone skips a leading UTF-8 byte-order mark.
 */
#include "TCsvRecords.h"

#include <sstream>
#include <utility>

TCsvRecords::TCsvRecords(std::istream& in, std::string where, TError::Kind kind)
    : in_(in), where_(std::move(where)), kind_(kind) {}

// Returns false only when no byte is left. An empty line still gives true, with one empty field.
bool TCsvRecords::Next(std::vector<std::string>* fields) {
  fields->clear();
  std::streambuf* buffer = in_.rdbuf();
  using Traits = std::char_traits<char>;
  const auto eof = Traits::eof();
  if (!started_) {
    started_ = true;
    // A byte-order mark, as spreadsheets write UTF-8, is not part of the
    // first column's name.
    if (buffer->sgetc() == 0xEF) {
      std::string mark;
      for (int i = 0; i < 3 && buffer->sgetc() != eof; ++i) {
        mark += Traits::to_char_type(buffer->sbumpc());
      }
      if (mark != "\xEF\xBB\xBF") {
        // Not a mark: the bytes are the first field's.
        for (auto it = mark.rbegin(); it != mark.rend(); ++it) {
          // The bytes are pushed back last first, so the first byte is read again first.
          buffer->sputbackc(*it);
        }
      }
    }
  }
  std::string field;
  bool quoted = false;
  bool field_started = false;
  bool any = false;
  for (;;) {
    const auto next = buffer->sbumpc();
    if (next == eof) break;
    any = true;
    const char c = Traits::to_char_type(next);
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (buffer->sgetc() == '"') {
        field += '"';
        buffer->sbumpc();
      } else {
        // Closing the quote leaves the field open, so "ab"c reads as abc.
        quoted = false;
      }
    } else if (c == '"' && !field_started) {
      quoted = true;
      field_started = true;
    } else if (c == ',') {
      fields->push_back(std::move(field));
      field.clear();
      field_started = false;
    } else if (c == '\n' || (c == '\r' && buffer->sgetc() == '\n')) {
      if (c == '\r') buffer->sbumpc();
      fields->push_back(std::move(field));
      ++row_;
      return true;
    } else {
      field += c;
      field_started = true;
    }
  }
  if (quoted) {
    // row_ counts finished records, so the open one is row_ + 1.
    throw TError(where_ + ": row " + std::to_string(row_ + 1) +
                     " has a quote that is never closed",
                 kind_);
  }
  if (in_.bad()) {
    throw TError(where_ + ": cannot read the table", kind_);
  }
  // Input that ends right after a line end adds no empty last record.
  if (!any) return false;
  // The last record, without a line end.
  fields->push_back(std::move(field));
  ++row_;
  return true;
}

std::vector<std::vector<std::string>> TCsvRecords::Parse(
    const std::string& text, const std::string& where, TError::Kind kind) {
  std::istringstream in(text);
  TCsvRecords reader(in, where, kind);
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  while (reader.Next(&record)) records.push_back(std::move(record));
  while (records.size() > 1 && IsBlank(records.back())) records.pop_back();
  return records;
}
