#ifndef ZELVATRIX_TDECIMALREADER_H_
#define ZELVATRIX_TDECIMALREADER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Reads decimal numbers from text without the process locale: the lenient
// reading of the command line and of the MP file's fields, and the faster
// reading of the population of a value line. All operations are static and
// never fail. Internal to the library (the reader's); programs use
// TMPParser::ReadDecimal and TMPParser::ReadInteger.
// Thread safety: stateless; safe to call from several threads at once.
class TDecimalReader {
 public:
  // Bytes that ReadValue may read from the start of a line, past the line's
  // end if need be: it reads whole words of eight bytes.
  static constexpr std::size_t kReadAhead = 32;

  // Lenient decimal reading: skips leading white space and converts the
  // longest leading decimal number (optional sign, digits with an optional
  // point, optional exponent) to the correctly rounded double; the rest is
  // ignored. Returns whether `text` began with such a number (a digit in its
  // mantissa); without one `*value` is 0. Hexadecimal, "inf" and "nan" are
  // not numbers here. Overflow gives an infinity, underflow 0.
  static bool Parse(std::string_view text, double* value);
  // Lenient integer reading: leading white space, an optional sign and the
  // decimal digits that follow; 0 without digits. Saturates at the bounds of
  // a signed 32-bit integer.
  static int32_t ParseInteger(std::string_view text);
  // The first piece of a value line split at spaces (only ' '), leading
  // spaces skipped; empty when the line holds only spaces. A view into
  // `line`.
  static std::string_view FirstWord(std::string_view line);

  // The population of a value line: Parse of FirstWord(line), the very same
  // bits. Returns false when that piece holds no number. Requires kReadAhead
  // readable bytes from line.data(), and line.size() >= 2.
  //
  // A device for speed: value lines are nearly all of a large file, and
  // nearly all begin with at most 15 digits, perhaps with a point and a
  // fraction of at most 7 digits (19 digits in all at most, which a 64-bit
  // word holds), and end that number with a space or the line end. Those are
  // read here in two or three words of eight bytes, exact when the digits form
  // an integer of at most 2^53 (an exact double, divided by an exact power of
  // ten: one rounding, the correct one); every other line goes to
  // ReadValueInGeneral. Both must give the very bits of Parse(FirstWord(line)):
  // TMPParserTest's ValueLinesReadTheirFirstPieceAsReadDecimalDoes holds them
  // to that.
  static inline bool ReadValue(std::string_view line, double* value);

 private:
  // Whether `c` is a decimal digit, whatever the process locale.
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  // ReadValue for any line: leading spaces, digits of any number, a point
  // anywhere; other shapes (a sign, an exponent, a tab) go to Parse on the
  // first piece.
  static bool ReadValueInGeneral(std::string_view line, double* value);
  // Most numbers of an MP file have few digits and no exponent. When the
  // digits form an integer of at most 2^53 and the power of ten is at most
  // 10^22, both are exact doubles, and one multiplication or division gives
  // the correctly rounded value: the very bits of the general conversion, in
  // a fraction of its time. Returns false when the general one must do it.
  static bool ExactDecimal(uint64_t mantissa, std::size_t digits, int64_t scale,
                           double* value);
  // Scans the digits at `*p` into `*mantissa`, eight bytes at a time while
  // eight are left before `end`, and returns how many there were; past 19
  // digits the mantissa wraps and is not used.
  static std::size_t ScanDigitsFast(const char** p, const char* end,
                                    uint64_t* mantissa);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // How many of the 8 bytes at `p` are leading decimal digits (all 8 must be
  // readable); their value goes to `*number`.
  static inline std::size_t LeadingDigitsOfEight(const char* p,
                                                 uint64_t* number);
#endif

  // The powers of ten that are exact doubles.
  static constexpr double kPowersOfTen[] = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // 10^n for the n digits of a word: what joins them to the digits before.
  static constexpr uint64_t kScale[] = {
      1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
};

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// How many of the 8 bytes at `p` are leading decimal digits; their value
// goes to `*number`. Reads exactly those 8 bytes, as one word whose low
// byte is p[0], and works on all of them at once.
inline std::size_t TDecimalReader::LeadingDigitsOfEight(const char* p,
                                                        uint64_t* number) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  // Digits become 0 to 9; a byte is a digit exactly when it is then below
  // 10, which adding 0x76 to its low 7 bits (no carry into the next byte)
  // or its own high bit reveals in the byte's high bit.
  const uint64_t x = word ^ 0x3030303030303030;
  const uint64_t not_digits =
      (((x & 0x7f7f7f7f7f7f7f7f) + 0x7676767676767676) | x) &
      0x8080808080808080;
  const std::size_t n =
      not_digits == 0
          ? 8
          : static_cast<std::size_t>(__builtin_ctzll(not_digits)) / 8;
  if (n == 0) {
    *number = 0;
    return 0;
  }
  // Move the n digits to the top, the first one most significant, with
  // zeros before them; then join neighbours: pairs, fours, eight.
  uint64_t v = x << (64 - 8 * n);
  v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ff;
  v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffff;
  v = (v * 10000 + (v >> 32)) & 0xffffffff;
  *number = v;
  return n;
}
#endif

// Inline: it runs once per value line, inside the line reader's loop.
inline bool TDecimalReader::ReadValue(std::string_view line, double* value) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  const char* const p = line.data();
  // The commonest line of all, a patch empty in every replication ("0 0 0
  // 0"), and any other one-digit number, take no word at all.
  if (IsDigit(p[0]) && p[1] == ' ' && line.size() > 1) {
    *value = static_cast<double>(p[0] - '0');
    return true;
  }
  uint64_t mantissa;
  std::size_t n = LeadingDigitsOfEight(p, &mantissa);
  if (n == 8) {
    uint64_t more;
    const std::size_t m = LeadingDigitsOfEight(p + 8, &more);
    if (m == 8) return ReadValueInGeneral(line, value);
    mantissa = mantissa * kScale[m] + more;
    n += m;
  }
  // The number must end inside the line, and not in an exponent.
  if (n == 0 || n >= line.size()) return ReadValueInGeneral(line, value);
  if (p[n] == '.') {
    uint64_t fraction;
    const std::size_t f = LeadingDigitsOfEight(p + n + 1, &fraction);
    const std::size_t after = n + 1 + f;
    // Up to 15 + 7 digits, which a 64-bit word holds only up to 19 of: past
    // that the mantissa would wrap, and could wrap below 2^53.
    if (f == 8 || n + f > 19 || after >= line.size() || p[after] == 'e' ||
        p[after] == 'E') {
      return ReadValueInGeneral(line, value);
    }
    mantissa = mantissa * kScale[f] + fraction;
    if (mantissa > (uint64_t{1} << 53)) return ReadValueInGeneral(line, value);
    *value =
        static_cast<double>(static_cast<int64_t>(mantissa)) / kPowersOfTen[f];
    return true;
  }
  if (p[n] == 'e' || p[n] == 'E') return ReadValueInGeneral(line, value);
  // At most 15 digits: below 2^53, an exact double (converted as signed,
  // which takes one instruction).
  *value = static_cast<double>(static_cast<int64_t>(mantissa));
  return true;
#else
  return ReadValueInGeneral(line, value);
#endif
}

#endif  // ZELVATRIX_TDECIMALREADER_H_
