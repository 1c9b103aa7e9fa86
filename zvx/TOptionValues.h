#ifndef ZELVATRIX_ZVX_TOPTIONVALUES_H_
#define ZELVATRIX_ZVX_TOPTIONVALUES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "TPipeline.h"

// The strict readers of zvx's option values: a value is taken only when
// the whole text is valid and in range. Every refusal is a TError of kind
// kUsage whose message names the option and the value as typed.
class TOptionValues {
 public:
  TOptionValues() = delete;

  // Throws the usage error `message`.
  [[noreturn]] static void Usage(const std::string& message);
  // Throws "OPTION 'VALUE': REQUIREMENT".
  [[noreturn]] static void BadValue(const std::string& option,
                                    const std::string& value,
                                    const std::string& requirement);
  // The whole text as a decimal integer in [low, high], a leading + allowed.
  static int64_t Integer(const std::string& option, const std::string& text,
                         int64_t low, int64_t high,
                         const std::string& requirement);
  // The whole text as a finite decimal number, a leading + allowed.
  static double Decimal(const std::string& option, const std::string& text,
                        const std::string& requirement);
  // Decimal within [low, high].
  static double DecimalIn(const std::string& option, const std::string& text,
                          double low, double high,
                          const std::string& requirement);
  // A printed size in mm from `low` to `high`.
  static double PictureSize(const std::string& option, const std::string& text,
                            double low, double high);
  // none, sma:W, exp:W or median:W into the run's smoothing and window.
  static void Smoothing(const std::string& option, const std::string& value,
                        TRunSettings* run);
  // The names of "a,b,c"; an empty name is refused.
  static std::vector<std::string> Columns(const std::string& option,
                                          const std::string& value);
  // Whole calendar years separated by commas, each once, at most
  // `most` of them.
  static std::vector<int32_t> Years(const std::string& option,
                                    const std::string& value, std::size_t most);
};

#endif  // ZELVATRIX_ZVX_TOPTIONVALUES_H_
