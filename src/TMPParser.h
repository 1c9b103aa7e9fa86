#ifndef ZELVATRIX_TMPPARSER_H_
#define ZELVATRIX_TMPPARSER_H_

#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TPatch.h"
#include "TPatches.h"

// How strictly an MP file is read beyond what every reading refuses. The
// one-file report reads as it always has; the tables refuse what would give
// them a wrong figure.
struct TMPReadRules {
  // Whether the file's resolution line is read. False when the user gave
  // the resolution: the line is then not looked at, so a title that merely
  // contains "km" cannot fail the file.
  bool read_resolution = true;
  // Whether a negative population fails the file (a population is a number
  // of individuals). False keeps the report's lenient reading.
  bool refuse_negative = false;
  // How the program lets the user give the resolution ("--resolution"),
  // named in the message of a resolution line that gives no positive
  // number; empty for a program that has no such option.
  std::string resolution_option;
};

// Reads the MP file of a spatially explicit population model into a patch
// collection. The reader does not parse the whole format: it scans for a few
// marker texts and takes the patch lines (name, x, y), the map resolution and
// the mean population of every patch in every simulated year. All operations
// are static; errors are thrown as TError.
// Thread safety: stateless; safe to call from several threads at once.
class TMPParser {
 public:
  // Opens `filename`, reads it with the stream form and returns the new
  // collection, owned by the caller. Throws TError naming the file when it
  // cannot be opened or read, or when its content is malformed.
  static std::unique_ptr<TPatches> LoadMP(
      const std::string& filename, int32_t startyear,
      const TMPReadRules& rules = TMPReadRules());
  // Opens `filename` as an MP file into `file`, read as bytes. Throws TError
  // whose message starts with the file name when it is a directory or
  // cannot be opened (with the system's reason). Shared by the readers of
  // the MP file's parts.
  static void OpenMP(const std::string& filename, std::ifstream& file);
  // Reads an MP file from `stream`; the first value of every population
  // block is stored under `startyear`, the next under startyear + 1, and so
  // on. Returns a new collection owned by the caller. Throws TError, with the
  // line number, for a malformed or truncated file, for two patch lines
  // that name the same patch, for a resolution line that gives no positive
  // finite number (unless `rules` leave the line unread), and for a
  // negative population when `rules` refuse one.
  static std::unique_ptr<TPatches> LoadMP(
      std::istream& stream, int32_t startyear,
      const TMPReadRules& rules = TMPReadRules());
  // Makes a new patch, owned by the caller, from a patch line
  // "name,x,y,...": the name unchanged, x and y by ReadDecimal, empty second
  // text, no populations. Throws TError when the line has fewer than three
  // fields, or when its name, x or y field is empty (x and y also when they
  // hold only blanks): "A,,3,4" has no x and is refused, not read as A at
  // (3, 4).
  static std::unique_ptr<TPatch> ParsePatchLine(std::string_view line);
  // Appends to `pieces` every maximal run of characters of `text` that holds
  // none of the characters of `delimiters`; no empty pieces are added.
  static void Tokenize(std::string_view text, std::vector<std::string>& pieces,
                       std::string_view delimiters);

  // Lenient decimal reading, shared by the command line and the reader: skips
  // leading white space and converts the longest leading decimal number
  // (optional sign, digits with an optional point, optional exponent); the
  // rest is ignored and a text without such a number reads 0. Hexadecimal,
  // "inf" and "nan" are not numbers here. Overflow gives an infinity,
  // underflow 0. Never fails and never depends on the process locale.
  static double ReadDecimal(std::string_view text);
  // Lenient integer reading: leading white space, an optional sign and the
  // decimal digits that follow; 0 without digits. Saturates at the bounds of
  // a signed 32-bit integer. Never fails.
  static int32_t ReadInteger(std::string_view text);
};

#endif  // ZELVATRIX_TMPPARSER_H_
