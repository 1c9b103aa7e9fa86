/*
 * Reads option values strictly; every refusal goes through BadValue and Usage, which throw a
 * TError of kind kUsage. Integer and Decimal parse the whole text with std::from_chars after
 * skipping one leading '+'. DecimalIn and PictureSize add a range check on top of Decimal.
 * Smoothing, Columns and Years split a value into parts. Smoothing and Years read their numbers
 * with Integer, catch its error and throw again so that the message shows the whole value and the
 * full requirement.
 */
#include "TOptionValues.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "TError.h"

void TOptionValues::Usage(const std::string& message) {
  throw TError(message, TError::Kind::kUsage);
}

void TOptionValues::BadValue(const std::string& option,
                             const std::string& value,
                             const std::string& requirement) {
  Usage(option + " '" + value + "': " + requirement);
}

int64_t TOptionValues::Integer(const std::string& option,
                               const std::string& text, int64_t low,
                               int64_t high, const std::string& requirement) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes no '+', so one is skipped here. "++5" is still refused, and "+" alone leaves
  // nothing to read and fails the first == last test.
  if (first != last && *first == '+') ++first;
  int64_t value = 0;
  const std::from_chars_result result = std::from_chars(first, last, value);
  // A trailing character ("12x") leaves ptr short of last. A value out of int64 range sets ec. A
  // leading space is refused, because from_chars skips no whitespace.
  if (first == last || result.ptr != last || result.ec != std::errc() ||
      value < low || value > high) {
    BadValue(option, text, requirement);
  }
  return value;
}

double TOptionValues::Decimal(const std::string& option,
                              const std::string& text,
                              const std::string& requirement) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  double value = 0.0;
  // The general format takes "1.5" and "2e3". from_chars also reads "inf" and "nan", which the
  // isfinite test then refuses.
  const std::from_chars_result result =
      std::from_chars(first, last, value, std::chars_format::general);
  if (first == last || result.ptr != last || result.ec != std::errc() ||
      !std::isfinite(value)) {
    BadValue(option, text, requirement);
  }
  return value;
}

double TOptionValues::DecimalIn(const std::string& option,
                                const std::string& text, double low,
                                double high, const std::string& requirement) {
  const double value = Decimal(option, text, requirement);
  // Both bounds are inclusive.
  if (!(value >= low && value <= high)) BadValue(option, text, requirement);
  return value;
}

double TOptionValues::PictureSize(const std::string& option,
                                  const std::string& text, double low,
                                  double high) {
  // An empty value is refused with the short requirement, before the range is named.
  if (text.empty()) BadValue(option, text, "expected a number of mm");
  // The bounds are printed as whole numbers by truncation, so a low of 25.5 prints as 25.
  return DecimalIn(option, text, low, high,
                   "expected a number of mm from " +
                       std::to_string(static_cast<int>(low)) + " to " +
                       std::to_string(static_cast<int>(high)));
}

void TOptionValues::Smoothing(const std::string& option,
                              const std::string& value, TRunSettings* run) {
  const std::string requirement =
      "expected sma:W, exp:W or median:W with a whole window W of at least 1";
  if (value == "none") {
    run->smoothing = TSmoothing::kNone;
    return;
  }
  const std::size_t colon = value.find(':');
  // A kind with no colon, such as "sma", is refused.
  if (colon == std::string::npos) BadValue(option, value, requirement);
  const std::string kind = value.substr(0, colon);
  if (kind == "sma") {
    run->smoothing = TSmoothing::kMovingAverage;
  } else if (kind == "exp") {
    run->smoothing = TSmoothing::kExponential;
  } else if (kind == "median") {
    run->smoothing = TSmoothing::kMedian;
  } else {
    BadValue(option, value, requirement);
  }
  // The window as a whole number of years; a sign is not one.
  const std::string window = value.substr(colon + 1);
  // Integer would accept "+3", so a sign is refused here. "sma:" leaves an empty window and is
  // refused as well.
  if (window.empty() || window[0] == '+') BadValue(option, value, requirement);
  // Integer's message would show only the window. It is replaced so that "sma:0" appears whole,
  // with the full requirement.
  try {
    run->window = static_cast<int32_t>(
        Integer(option, window, 1, std::numeric_limits<int32_t>::max(), ""));
  } catch (const TError&) {
    BadValue(option, value, requirement);
  }
}

std::vector<std::string> TOptionValues::Columns(const std::string& option,
                                                const std::string& value) {
  std::vector<std::string> names;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t comma = value.find(',', begin);
    // With no comma, comma - begin is huge and substr takes the rest. "a,,b", "a," and "" all give
    // an empty name and are refused.
    const std::string name = value.substr(begin, comma - begin);
    if (name.empty()) {
      BadValue(option, value, "expected column names separated by commas");
    }
    names.push_back(name);
    if (comma == std::string::npos) return names;
    begin = comma + 1;
  }
}

std::vector<int32_t> TOptionValues::Years(const std::string& option,
                                          const std::string& value,
                                          std::size_t most) {
  const std::string requirement =
      "expected whole calendar years separated by commas, such as "
      "2030,2060,2090";
  std::vector<int32_t> years;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    const std::string item = value.substr(
        start, comma == std::string::npos ? std::string::npos : comma - start);
    if (item.empty()) BadValue(option, value, requirement);
    int32_t year = 0;
    try {
      // Only the item is parsed here, and its failure is reported with the whole value and the
      // item quoted.
      year = static_cast<int32_t>(Integer(
          option, item, 1, std::numeric_limits<int32_t>::max(), requirement));
    } catch (const TError&) {
      BadValue(option, value,
               "'" + item + "' is not a whole calendar year of 1 or more; " +
                   requirement);
    }
    // Duplicates are compared as numbers, so "2030,+2030" is refused as the year +2030 named
    // twice.
    for (int32_t known : years) {
      if (known == year) {
        BadValue(option, value, "the year " + item + " is named twice");
      }
    }
    years.push_back(year);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The count is checked only after every item is parsed, so a bad item is reported first. A
  // `most` of 0 refuses any list.
  if (years.size() > most) {
    BadValue(option, value,
             "at most " + std::to_string(most) + " years fit on one picture");
  }
  return years;
}
