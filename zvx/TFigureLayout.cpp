#include "TFigureLayout.h"

#include <algorithm>
#include <cmath>

#include "TTextMetrics.h"

namespace {

using M = TTextMetrics;

// Around the page's content.
constexpr double kMargin = 4.0;
// Above each panel: its letter (and above the first, threshold labels).
constexpr double kLetterStrip = TFigureLayout::kLetterFont * M::kLineHeight;
constexpr double kMarkerRow = 9.5;
// Under each panel: its abscissa ticks and their labels.
constexpr double kTickGap = 5.0;
constexpr double kTickRoom =
    kTickGap + TFigureLayout::kTickFont * (M::kAscent + M::kDescent) + 0.5;
// Under the last panel: the abscissa's title.
constexpr double kAbscissaTitle =
    TFigureLayout::kAxisFont * M::kLineHeight + 2.0;
constexpr double kAxisLine = TFigureLayout::kAxisFont * M::kLineHeight;
// Between the legend and what is above it or left of it.
constexpr double kLegendGap = 6.0;
// How far an abscissa label may reach right of the last tick.
constexpr double kRightRoom = 12.0;
// No panel is made lower than this, whatever the page.
constexpr double kMinPanel = 20.0;

}  // namespace

std::vector<std::string> TFigureLayout::WrapTitle(const std::string& title,
                                                  double width, double height) {
  if (title.empty()) return {};
  std::vector<std::string> lines =
      M::Wrap(title, TFigureLayout::kTitleFont, width, true);
  // At most a quarter of the page: the rest of a longer title is shortened
  // into the last line, so that the panels keep their room.
  const std::size_t most = std::max<std::size_t>(
      1, static_cast<std::size_t>(height * 0.25 /
                                  TFigureLayout::TitleLineHeight()));
  if (lines.size() > most) {
    std::string rest;
    for (std::size_t i = most - 1; i < lines.size(); ++i) {
      rest += (i + 1 > most ? " " : "") + lines[i];
    }
    lines.resize(most - 1);
    lines.push_back(M::Fit(rest, TFigureLayout::kTitleFont, width, true));
  }
  return lines;
}

double TFigureLayout::TitleLineHeight() { return kTitleFont * M::kLineHeight; }

