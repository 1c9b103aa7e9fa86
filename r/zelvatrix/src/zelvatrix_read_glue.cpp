// The R package's entry point that reads one MP file into R: its patches,
// their populations and its resolution. It works in the three steps of
// zelvatrix_glue.cpp: the arguments read by InR steps, the C++ work
// without any call into R, the result made by one InR step.

#include <Rcpp.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TError.h"
#include "TMPParser.h"
#include "TPatch.h"
#include "TPatches.h"
#include "zelvatrix_r_objects.h"

using r_objects::AsTyped;
using r_objects::CheckText;
using r_objects::DoubleArgument;
using r_objects::InR;
using r_objects::IntegerArgument;
using r_objects::MakeDataFrame;
using r_objects::NewDoubles;
using r_objects::NewIntegers;
using r_objects::NewList;
using r_objects::NewMessage;
using r_objects::NewTexts;
using r_objects::ReadText;

// read_mp: the patches, their populations in long form and the resolution
// (the one given; else the file's, NA when it has no resolution line); or
// list(error = the message) when the file fails. The file is read as the
// analyses read it: a negative population fails it, and a resolution given
// leaves its resolution line unread.
extern "C" SEXP zelvatrix_read_mp(SEXP file_sexp, SEXP path_sexp,
                                  SEXP start_year_sexp, SEXP resolution_sexp) {
  BEGIN_RCPP
  const std::string file = ReadText(file_sexp, "file");
  const std::string path = ReadText(path_sexp, "path");
  int start_year = 0;
  const bool has_resolution = !Rf_isNull(resolution_sexp);
  double resolution_given = 0.0;
  InR([&] {
    start_year = IntegerArgument(start_year_sexp, "start_year");
    if (has_resolution) {
      resolution_given = DoubleArgument(resolution_sexp, "resolution");
    }
    return R_NilValue;
  });
  TMPReadRules rules;
  rules.read_resolution = !has_resolution;
  rules.refuse_negative = true;
  rules.resolution_option = "the argument `resolution`";
  std::unique_ptr<TPatches> patches;
  std::vector<const TPatch*> list;
  std::string failure;
  try {
    patches = TMPParser::LoadMP(path, start_year, rules);
    if (has_resolution) {
      patches->SetResolution(resolution_given);
      patches->SetResolutionKnown(true);
    }
  } catch (const TError& error) {
    failure = AsTyped(error.what(), path, file);
  }
  if (patches) {
    list = patches->GetPatchList();
    try {
      for (const TPatch* patch : list) {
        CheckText(patch->GetName(), "patch", file);
      }
    } catch (const TError& error) {
      failure = error.what();
    }
  }
  if (!failure.empty()) {
    return InR([&] { return NewMessage("error", failure); });
  }
  std::vector<std::string> names;
  std::vector<double> xs;
  std::vector<double> ys;
  // The population rows name their patch by its position in `names`.
  std::vector<std::size_t> row_patches;
  std::vector<int32_t> years;
  std::vector<double> populations;
  for (std::size_t p = 0; p < list.size(); ++p) {
    const TPatch& patch = *list[p];
    names.push_back(patch.GetName());
    xs.push_back(patch.GetX());
    ys.push_back(patch.GetY());
    const std::vector<int32_t> patch_years = patch.GetYearList();
    const std::vector<double>& values = patch.GetPopulations();
    for (std::size_t k = 0; k < patch_years.size(); ++k) {
      row_patches.push_back(p);
      years.push_back(patch_years[k]);
      populations.push_back(values[k]);
    }
  }
  // A file without a resolution line has none: NA, not the 1 that the
  // report assumes, so that no map unit passes for a kilometre.
  const std::vector<double> resolution = {
      patches->IsResolutionKnown() ? patches->GetResolution()
                                   : std::numeric_limits<double>::quiet_NaN()};
  return InR([&] {
    SEXP out = PROTECT(NewList({"patches", "populations", "resolution"}));
    SEXP patch_frame = NewList({"patch", "x", "y"});
    SET_VECTOR_ELT(out, 0, patch_frame);
    SEXP patch_names = NewTexts(names);
    SET_VECTOR_ELT(patch_frame, 0, patch_names);
    SET_VECTOR_ELT(patch_frame, 1, NewDoubles(xs));
    SET_VECTOR_ELT(patch_frame, 2, NewDoubles(ys));
    MakeDataFrame(patch_frame, names.size());
    SEXP population_frame = NewList({"patch", "year", "population"});
    SET_VECTOR_ELT(out, 1, population_frame);
    SEXP row_names =
        Rf_allocVector(STRSXP, static_cast<R_xlen_t>(row_patches.size()));
    SET_VECTOR_ELT(population_frame, 0, row_names);
    for (std::size_t r = 0; r < row_patches.size(); ++r) {
      SET_STRING_ELT(
          row_names, static_cast<R_xlen_t>(r),
          STRING_ELT(patch_names, static_cast<R_xlen_t>(row_patches[r])));
    }
    SET_VECTOR_ELT(population_frame, 1, NewIntegers(years));
    SET_VECTOR_ELT(population_frame, 2, NewDoubles(populations));
    MakeDataFrame(population_frame, populations.size());
    SET_VECTOR_ELT(out, 2, NewDoubles(resolution));
    UNPROTECT(1);
    return out;
  });
  END_RCPP
}
