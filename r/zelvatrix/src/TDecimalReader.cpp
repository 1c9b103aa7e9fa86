#include "TDecimalReader.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace {

// White space as the C locale has it, whatever the process locale is.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a decimal number whose digits are `mantissa` (sign removed) and
// whose exponent is `exponent` is too large for a double, as opposed to too
// small; only asked once the conversion reported the value out of range.
bool Overflows(std::string_view mantissa, int64_t exponent) {
  // Decimal magnitude of the first significant digit, before the exponent.
  int64_t magnitude = 0;
  const std::size_t point = mantissa.find('.');
  const std::size_t integer_digits =
      point == std::string_view::npos ? mantissa.size() : point;
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] == '.' || mantissa[i] == '0') continue;
    magnitude = i < integer_digits
                    ? static_cast<int64_t>(integer_digits - i) - 1
                    : -static_cast<int64_t>(i - integer_digits);
    break;
  }
  return magnitude + exponent > 0;
}

// Scans the digits starting at `*p` into `*mantissa` and returns how many
// there were. Past 19 digits the mantissa wraps and is not used.
std::size_t ScanDigits(const char** p, const char* end, uint64_t* mantissa) {
  const char* start = *p;
  uint64_t m = *mantissa;
  while (*p < end && IsDigit(**p)) {
    m = m * 10 + static_cast<uint64_t>(**p - '0');
    ++*p;
  }
  *mantissa = m;
  return static_cast<std::size_t>(*p - start);
}

}  // namespace

bool TDecimalReader::ExactDecimal(uint64_t mantissa, std::size_t digits,
                                  int64_t scale, double* value) {
  if (digits > 19 || mantissa > (uint64_t{1} << 53) || scale < -22 ||
      scale > 22) {
    return false;
  }
  const double m = static_cast<double>(mantissa);
  *value = scale < 0 ? m / kPowersOfTen[-scale] : m * kPowersOfTen[scale];
  return true;
}

bool TDecimalReader::Parse(std::string_view text, double* value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && IsSpace(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // Cut out the decimal prefix ourselves: the library conversions also
  // accept hexadecimal, "inf" and "nan", which are not numbers here. The
  // digits are gathered on the way for the exact fast path.
  const char* const start = p;
  uint64_t mantissa = 0;
  std::size_t digits = ScanDigits(&p, end, &mantissa);
  std::size_t fraction_digits = 0;
  if (p < end && *p == '.') {
    ++p;
    fraction_digits = ScanDigits(&p, end, &mantissa);
    digits += fraction_digits;
  }
  *value = 0.0;
  if (digits == 0) return false;
  const char* const mantissa_end = p;
  int64_t exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool exponent_negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
      exponent_negative = *q == '-';
      ++q;
    }
    if (q < end && IsDigit(*q)) {
      while (q < end && IsDigit(*q)) {
        // Saturate: any exponent beyond this over- or underflows anyway.
        if (exponent < 100000000) exponent = exponent * 10 + (*q - '0');
        ++q;
      }
      if (exponent_negative) exponent = -exponent;
      p = q;
    }
  }
  double magnitude = 0.0;
  const int64_t scale = exponent - static_cast<int64_t>(fraction_digits);
  if (!ExactDecimal(mantissa, digits, scale, &magnitude)) {
    const std::from_chars_result result = std::from_chars(start, p, magnitude);
    if (result.ec == std::errc::result_out_of_range) {
      magnitude =
          Overflows(std::string_view(
                        start, static_cast<std::size_t>(mantissa_end - start)),
                    exponent)
              ? std::numeric_limits<double>::infinity()
              : 0.0;
    }
  }
  *value = negative ? -magnitude : magnitude;
  return true;
}

int32_t TDecimalReader::ParseInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate the magnitude, stopping just past the 32-bit range so that
  // long digit strings saturate instead of overflowing.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  while (i < text.size() && IsDigit(text[i])) {
    magnitude = std::min(kLimit, magnitude * 10 + (text[i] - '0'));
    ++i;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

std::string_view TDecimalReader::FirstWord(std::string_view line) {
  // Found without the general delimiter search: value lines are most of a
  // large file.
  std::size_t start = 0;
  while (start < line.size() && line[start] == ' ') ++start;
  std::size_t end = start;
  while (end < line.size() && line[end] != ' ') ++end;
  return line.substr(start, end - start);
}

// Inlined into ReadValueInGeneral, which it dominates.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline std::size_t
TDecimalReader::ScanDigitsFast(const char** p, const char* end,
                               uint64_t* mantissa) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  const char* q = *p;
  uint64_t m = *mantissa;
  while (end - q >= 8) {
    uint64_t number;
    const std::size_t n = LeadingDigitsOfEight(q, &number);
    m = m * kScale[n] + number;
    q += n;
    if (n < 8) break;
  }
  if (end - q < 8) {
    while (q < end && IsDigit(*q)) {
      m = m * 10 + static_cast<uint64_t>(*q - '0');
      ++q;
    }
  }
  const std::size_t count = static_cast<std::size_t>(q - *p);
  *p = q;
  *mantissa = m;
  return count;
#else
  return ScanDigits(p, end, mantissa);
#endif
}

bool TDecimalReader::ReadValueInGeneral(std::string_view line, double* value) {
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p < end && *p == ' ') ++p;
  uint64_t mantissa = 0;
  std::size_t digits = ScanDigitsFast(&p, end, &mantissa);
  std::size_t fraction_digits = 0;
  if (p < end && *p == '.') {
    ++p;
    fraction_digits = ScanDigitsFast(&p, end, &mantissa);
    digits += fraction_digits;
  }
  if (digits > 0 && digits <= 19 && mantissa <= (uint64_t{1} << 53) &&
      (p == end || (*p != 'e' && *p != 'E'))) {
    // At most 19 digits, so at most 19 of them in the fraction.
    const double m = static_cast<double>(mantissa);
    *value = fraction_digits == 0 ? m : m / kPowersOfTen[fraction_digits];
    return true;
  }
  return Parse(FirstWord(line), value);
}