TFigureLayout::TFigureLayout(const Content& content)
    : width_mm_(std::min(std::max(content.width_mm, kMinWidthMm), kMaxWidthMm)),
      height_mm_(
          std::min(std::max(content.height_mm, kMinHeightMm), kMaxHeightMm)),
      legend_below_(width_mm_ < kLegendBelowMm),
      axis_titles_(content.axis_titles),
      panels_(std::max<std::size_t>(content.axis_titles.size(), 1)),
      marker_rows_(content.marker_rows),
      legend_({}, "", "", 100.0, 2) {
  const double width = Width();
  const double height = Height();
  const double n = static_cast<double>(panels_);
  const double between = kTickRoom + kLetterStrip;
  const double first_strip = std::max(
      kLetterStrip, static_cast<double>(marker_rows_) * kMarkerRow + 2.0);
  legend_width_ = legend_below_ ? width - 2 * kMargin
                                : std::min(std::max(width * 0.3, 85.0), 150.0);
  // A long title first, then on a low page one line of it, so that the
  // panels and a legend under them keep their room.
  for (bool short_title : {false, true}) {
    title_lines_ = WrapTitle(content.title, width - 2 * kMargin, height);
    if (short_title && title_lines_.size() > 1) {
      title_lines_ = {
          M::Fit(content.title, kTitleFont, width - 2 * kMargin, true)};
    }
    const double title =
        title_lines_.empty()
            ? kMargin
            : kMargin +
                  static_cast<double>(title_lines_.size()) * TitleLineHeight() +
                  2.0;
    top_ = title + first_strip;
    const double frame = height - top_ - between * (n - 1.0) - kTickRoom -
                         kAbscissaTitle - kMargin;
    double legend_height = 0.0;
    if (legend_below_) {
      // At most a third of the page, and what the lowest panels leave;
      // all they leave when the key rows would not be whole otherwise, and
      // on a low page what panels half as low leave, when the key rows
      // would not all be on the page otherwise.
      const double most = frame - n * kMinPanel - kLegendGap;
      const double squeezed = frame - n * kMinPanel / 2.0 - kLegendGap;
      for (double room : {std::min(height * 0.35, most), most, squeezed}) {
        const std::size_t rows =
            static_cast<std::size_t>(std::max(room, 0.0) / TLegendLayout::kRow);
        legend_ = TLegendLayout(content.legend, content.legend_title,
                                content.legend_noun, legend_width_, rows);
        if (legend_.KeysWhole() && legend_.Height() <= std::max(room, 0.0)) {
          break;
        }
      }
      legend_height = kLegendGap + legend_.Height();
    } else {
      legend_top_ = title;
      const std::size_t rows = static_cast<std::size_t>(
          std::max(height - kMargin - legend_top_, 0.0) / TLegendLayout::kRow);
      legend_ = TLegendLayout(content.legend, content.legend_title,
                              content.legend_noun, legend_width_, rows);
    }
    panel_height_ = std::max((frame - legend_height) / n,
                             legend_below_ ? kMinPanel / 2.0 : kMinPanel);
    if (frame - legend_height >= n * kMinPanel) break;
  }
  axis_lines_.clear();
  for (std::size_t i = 0; i < panels_; ++i) {
    const std::string text = i < axis_titles_.size() ? axis_titles_[i] : "";
    axis_lines_.push_back(M::Wrap(text, kAxisFont, panel_height_ - 2.0));
  }
  if (legend_below_) {
    legend_top_ =
        AbscissaTitleBaseline() + kAxisFont * M::kDescent + kLegendGap;
  }
  PlaceWidths(M::Width("0.0", kTickFont));
}

void TFigureLayout::PlaceWidths(double label_width) {
  std::size_t lines = 1;
  for (const auto& title : axis_lines_) lines = std::max(lines, title.size());
  plot_left_ = kMargin + static_cast<double>(lines) * kAxisLine + 3.0 +
               label_width + 3.0;
  right_room_ = kRightRoom;
  if (legend_below_) {
    legend_left_ = kMargin;
    plot_right_ = Width() - kMargin - right_room_;
  } else {
    legend_left_ = Width() - kMargin - legend_width_;
    plot_right_ = legend_left_ - kLegendGap - right_room_;
  }
  plot_right_ = std::max(plot_right_, plot_left_ + 30.0);
}

double TFigureLayout::TitleBaseline() const {
  return kMargin + kTitleFont * M::kAscent;
}

double TFigureLayout::PanelTop(std::size_t index) const {
  return top_ + static_cast<double>(index) *
                    (panel_height_ + kTickRoom + kLetterStrip);
}

std::size_t TFigureLayout::MaxValueTicks() const {
  const double label = kTickFont * (M::kAscent + M::kDescent) + 1.5;
  return static_cast<std::size_t>(panel_height_ / label) + 1;
}

double TFigureLayout::LetterBaseline(std::size_t index) const {
  return PanelTop(index) - 2.5;
}

double TFigureLayout::MarkerBaseline(std::size_t row) const {
  return PanelTop(0) - 2.5 - static_cast<double>(row) * kMarkerRow;
}

double TFigureLayout::AxisTitleX(std::size_t line) {
  return kMargin + kAxisFont * M::kAscent +
         static_cast<double>(line) * kAxisLine;
}

double TFigureLayout::TickBaseline(double bottom) {
  return bottom + kTickGap + kTickFont * M::kAscent;
}

double TFigureLayout::AbscissaTitleBaseline() const {
  return PanelTop(panels_ - 1) + panel_height_ + kTickRoom +
         kAxisFont * M::kAscent + 1.0;
}
