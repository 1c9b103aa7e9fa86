// The R package's entry points on a study's design: its table read by
// zvx's own reader, and the partners of a paired compare. They work in the
// three steps of zelvatrix_glue.cpp: the arguments read by InR steps, the
// C++ work without any call into R, the result made by one InR step.

#include "zelvatrix_design_glue.h"

#include <Rcpp.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "TBaselinePairs.h"
#include "TDesign.h"
#include "TError.h"
#include "zelvatrix_r_objects.h"

using r_objects::AsTyped;
using r_objects::BadArgument;
using r_objects::CheckText;
using r_objects::InR;
using r_objects::NewDoubles;
using r_objects::NewIntegers;
using r_objects::NewList;
using r_objects::NewMessage;
using r_objects::NewTexts;
using r_objects::ReadText;
using r_objects::ReadTexts;

namespace {

// That R can hold every text of `design`: a NUL byte in a cell is a
// refused table, named as typed.
void CheckDesignTexts(const TDesign& design, const std::string& name) {
  for (const std::string& factor : design.Factors()) {
    CheckText(factor, "column", name);
  }
  for (const std::string& file : design.Files()) {
    CheckText(file, "file", name);
    for (const std::string& value : design.ValuesOf(file)) {
      CheckText(value, "value", name);
    }
  }
}

}  // namespace

std::vector<TFileSettings> ReadFileSettings(SEXP start_years_sexp,
                                            SEXP resolutions_sexp,
                                            std::size_t files) {
  std::vector<TFileSettings> settings;
  std::vector<int> start_years;
  std::vector<double> resolutions;
  InR([&] {
    if (Rf_isNull(start_years_sexp) && Rf_isNull(resolutions_sexp)) {
      return R_NilValue;
    }
    if (TYPEOF(start_years_sexp) != INTSXP ||
        XLENGTH(start_years_sexp) != static_cast<R_xlen_t>(files) ||
        TYPEOF(resolutions_sexp) != REALSXP ||
        XLENGTH(resolutions_sexp) != static_cast<R_xlen_t>(files)) {
      BadArgument("file settings", "one start year and resolution per file");
    }
    return R_NilValue;
  });
  if (Rf_isNull(start_years_sexp)) return settings;
  // Copied on R's thread: the workers read the C++ copies only.
  start_years.resize(files);
  resolutions.resize(files);
  InR([&] {
    for (std::size_t i = 0; i < files; ++i) {
      start_years[i] = INTEGER_ELT(start_years_sexp, static_cast<R_xlen_t>(i));
      resolutions[i] = REAL_ELT(resolutions_sexp, static_cast<R_xlen_t>(i));
    }
    return R_NilValue;
  });
  settings.resize(files);
  for (std::size_t i = 0; i < files; ++i) {
    settings[i].has_start_year = start_years[i] != NA_INTEGER;
    if (settings[i].has_start_year) settings[i].start_year = start_years[i];
    settings[i].has_resolution = !std::isnan(resolutions[i]);
    if (settings[i].has_resolution) settings[i].resolution = resolutions[i];
  }
  return settings;
}

// The design table `design` (opened as `path`, its name with "~"
// expanded), read by zvx's own reader with zvx's rules: list(factors =
// the factor columns' names, files = the files in row order, each as it is
// opened, relative names taken from the table's folder as typed, values =
// one character vector per factor, reserved = the reserved columns the
// table has, start_year and resolution = per file its cell, NA when empty
// or absent), or list(error = the message) when
// the table is refused. Messages name the table as typed.
extern "C" SEXP zelvatrix_design(SEXP design_sexp, SEXP path_sexp) {
  BEGIN_RCPP
  const std::string design_name = ReadText(design_sexp, "design");
  const std::string path = ReadText(path_sexp, "path");
  TDesign design;
  try {
    design = TDesign::Load(path);
  } catch (const TError& error) {
    // zvx names its option; here the argument names the table.
    std::string message = AsTyped(error.what(), path, design_name);
    const std::string option = "--design ";
    if (message.compare(0, option.size(), option) == 0) {
      message.replace(0, option.size(), "design table ");
    }
    return InR([&] { return NewMessage("error", message); });
  }
  // The reader joins the folder of `path` to a relative name; the R user
  // typed the folder of `design`, which differs when "~" was expanded.
  const std::size_t path_slash = path.rfind('/');
  const std::size_t name_slash = design_name.rfind('/');
  const std::string path_folder =
      path_slash == std::string::npos ? "" : path.substr(0, path_slash + 1);
  const std::string name_folder = name_slash == std::string::npos
                                      ? ""
                                      : design_name.substr(0, name_slash + 1);
  std::vector<std::string> files;
  std::vector<std::vector<std::string>> values(design.Factors().size());
  // The reserved columns, NA where a cell is empty (the argument's value).
  std::vector<int> start_years;
  std::vector<double> resolutions;
  std::string failure;
  try {
    CheckDesignTexts(design, design_name);
  } catch (const TError& error) {
    failure = error.what();
  }
  if (!failure.empty()) {
    return InR([&] { return NewMessage("error", failure); });
  }
  for (const std::string& file : design.Files()) {
    std::string typed = file;
    if (path_folder != name_folder &&
        file.compare(0, path_folder.size(), path_folder) == 0) {
      typed = name_folder + file.substr(path_folder.size());
    }
    files.push_back(typed);
    const std::vector<std::string>& row = design.ValuesOf(file);
    for (std::size_t f = 0; f < row.size(); ++f) values[f].push_back(row[f]);
    const TFileSettings& own = design.SettingsOf(file);
    start_years.push_back(own.has_start_year ? own.start_year : NA_INTEGER);
    resolutions.push_back(own.has_resolution ? own.resolution : std::nan(""));
  }
  return InR([&] {
    SEXP out = PROTECT(NewList({"factors", "files", "values", "reserved",
                                "start_year", "resolution"}));
    SET_VECTOR_ELT(out, 0, NewTexts(design.Factors()));
    SET_VECTOR_ELT(out, 1, NewTexts(files));
    SET_VECTOR_ELT(out, 3, NewTexts(design.SettingColumns()));
    SET_VECTOR_ELT(out, 4, NewIntegers(start_years));
    SET_VECTOR_ELT(out, 5, NewDoubles(resolutions));
    SEXP columns = Rf_allocVector(VECSXP, static_cast<R_xlen_t>(values.size()));
    SET_VECTOR_ELT(out, 2, columns);
    for (std::size_t f = 0; f < values.size(); ++f) {
      SET_VECTOR_ELT(columns, static_cast<R_xlen_t>(f), NewTexts(values[f]));
    }
    UNPROTECT(1);
    return out;
  });
  END_RCPP
}

