#ifndef ZELVATRIX_R_DESIGN_GLUE_H_
#define ZELVATRIX_R_DESIGN_GLUE_H_

// What the table entry point (zelvatrix_glue.cpp) takes from the design
// glue: the start year and resolution each file's design row gives it.

#include <Rcpp.h>

#include <cstddef>
#include <vector>

#include "TDesign.h"

// Per file, the start year (an integer vector, NA for the argument's) and
// the resolution (a double vector, NA for the argument's) that the R code
// took from the design, as TFileSettings; empty when both are NULL (no
// design). An R error when they are not of `files` values each. Calls InR
// itself: call it outside an InR step, on R's thread.
std::vector<TFileSettings> ReadFileSettings(SEXP start_years_sexp,
                                            SEXP resolutions_sexp,
                                            std::size_t files);

#endif  // ZELVATRIX_R_DESIGN_GLUE_H_
