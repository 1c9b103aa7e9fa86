#ifndef ZELVATRIX_ZVX_TLEGENDLAYOUT_H_
#define ZELVATRIX_ZVX_TLEGENDLAYOUT_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// One row of a legend as the layout sees it: the width its swatches take
// (0 for a heading), its text, and whether it is one of many alike (a
// group's or a file's row) that may be left out and counted, rather than a
// key row (line styles, median and band, thresholds) that is always kept.
struct TLegendRow {
  TLegendRow() = default;
  TLegendRow(double swatch_, std::string text_, bool item_ = false,
             std::string suffix_ = "")
      : swatch(swatch_),
        text(std::move(text_)),
        item(item_),
        suffix(std::move(suffix_)) {}
  double swatch = 0.0;
  std::string text;
  bool item = false;
  // Drawn after the text and kept whole when the text is shortened.
  std::string suffix;
};

// Where the rows of a legend go in a box of a given width and at most a
// given number of rows: a title row across the top, then the rows in
// columns, filled top to bottom. Each row's text is shortened in the middle
// to its column's width only when no number of columns holds them all
// whole; when even the most columns cannot hold every row, the last items
// are left out and one row says how many ("and 12 more groups"). Key rows
// are never left out: when they alone outnumber the room, the columns run
// past the rows given (Height says how far), never past the width. A layout is
// a value; const operations are safe to call from several threads at once.
class TLegendLayout {
 public:
  // The text size, row height, gap before a text and between columns, in
  // pt, and the narrowest column worth making.
  static constexpr double kFont = 7.5;
  static constexpr double kTitleFont = 8.5;
  static constexpr double kRow = 10.0;
  static constexpr double kTextGap = 3.0;
  static constexpr double kColumnGap = 8.0;
  static constexpr double kMinColumn = 75.0;

  // The row drawn at (x, baseline y) from the box's top left corner: entry
  // `row` of the rows given, or kMore for the count of those left out.
  static constexpr std::size_t kMore = static_cast<std::size_t>(-1);
  struct Placed {
    std::size_t row;
    double x;
    double y;
    std::string text;
  };

  // Lays out `rows` under `title` (none when empty) in `width` pt and
  // `max_rows` rows (the title's included; at least the title and one
  // row); `noun` names the
  // items in the count of those left out ("group": "and 3 more groups").
  TLegendLayout(const std::vector<TLegendRow>& rows, const std::string& title,
                const std::string& noun, double width, std::size_t max_rows);

  // The title as it fits the width; "" without one.
  const std::string& Title() const { return title_; }
  // The rows drawn, in order.
  const std::vector<Placed>& Rows() const { return placed_; }
  // The height used, from the box's top to below the last row.
  double Height() const { return height_; }
  // The number of items left out.
  std::size_t LeftOut() const { return left_out_; }
  // Whether every key row is drawn whole, not shortened.
  bool KeysWhole() const { return keys_whole_; }
  // The baseline of the first row below the box's top.
  static double FirstBaseline() { return kRow - 2.5; }

 private:
  std::string title_;
  std::vector<Placed> placed_;
  double height_ = 0.0;
  std::size_t left_out_ = 0;
  bool keys_whole_ = true;
};

#endif  // ZELVATRIX_ZVX_TLEGENDLAYOUT_H_
