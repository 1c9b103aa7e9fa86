#ifndef ZELVATRIX_TLINEREADER_H_
#define ZELVATRIX_TLINEREADER_H_

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Splits a stream into lines. A line ends at a line feed, which is not part
// of it, nor is a carriage return right before it, so CRLF files read like LF
// files. The input is read in large blocks; a returned line is a view into the
// block and stays valid until the next call, and kReadAhead bytes can be read
// from its start, beyond its end too (the bytes past the data mean nothing).
// The reader keeps a reference to the stream, which must outlive it; reading
// errors are thrown as TError. Internal to the library (the MP reader's).
// Thread safety: one reader per thread; distinct readers are independent.
class TLineReader {
 public:
  // Bytes that can be read from the start of every line returned, past the
  // line's end if need be: the value reading reads whole words, and the
  // reader itself searches 64 bytes at a time.
  static constexpr std::size_t kReadAhead = 64;
  // The most bytes a line may hold before its line feed (a carriage return
  // before it counts): 1 MiB. The longest lines of real MP files are rows of
  // the migration matrix, a few bytes per population; a file without line
  // feeds (a binary file, /dev/zero) would otherwise be taken in whole as one
  // line. The buffer never grows beyond this, a line feed and kReadAhead.
  static constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

  // Reads `in` from its current position; `in` must outlive the reader.
  explicit TLineReader(std::istream& in)
      : in_(in), buffer_(kBlockSize + kReadAhead) {}

  // Reads the next line. Returns false at the end of the input. Throws
  // TError, naming the line, when the line is longer than kMaxLineLength
  // or the input cannot be read. The common case, a whole line in the
  // buffer, is kept inline: it runs once per line.
  //
  // A device for speed: most lines are short, and a search per line costs
  // more than they are long. The line feeds of 64 bytes at a time are found
  // at once as the bits of one word (FeedsAt), and each line takes the next
  // bit; only where the bits run out is the next word made. It must find the
  // line feed memchr finds from the line's start: every test reading a file
  // holds it to that, TMPParserTest's
  // ValueLinesReadTheirFirstPieceAsReadDecimalDoes with lines across the
  // buffer's blocks.
  bool Next(std::string_view* line) {
    while (feeds_ == 0) {
      if (scanned_ >= end_) return NextAfterFill(line);
      feeds_base_ = scanned_;
      feeds_ = FeedsAt(scanned_);
      scanned_ += 64;
    }
    const std::size_t feed =
        feeds_base_ + static_cast<std::size_t>(__builtin_ctzll(feeds_));
    feeds_ &= feeds_ - 1;
    Return(line, feed - begin_, true);
    return true;
  }
  // What TakeLinesInBuffer's `take` made of a line.
  enum class Verdict { kTaken, kPassedOver, kStop };

  // Passes the lines that lie whole in the buffer to `take` (a callable
  // from std::string_view to Verdict) until `wanted` of them are kTaken;
  // returns how many were. A line marked kStop is not consumed: the next
  // Next returns it again. Next's lines without its per-line bookkeeping,
  // for the value lines, nearly all of a large file; the same line feeds
  // are found, so the same lines (tests as for Next).
  template <typename Take>
  int64_t TakeLinesInBuffer(int64_t wanted, Take take) {
    const char* const data = buffer_.data();
    uint64_t feeds = feeds_;
    std::size_t base = feeds_base_;
    std::size_t scanned = scanned_;
    std::size_t begin = begin_;
    int64_t taken = 0;
    int64_t lines = 0;
    while (taken < wanted) {
      if (feeds == 0) {
        if (scanned >= end_) break;
        base = scanned;
        feeds = FeedsAt(scanned);
        scanned += 64;
        continue;
      }
      const std::size_t feed =
          base + static_cast<std::size_t>(__builtin_ctzll(feeds));
      std::size_t length = feed - begin;
      length -= static_cast<std::size_t>(length > 0 && data[feed - 1] == '\r');
      const Verdict verdict = take(std::string_view(data + begin, length));
      if (verdict == Verdict::kStop) break;
      feeds &= feeds - 1;
      begin = feed + 1;
      ++lines;
      taken += static_cast<int64_t>(verdict == Verdict::kTaken);
    }
    feeds_ = feeds;
    feeds_base_ = base;
    scanned_ = scanned;
    begin_ = begin;
    line_number_ += lines;
    if (lines > 0) line_ended_ = true;
    return taken;
  }

  // Whether the line last read ended with a line feed; only the last line
  // of an input can lack one.
  bool LineEnded() const { return line_ended_; }
  // The number of the line last read, from 1.
  int64_t LineNumber() const { return line_number_; }

 private:
  static constexpr std::size_t kBlockSize = 1 << 16;

  // The line feeds among the 64 bytes from buffer offset `at` (which the
  // read-ahead makes readable) as bits, the lowest for the byte at `at`;
  // bytes at or past end_ are no part of the input and give no bit.
  uint64_t FeedsAt(std::size_t at) const {
    const char* p = buffer_.data() + at;
    uint64_t feeds = 0;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    for (int i = 0; i < 4; ++i) {
      const __m128i bytes =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const uint64_t mask =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
      feeds |= mask << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) {
      if (p[i] == '\n') feeds |= uint64_t{1} << i;
    }
#endif
    const std::size_t valid = end_ - at;
    if (valid < 64) feeds &= (uint64_t{1} << valid) - 1;
    return feeds;
  }

  // Moves the unread bytes to the front of the buffer, grows it when a line
  // fills it, and reads the next block.
  void Fill();
  // Reports the line being read as longer than kMaxLineLength.
  [[noreturn]] void TooLong() const;
  bool NextAfterFill(std::string_view* line);
  bool FindAfterFill(std::string_view* line);
  void Return(std::string_view* line, std::size_t length, bool ended) {
    const char* start = buffer_.data() + begin_;
    begin_ += ended ? length + 1 : length;
    if (length > 0 && start[length - 1] == '\r') --length;
    *line = std::string_view(start, length);
    line_ended_ = ended;
    ++line_number_;
  }

  std::istream& in_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  // The line feeds not yet used of the 64 bytes from feeds_base_, as
  // FeedsAt gives them; the bytes before scanned_ have been searched.
  uint64_t feeds_ = 0;
  std::size_t feeds_base_ = 0;
  std::size_t scanned_ = 0;
  bool at_end_ = false;
  bool line_ended_ = true;
  int64_t line_number_ = 0;
};

#endif  // ZELVATRIX_TLINEREADER_H_