// The partners of a paired compare (TBaselinePairs): the design's factor
// names `factors` and their values `values` (one character vector per
// factor, one value per file), the baseline column and value, and the
// pairing columns `pair_by` (NULL: every factor but the baseline column).
// Returns list(partner = per file the position (from 1) of its partner,
// 0 for a baseline file and NA for one without one partner, refusal = per
// file the message of its failure, "" for none), or list(error = the
// message naming `baseline` or `pair_by` as given, without the design).
extern "C" SEXP zelvatrix_pairs(SEXP factors_sexp, SEXP values_sexp,
                                SEXP column_sexp, SEXP value_sexp,
                                SEXP pair_by_sexp, SEXP files_sexp) {
  BEGIN_RCPP
  const std::vector<std::string> factors = ReadTexts(factors_sexp, "factors");
  const std::vector<std::string> files = ReadTexts(files_sexp, "files");
  const std::string column = ReadText(column_sexp, "column");
  const std::string value = ReadText(value_sexp, "value");
  bool default_pairs = false;
  InR([&] {
    default_pairs = Rf_isNull(pair_by_sexp);
    if (TYPEOF(values_sexp) != VECSXP ||
        XLENGTH(values_sexp) != static_cast<R_xlen_t>(factors.size())) {
      BadArgument("values", "a list of one vector per factor");
    }
    return R_NilValue;
  });
  const std::vector<std::string> pair_by =
      default_pairs ? TBaselinePairs::DefaultPairBy(factors, column)
                    : ReadTexts(pair_by_sexp, "pair_by");
  std::vector<std::vector<std::string>> rows(files.size());
  for (std::size_t f = 0; f < factors.size(); ++f) {
    SEXP values = R_NilValue;
    InR([&] {
      values = VECTOR_ELT(values_sexp, static_cast<R_xlen_t>(f));
      return R_NilValue;
    });
    const std::vector<std::string> column_values = ReadTexts(values, "values");
    if (column_values.size() != files.size()) {
      throw TError("internal error: a factor's values are not one per file",
                   TError::Kind::kInternal);
    }
    for (std::size_t r = 0; r < files.size(); ++r) {
      rows[r].push_back(column_values[r]);
    }
  }
  std::string failure;
  std::vector<TBaselinePairs::Pairing> pairings;
  try {
    TBaselinePairs::CheckPairBy(factors, column, pair_by);
  } catch (const TError& error) {
    failure = "pair_by:" + std::string(error.what());
  }
  if (failure.empty()) {
    try {
      pairings = TBaselinePairs::Pair(factors, rows, column, value, pair_by);
    } catch (const TError& error) {
      if (error.GetKind() != TError::Kind::kUsage) throw;
      failure = "baseline:" + std::string(error.what());
    }
  }
  if (!failure.empty()) {
    return InR([&] { return NewMessage("error", failure); });
  }
  using Kind = TBaselinePairs::Pairing::Kind;
  // The refusals as zvx words them, naming the run by its factors.
  const std::string wanted = column + "=" + value;
  std::vector<int> partner(files.size(), 0);
  std::vector<std::string> refusals(files.size());
  for (std::size_t r = 0; r < files.size(); ++r) {
    const TBaselinePairs::Pairing& pairing = pairings[r];
    const std::string self =
        files[r] + ": " + TBaselinePairs::Describe(factors, rows[r], factors);
    const std::string partner_values =
        wanted + (pair_by.empty() ? ""
                                  : ", " + TBaselinePairs::Describe(
                                               factors, rows[r], pair_by));
    if (pairing.kind == Kind::kPaired) {
      partner[r] = static_cast<int>(pairing.partners.front()) + 1;
    } else if (pairing.kind == Kind::kNoPartner) {
      partner[r] = NA_INTEGER;
      refusals[r] = self + ": no baseline, no file has " + partner_values;
    } else if (pairing.kind == Kind::kSeveralPartners) {
      partner[r] = NA_INTEGER;
      std::string names;
      for (const std::size_t other : pairing.partners) {
        names += (names.empty() ? "'" : ", '") + files[other] + "'";
      }
      refusals[r] = self + ": " + std::to_string(pairing.partners.size()) +
                    " baselines have " + partner_values + " (" + names +
                    "); name the columns that tell them apart with `pair_by`";
    }
  }
  return InR([&] {
    SEXP out = PROTECT(NewList({"partner", "refusal"}));
    SET_VECTOR_ELT(out, 0, NewIntegers(partner));
    SET_VECTOR_ELT(out, 1, NewTexts(refusals));
    UNPROTECT(1);
    return out;
  });
  END_RCPP
}
