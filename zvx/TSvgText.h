#ifndef ZELVATRIX_ZVX_TSVGTEXT_H_
#define ZELVATRIX_ZVX_TSVGTEXT_H_

#include <cstddef>
#include <string>
#include <vector>

// Text as a picture writes it: escaped for XML or JSON whatever bytes it
// holds, and shortened to the room it has. All operations are static and
// safe to call from several threads at once.
class TSvgText {
 public:
  TSvgText() = delete;

  // `text` as XML character data or attribute value: & < > " ' escaped,
  // tab, LF and CR as character references (so that a parser keeps them),
  // invalid UTF-8 and characters XML forbids replaced by U+FFFD.
  static std::string Escape(const std::string& text);
  // `text` as a JSON string, quotes included: " and \ escaped, control
  // characters as \u00XX, invalid UTF-8 replaced by U+FFFD. The result
  // holds no character XML forbids, so it may stand in an SVG element
  // once passed through Escape.
  static std::string Json(const std::string& text);
  // `text` shortened to at most `length` characters (not bytes) by an
  // ellipsis, keeping a third of the room for its start and the rest for
  // its end.
  static std::string Shorten(const std::string& text, std::size_t length);
  // The number of characters (code points, invalid bytes one each) of
  // `text`.
  static std::size_t Length(const std::string& text);
  // The code points of `text`, an invalid byte as U+FFFD, and back to UTF-8.
  static std::vector<char32_t> CodePoints(const std::string& text);
  static std::string FromCodePoints(const std::vector<char32_t>& code_points);
};

#endif  // ZELVATRIX_ZVX_TSVGTEXT_H_
