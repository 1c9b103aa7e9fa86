#include "TLegendLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "TNumberFormat.h"
#include "TTextMetrics.h"

namespace {

double TextWidth(const TLegendRow& row) {
  return row.swatch + (row.swatch > 0.0 ? TLegendLayout::kTextGap : 0.0) +
         TTextMetrics::Width(row.text + row.suffix, TLegendLayout::kFont);
}

std::size_t CeilDiv(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

}  // namespace

TLegendLayout::TLegendLayout(const std::vector<TLegendRow>& rows,
                             const std::string& title, const std::string& noun,
                             double width, std::size_t max_rows) {
  const bool titled = !title.empty();
  max_rows = std::max<std::size_t>(max_rows, titled ? 2 : 1);
  if (titled) {
    title_ = TTextMetrics::Fit(title, kTitleFont, width, true);
  }
  const std::size_t per_column = max_rows - (titled ? 1 : 0);
  const std::size_t most_columns = std::max<std::size_t>(
      1, static_cast<std::size_t>((width + kColumnGap) /
                                  (kMinColumn + kColumnGap)));
  const auto column_width = [&](std::size_t columns) {
    return (width - kColumnGap * static_cast<double>(columns - 1)) /
           static_cast<double>(columns);
  };
  double widest = 0.0;
  for (const TLegendRow& row : rows) widest = std::max(widest, TextWidth(row));
  // The fewest columns that hold every row whole; else the fewest that
  // hold every row, shortened; else the most, with items left out.
  std::size_t columns = 0;
  for (std::size_t c = 1; c <= most_columns && columns == 0; ++c) {
    if (CeilDiv(rows.size(), c) <= per_column && widest <= column_width(c)) {
      columns = c;
    }
  }
  for (std::size_t c = 1; c <= most_columns && columns == 0; ++c) {
    if (CeilDiv(rows.size(), c) <= per_column) columns = c;
  }
  std::vector<std::size_t> shown;  // indices, kMore for the count
  if (columns == 0) {
    columns = most_columns;
    const std::size_t capacity = columns * per_column;
    std::size_t keys = 0;
    std::size_t items = 0;
    for (const TLegendRow& row : rows) (row.item ? items : keys) += 1;
    // The room left for items once the keys and the count have theirs.
    const std::size_t room = capacity > keys + 1 ? capacity - keys - 1 : 0;
    const std::size_t kept = std::min(room, items);
    left_out_ = items - kept;
    std::size_t seen = 0;
    bool counted = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!rows[i].item) {
        shown.push_back(i);
      } else if (seen++ < kept) {
        shown.push_back(i);
      } else if (!counted) {
        shown.push_back(kMore);
        counted = true;
      }
    }
  } else {
    for (std::size_t i = 0; i < rows.size(); ++i) shown.push_back(i);
  }
  const double column = column_width(columns);
  // Key rows beyond the rows given make the columns longer, never more
  // columns than the width holds: a key row past the page's side would be
  // lost without a word.
  const std::size_t down =
      std::max<std::size_t>(1, CeilDiv(shown.size(), columns));
  const double top = titled ? kRow : 0.0;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const double x = static_cast<double>(k / down) * (column + kColumnGap);
    const double y =
        top + static_cast<double>(k % down) * kRow + FirstBaseline();
    if (shown[k] == kMore) {
      // The count whole in the longest form that fits: a shortened number
      // would miscount.
      const std::string n =
          TNumberFormat::Integer(static_cast<int64_t>(left_out_));
      const std::string plural = noun + (left_out_ == 1 ? "" : "s");
      std::string text = "+" + n;
      for (const std::string& form :
           {"and " + n + " more " + plural, n + " more " + plural,
            "+" + n + " more"}) {
        if (TTextMetrics::Width(form, kFont) <= column) {
          text = form;
          break;
        }
      }
      placed_.push_back({kMore, x, y, text});
      continue;
    }
    const TLegendRow& row = rows[shown[k]];
    const double room =
        column - row.swatch - (row.swatch > 0.0 ? kTextGap : 0.0);
    const double rest = room - TTextMetrics::Width(row.suffix, kFont);
    const std::string text =
        rest >= TTextMetrics::Width("ab\u2026c", kFont)
            ? TTextMetrics::Fit(row.text, kFont, rest) + row.suffix
            : TTextMetrics::Fit(row.text + row.suffix, kFont, room);
    keys_whole_ = keys_whole_ && (row.item || text == row.text + row.suffix);
    placed_.push_back({shown[k], x, y, text});
  }
  height_ = top + static_cast<double>(shown.empty() ? 0 : down) * kRow;
}
