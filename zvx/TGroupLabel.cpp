#include "TGroupLabel.h"

#include <algorithm>
#include <numeric>

#include "TTextMetrics.h"

namespace {

const char* const kSeparator = ", ";

}  // namespace

std::string TGroupLabel::Name(const std::vector<std::string>& values) {
  std::string name;
  for (std::size_t i = 0; i < values.size(); ++i) {
    name += (i > 0 ? kSeparator : "") + values[i];
  }
  return name;
}

std::vector<std::string> TGroupLabel::Lines(
    const std::vector<std::string>& values, double size, double width,
    std::size_t max_lines) {
  const std::string name = Name(values);
  if (TTextMetrics::Width(name, size) <= width) return {name};
  const std::vector<std::string> wrapped =
      TTextMetrics::Wrap(name, size, width);
  if (wrapped.size() <= std::max<std::size_t>(max_lines, 1)) return wrapped;
  if (values.size() < 2) return {TTextMetrics::Fit(name, size, width)};
  // A line per value when there are lines enough: each value keeps its own
  // line, shortened only when it alone is too wide.
  if (values.size() <= max_lines) {
    std::vector<std::string> lines;
    const double comma = TTextMetrics::Width(",", size);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const bool last = i + 1 == values.size();
      lines.push_back(
          TTextMetrics::Fit(values[i], size, last ? width : width - comma) +
          (last ? "" : ","));
    }
    return lines;
  }
  // One line: the separators whole, the rest shared among the values, the
  // narrowest first so that what a short value leaves goes to the longer.
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> widths;
  for (const std::string& value : values) {
    widths.push_back(TTextMetrics::Width(value, size));
  }
  std::stable_sort(order.begin(), order.end(),
                   [&widths](std::size_t a, std::size_t b) {
                     return widths[a] < widths[b];
                   });
  double left = width - static_cast<double>(values.size() - 1) *
                            TTextMetrics::Width(kSeparator, size);
  std::vector<std::string> shortened(values.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    const double share =
        std::max(left, 0.0) / static_cast<double>(order.size() - k);
    shortened[i] = TTextMetrics::Fit(values[i], size, share);
    left -= TTextMetrics::Width(shortened[i], size);
  }
  return {Name(shortened)};
}
