#ifndef ZELVATRIX_ZVX_TSVGSERIES_H_
#define ZELVATRIX_ZVX_TSVGSERIES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TSvgPlot.h"

// The lines and bands of one panel as SVG elements, on the panel's scales:
// each run of entries with values one polyline (a lone entry a dot) or one
// polygon, carrying the years (or abundances) and values it draws. A
// series writer is a value; const operations are safe to call from several
// threads at once when its scales are.
class TSvgSeries {
 public:
  // Where a value stands on the page, in pt.
  using Scale = std::function<double(double)>;

  // Lines and bands over years, or with `quantity` over their `at`, placed
  // by `x` (the abscissa) and `y` (the panel's values).
  TSvgSeries(bool quantity, Scale x, Scale y);

  // The <g> of a line, and of a band; every coordinate finite where the
  // scales give finite numbers for finite values.
  std::string Line(const TSvgLine& line) const;
  std::string Band(const TSvgBand& band) const;
  // The stroke attributes of a line of `colour`, `width` pt, `dash` (a
  // stroke-dasharray; solid when empty) and `opacity`.
  static std::string Stroke(const std::string& colour, double width,
                            const std::string& dash, double opacity);

 private:
  double X(double at) const { return x_(at); }
  double Y(double value) const { return y_(value); }
  // Where entry i of a line or band stands on the abscissa.
  double Abscissa(const std::vector<int64_t>& years,
                  const std::vector<double>& at, std::size_t i) const {
    return quantity_ ? at[i] : static_cast<double>(years[i]);
  }
  std::size_t Count(const std::vector<int64_t>& years,
                    const std::vector<double>& at) const {
    return quantity_ ? at.size() : years.size();
  }
  // Whether entry i may be drawn: a quantity abscissa may be a gap.
  bool Placed(const std::vector<double>& at, std::size_t i) const;
  // The data-years or data-at attribute of entries begin to end.
  std::string Place(const std::vector<int64_t>& years,
                    const std::vector<double>& at, std::size_t begin,
                    std::size_t end) const;

  bool quantity_;
  Scale x_;
  Scale y_;
};

#endif  // ZELVATRIX_ZVX_TSVGSERIES_H_
