#include "TFigureLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Between two panels: the upper one's abscissa labels and a gap.
constexpr double kPanelGap = 22.0;
// Under the last panel: its abscissa labels and the abscissa's title.
constexpr double kFoot = 30.0;

}  // namespace

TFigureLayout::TFigureLayout(double width_mm, double height_mm,
                             std::size_t panels, bool titled,
                             double label_width)
    : width_mm_(std::min(std::max(width_mm, kMinWidthMm), kMaxWidthMm)),
      height_mm_(std::min(std::max(height_mm, kMinHeightMm), kMaxHeightMm)),
      panels_(std::max<std::size_t>(panels, 1)) {
  top_ = titled ? TitleBaseline() + 10.0 : 6.0;
  // The legend takes about a third of the page, enough for a short file
  // name at a column's width and no more than it needs at a page's.
  const double legend = std::min(std::max(Width() * 0.3, 85.0), 150.0);
  plot_left_ = 2.0 + kAxisFont + 4.0 + std::max(label_width, 10.0) + 4.0;
  plot_right_ = std::max(Width() - legend - 10.0, plot_left_ + 30.0);
  const double n = static_cast<double>(panels_);
  panel_height_ =
      std::max((Height() - top_ - kFoot - kPanelGap * (n - 1.0)) / n, 20.0);
}

double TFigureLayout::PanelTop(std::size_t index) const {
  return top_ + static_cast<double>(index) * (panel_height_ + kPanelGap);
}

std::size_t TFigureLayout::LegendRows() const {
  const double room = Height() - 4.0 - LegendTop();
  return room > 0.0 ? static_cast<std::size_t>(room / kLegendRow) + 1 : 1;
}

std::size_t TFigureLayout::LegendChars() const {
  const double room = Width() - 2.0 - LegendLeft() - kSwatch - 3.0;
  // At least an ellipsis between two characters, even on the narrowest
  // page with the widest tick labels.
  return static_cast<std::size_t>(
      std::max(room / TextWidth(1, kTickFont), 3.0));
}
