// The arguments of the package's table entry point (zelvatrix_table, in
// zelvatrix_glue.cpp) read from the lists the R code made: the analysis
// settings, the placement of a GIS layer, and the summary asked for. The R
// code has checked every value already, in the ranges zvx accepts; a value
// of the wrong R type is an error naming the argument.
#ifndef ZELVATRIX_R_TABLE_ARGUMENTS_H_
#define ZELVATRIX_R_TABLE_ARGUMENTS_H_

#include <Rcpp.h>

#include <cstddef>
#include <string>
#include <vector>

#include "TRangeLayers.h"
#include "TRangeTables.h"
#include "TTable.h"

namespace table_arguments {

// The analysis settings of R's `settings` list.
TTableSettings ReadSettings(SEXP list);

// Whether `kind` is a GIS layer, "layer_NAME": the layer NAME of
// TRangeLayers (or the table populations that goes with the patches), its
// geometry as a column of well-known text.
bool IsLayer(const std::string& kind);

// The layer of `kind` among `layers`; an internal error when none is.
const TLayer& LayerOf(const std::string& kind,
                      const std::vector<TLayer>& layers);

// The layer settings of kind `kind` with the placement of `list` (R's
// settings$layer: projected, origin_x, origin_y, units_per_km, years), or
// the defaults when `list` is NULL.
TLayerSettings ReadLayerSettings(const std::string& kind, SEXP list);

// The empty table of `kind` (see zelvatrix_table), its columns typed.
TTable ColumnsOf(const std::string& kind);

// The summary the R code asked for of a table (see zelvatrix_table).
struct TSummaryRequest {
  bool wanted = false;
  std::vector<std::string> factors;
  // Per file, its value of each factor.
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> by;
  bool complete_years = false;
  std::string source;
  std::string measure;
  // The partition's model and whether it is made per year.
  bool interactions = false;
  bool over_years = false;
};

// The summary request of R's `summary` list (NULL: none wanted), whose
// factor values hold one value per file of the `files` read.
TSummaryRequest ReadSummary(SEXP list, std::size_t files);

}  // namespace table_arguments

#endif  // ZELVATRIX_R_TABLE_ARGUMENTS_H_
