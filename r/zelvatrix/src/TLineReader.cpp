#include "TLineReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "TError.h"

bool TLineReader::NextAfterFill(std::string_view* line) {
  // Fill moves the bytes, so the word of line feeds is made anew from the
  // start of the next line.
  const bool found = FindAfterFill(line);
  feeds_ = 0;
  scanned_ = begin_;
  return found;
}

bool TLineReader::FindAfterFill(std::string_view* line) {
  // Bytes after begin_ known to hold no line feed.
  std::size_t scanned = end_ - begin_;
  if (!at_end_) Fill();
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    const void* feed = std::memchr(start + scanned, '\n', available - scanned);
    if (feed != nullptr) {
      Return(line, static_cast<const char*>(feed) - start, true);
      return true;
    }
    if (at_end_) {
      if (available == 0) return false;
      // Fill stops such a line before the input ends; this holds the limit
      // whatever the size of the buffer.
      if (available > kMaxLineLength) TooLong();
      Return(line, available, false);
      return true;
    }
    scanned = available;
    Fill();
  }
}

void TLineReader::Fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // The buffer holds kReadAhead bytes more than are ever filled.
  std::size_t capacity = buffer_.size() - kReadAhead;
  if (end_ == capacity) {
    // The unread bytes fill the buffer and hold no line feed: the line they
    // begin is longer than the buffer. Grow it up to the room a line of the
    // largest length takes with its line feed, and no further.
    if (capacity > kMaxLineLength) TooLong();
    capacity = std::min(2 * capacity, kMaxLineLength + 1);
    buffer_.resize(capacity + kReadAhead);
  }
  in_.read(buffer_.data() + end_,
           static_cast<std::streamsize>(capacity - end_));
  end_ += static_cast<std::size_t>(in_.gcount());
  if (in_.bad()) throw TError("the input could not be read");
  if (!in_) at_end_ = true;
}

void TLineReader::TooLong() const {
  throw TError("line " + std::to_string(line_number_ + 1) +
               ": the line is longer than " + std::to_string(kMaxLineLength) +
               " bytes (1 MiB), the most a line of an MP file may hold; is "
               "this an MP file?");
}
