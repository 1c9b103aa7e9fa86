#include "TTextMetrics.h"

#include <algorithm>
#include <cstddef>

#include "TSvgText.h"

namespace {

// Advances of the printable ASCII characters (U+0020 to U+007E) in
// thousandths of an em: the larger of DejaVu Sans and Liberation Sans (the
// fonts fontconfig gives for the family the pictures name), as their
// hmtx tables hold them.
constexpr int kRegular[95] = {
    318, 401, 460, 838, 637,  951, 780, 275, 391, 391, 500, 838, 318, 361,
    318, 337, 637, 637, 637,  637, 637, 637, 637, 637, 637, 637, 337, 337,
    838, 838, 838, 557, 1016, 685, 687, 723, 771, 667, 611, 778, 752, 295,
    500, 667, 558, 863, 749,  788, 667, 788, 723, 667, 611, 732, 685, 989,
    686, 667, 686, 391, 337,  391, 838, 557, 500, 613, 635, 550, 635, 616,
    353, 635, 634, 278, 278,  580, 278, 975, 634, 612, 635, 635, 412, 521,
    393, 634, 592, 818, 592,  592, 525, 637, 337, 637, 838,
};
constexpr int kBold[95] = {
    349, 457, 521, 838, 696,  1002, 873, 307,  458, 458, 523, 838, 380, 416,
    380, 366, 696, 696, 696,  696,  696, 696,  696, 696, 696, 696, 400, 400,
    838, 838, 838, 611, 1000, 774,  763, 734,  831, 684, 684, 821, 837, 373,
    557, 775, 638, 996, 837,  851,  733, 851,  771, 721, 683, 813, 774, 1104,
    771, 725, 726, 458, 366,  458,  838, 557,  500, 675, 716, 593, 716, 679,
    436, 716, 712, 343, 343,  666,  343, 1042, 712, 688, 716, 716, 494, 596,
    479, 712, 652, 924, 646,  652,  583, 712,  366, 712, 838,
};

// Characters beyond ASCII that the pictures write themselves, in
// thousandths of an em (regular, bold).
struct Extra {
  char32_t c;
  int regular;
  int bold;
};
constexpr Extra kExtras[] = {
    {0x00B2, 401, 438},    // superscript two, of km²
    {0x00B5, 637, 736},    // micro
    {0x00B0, 500, 500},    // degree
    {0x00E9, 616, 679},    // e acute
    {0x2013, 557, 557},    // en dash
    {0x2014, 1000, 1000},  // em dash
    {0x2026, 1000, 1000},  // ellipsis
    {0x2212, 838, 838},    // minus
    {0x2264, 838, 838},    // less than or equal
    {0xFFFD, 1026, 1114},  // replacement character
};
// Any other character: as wide as the widest glyphs of CJK fallback fonts.
constexpr int kOther = 1050;
constexpr int kOtherBold = 1150;

double Advance(char32_t c, bool bold) {
  // Tab, LF and CR are drawn as spaces.
  if (c < 0x20) c = 0x20;
  if (c < 0x7F) return (bold ? kBold : kRegular)[c - 0x20] / 1000.0;
  for (const Extra& extra : kExtras) {
    if (extra.c == c) return (bold ? extra.bold : extra.regular) / 1000.0;
  }
  return (bold ? kOtherBold : kOther) / 1000.0;
}

double Width(const std::vector<char32_t>& text, std::size_t begin,
             std::size_t end, double size, bool bold) {
  double em = 0.0;
  for (std::size_t i = begin; i < end; ++i) em += Advance(text[i], bold);
  return em * size;
}

}  // namespace

double TTextMetrics::Width(const std::string& text, double size, bool bold) {
  const std::vector<char32_t> c = TSvgText::CodePoints(text);
  return ::Width(c, 0, c.size(), size, bold);
}

std::string TTextMetrics::Fit(const std::string& text, double size,
                              double width, bool bold) {
  const std::vector<char32_t> c = TSvgText::CodePoints(text);
  if (::Width(c, 0, c.size(), size, bold) <= width) return text;
  // The longest shortening that fits: the end of a name tells replicates
  // and scenarios apart more often than its start, so two thirds of the
  // characters kept come from it.
  for (std::size_t keep = c.size(); keep-- > 0;) {
    const std::size_t head = keep / 3;
    const std::size_t tail = keep - head;
    const double w = ::Width(c, 0, head, size, bold) +
                     Advance(0x2026, bold) * size +
                     ::Width(c, c.size() - tail, c.size(), size, bold);
    if (w <= width) {
      std::vector<char32_t> out(c.begin(), c.begin() + head);
      out.push_back(0x2026);
      out.insert(out.end(), c.end() - tail, c.end());
      return TSvgText::FromCodePoints(out);
    }
  }
  return "";
}

std::vector<std::string> TTextMetrics::Wrap(const std::string& text,
                                            double size, double width,
                                            bool bold) {
  const std::vector<char32_t> c = TSvgText::CodePoints(text);
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < c.size()) {
    // The longest run from `begin` that fits, ended at a space when one is
    // there; at least one character, so that every line makes progress.
    std::size_t end = begin;
    std::size_t space = 0;
    double w = 0.0;
    while (end < c.size()) {
      w += Advance(c[end], bold) * size;
      if (w > width && end > begin) break;
      if (c[end] == ' ') space = end;
      ++end;
    }
    std::size_t next = end;
    if (end < c.size() && c[end] == ' ') {
      next = end + 1;
    } else if (end < c.size() && space > begin) {
      end = space;
      next = space + 1;
    }
    lines.push_back(TSvgText::FromCodePoints(
        std::vector<char32_t>(c.begin() + begin, c.begin() + end)));
    begin = next;
    // Spaces at the start of the next line would only push it right.
    while (begin < c.size() && c[begin] == ' ') ++begin;
  }
  if (lines.empty()) lines.push_back("");
  return lines;
}
