// The R package's entry points: the library's MP reader and tidy tables,
// handed to R as data frames. The analyses are the library's own, the very
// code zvx runs, so a data frame holds the doubles zvx writes.
//
// R's API is not thread safe and its errors unwind by longjmp, which would
// skip the destructors of every C++ object on the way: a parsed file would
// leak at each failed call, and the jump itself is undefined behaviour. So
// each entry point works in three steps:
//   1. the arguments are read into C++ values by InR steps;
//   2. the C++ work runs without any call into R (the worker threads never
//      touch R), and checks that every result fits R's values: a text with
//      a NUL byte, which R's strings cannot hold, fails the file with a
//      message naming the file and the text, as any fault of a file does;
//   3. the result is made by one InR step and returned at once.
// An InR step calls R's API under Rcpp::unwindProtect and holds nothing
// with a destructor: an R error in it (memory exhausted, an interrupt)
// becomes a C++ exception that unwinds the C++ frames, and END_RCPP resumes
// it as the R error. C++ exceptions reach R through BEGIN_RCPP/END_RCPP,
// and a file's failure is returned to the R code as a message, which
// signals it as an R condition.

#include <R_ext/Rdynload.h>
#include <Rcpp.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TEnsembleRunner.h"
#include "TError.h"
#include "TMPParser.h"
#include "TNumberFormat.h"
#include "TPatch.h"
#include "TPatches.h"
#include "TRangeTables.h"
#include "TTable.h"

namespace {

// --- R's side: only inside InR -----------------------------------------------

// Runs `step`, which calls R's API and returns an R object, so that an R
// error in it unwinds the caller's C++ frames before it reaches R. `step`
// must create no object with a destructor and throw nothing: a jump out of
// it skips its own frames. The object returned is not protected: store it
// or return it to R before R allocates again.
template <typename Step>
SEXP InR(Step step) {
  return Rcpp::unwindProtect(std::function<SEXP()>(step));
}

// The arguments are made by the package's R code; a value of another shape
// can only come from a direct .Call, and is an R error.
[[noreturn]] void BadArgument(const char* name, const char* requirement) {
  Rf_error("internal error: `%s` must be %s", name, requirement);
}

// A string of R's, read in place: the argument holds it for the whole call.
const char* StringArgument(SEXP x, const char* name) {
  if (TYPEOF(x) != STRSXP || XLENGTH(x) != 1 || STRING_ELT(x, 0) == NA_STRING)
    BadArgument(name, "one string");
  return CHAR(STRING_ELT(x, 0));
}

int IntegerArgument(SEXP x, const char* name) {
  if (TYPEOF(x) != INTSXP || XLENGTH(x) != 1 || INTEGER_ELT(x, 0) == NA_INTEGER)
    BadArgument(name, "one whole number");
  return INTEGER_ELT(x, 0);
}

double DoubleArgument(SEXP x, const char* name) {
  if (TYPEOF(x) != REALSXP || XLENGTH(x) != 1) BadArgument(name, "one number");
  return REAL_ELT(x, 0);
}

bool FlagArgument(SEXP x, const char* name) {
  if (TYPEOF(x) != LGLSXP || XLENGTH(x) != 1 || LOGICAL_ELT(x, 0) == NA_LOGICAL)
    BadArgument(name, "TRUE or FALSE");
  return LOGICAL_ELT(x, 0) != 0;
}

// The element `name` of a named list.
SEXP Element(SEXP list, const char* name) {
  if (TYPEOF(list) != VECSXP) BadArgument("settings", "a named list");
  SEXP names = Rf_getAttrib(list, R_NamesSymbol);
  if (TYPEOF(names) != STRSXP || XLENGTH(names) != XLENGTH(list))
    BadArgument("settings", "a named list");
  for (R_xlen_t i = 0; i < XLENGTH(list); ++i) {
    if (std::strcmp(CHAR(STRING_ELT(names, i)), name) == 0)
      return VECTOR_ELT(list, i);
  }
  BadArgument(name, "among the settings");
}

// CheckText has made sure that R can hold each text (were it not so, the
// error of Rf_mkCharLenCE would still reach R cleanly, through InR).
SEXP NewTexts(const std::vector<std::string>& texts) {
  SEXP out =
      PROTECT(Rf_allocVector(STRSXP, static_cast<R_xlen_t>(texts.size())));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SET_STRING_ELT(
        out, static_cast<R_xlen_t>(i),
        Rf_mkCharLenCE(texts[i].data(), static_cast<int>(texts[i].size()),
                       CE_NATIVE));
  }
  UNPROTECT(1);
  return out;
}

// CheckTable has made sure that each integer fits R's.
template <typename Integer>
SEXP NewIntegers(const std::vector<Integer>& integers) {
  SEXP out = Rf_allocVector(INTSXP, static_cast<R_xlen_t>(integers.size()));
  int* cells = INTEGER(out);
  for (std::size_t i = 0; i < integers.size(); ++i) {
    cells[i] = static_cast<int>(integers[i]);
  }
  return out;
}

// NaN is R's NA, as zvx writes it "NA" and read.csv reads that back as
// NA_real_, a NaN with a payload of its own: identical() tells the two apart.
SEXP NewDoubles(const std::vector<double>& doubles) {
  SEXP out = Rf_allocVector(REALSXP, static_cast<R_xlen_t>(doubles.size()));
  double* cells = REAL(out);
  for (std::size_t i = 0; i < doubles.size(); ++i) {
    cells[i] = std::isnan(doubles[i]) ? NA_REAL : doubles[i];
  }
  return out;
}

SEXP NewFlag(bool flag) { return Rf_ScalarLogical(flag ? TRUE : FALSE); }

// A list of as many empty elements as names, named.
SEXP NewList(std::initializer_list<const char*> names) {
  const R_xlen_t size = static_cast<R_xlen_t>(names.size());
  SEXP out = PROTECT(Rf_allocVector(VECSXP, size));
  SEXP labels = PROTECT(Rf_allocVector(STRSXP, size));
  R_xlen_t i = 0;
  for (const char* name : names) SET_STRING_ELT(labels, i++, Rf_mkChar(name));
  Rf_setAttrib(out, R_NamesSymbol, labels);
  UNPROTECT(2);
  return out;
}

// A list of one text named `name`: a failure's message for the R code.
SEXP NewMessage(const char* name, const std::string& message) {
  SEXP out = PROTECT(NewList({name}));
  SEXP text = PROTECT(Rf_allocVector(STRSXP, 1));
  SET_VECTOR_ELT(out, 0, text);
  SET_STRING_ELT(text, 0,
                 Rf_mkCharLenCE(message.data(),
                                static_cast<int>(message.size()), CE_NATIVE));
  UNPROTECT(2);
  return out;
}

// Makes `list` a data frame of `rows` rows, with compact row names as
// data.frame() and read.csv() store them: identical() compares them too.
void MakeDataFrame(SEXP list, std::size_t rows) {
  SEXP row_names = PROTECT(Rf_allocVector(INTSXP, rows == 0 ? 0 : 2));
  if (rows > 0) {
    INTEGER(row_names)[0] = NA_INTEGER;
    INTEGER(row_names)[1] = -static_cast<int>(rows);
  }
  Rf_setAttrib(list, R_RowNamesSymbol, row_names);
  SEXP type = PROTECT(Rf_mkString("data.frame"));
  Rf_setAttrib(list, R_ClassSymbol, type);
  UNPROTECT(2);
}

// CheckTable has made sure that R can hold every cell.
SEXP NewDataFrame(const TTable& table) {
  const std::vector<TTable::Column>& columns = table.GetColumns();
  const R_xlen_t size = static_cast<R_xlen_t>(columns.size());
  SEXP out = PROTECT(Rf_allocVector(VECSXP, size));
  SEXP names = PROTECT(Rf_allocVector(STRSXP, size));
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const R_xlen_t at = static_cast<R_xlen_t>(c);
    SET_STRING_ELT(names, at, Rf_mkChar(columns[c].name.c_str()));
    switch (columns[c].type) {
      case TTable::Type::kText:
        SET_VECTOR_ELT(out, at, NewTexts(table.GetTexts(c)));
        break;
      case TTable::Type::kInteger:
        SET_VECTOR_ELT(out, at, NewIntegers(table.GetIntegers(c)));
        break;
      case TTable::Type::kDouble:
        SET_VECTOR_ELT(out, at, NewDoubles(table.GetDoubles(c)));
        break;
    }
  }
  Rf_setAttrib(out, R_NamesSymbol, names);
  MakeDataFrame(out, table.GetNumRows());
  UNPROTECT(2);
  return out;
}

// --- C++'s side: no call into R ----------------------------------------------

// The text as messages show a line of a file: quoted, control bytes (NUL
// among them) as \xHH, cut after 60 bytes.
std::string Shown(const std::string& text) {
  constexpr std::size_t kMaxShown = 60;
  static const char kHex[] = "0123456789abcdef";
  std::string shown = "\"";
  for (std::size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 0xf];
    } else {
      shown += static_cast<char>(c);
    }
  }
  if (text.size() > kMaxShown) shown += "...";
  return shown + "\"";
}

// R's strings end at a NUL byte and are at most INT_MAX bytes long; the
// library's texts are bytes. A text R cannot hold fails its file, naming
// the file and the text (`what`, e.g. "patch"), rather than being changed:
// a patch renamed could take the name of another.
void CheckText(const std::string& text, const std::string& what,
               const std::string& file) {
  if (text.find('\0') != std::string::npos) {
    throw TError(file + ": the " + what + " " + Shown(text) +
                 " holds a NUL byte, which R's character strings cannot hold");
  }
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    throw TError(file + ": the " + what + " " + Shown(text) +
                 " is longer than R's character strings can be");
  }
}

// R's integers are 32-bit, with the smallest value taken by NA; years and
// patch counts always fit.
void CheckInteger(int64_t integer) {
  if (integer <= std::numeric_limits<int32_t>::min() ||
      integer > std::numeric_limits<int32_t>::max()) {
    throw TError("an integer of the table does not fit R's integers",
                 TError::Kind::kInternal);
  }
}

// That NewDataFrame can make the table of `file`; throws TError otherwise.
void CheckTable(const TTable& table, const std::string& file) {
  const std::vector<TTable::Column>& columns = table.GetColumns();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].type == TTable::Type::kText) {
      for (const std::string& text : table.GetTexts(c)) {
        CheckText(text, columns[c].name, file);
      }
    } else if (columns[c].type == TTable::Type::kInteger) {
      for (const int64_t integer : table.GetIntegers(c)) CheckInteger(integer);
    }
  }
}

// The R code opens `path`, its `file` with "~" expanded, but the user
// typed `file`: the messages name it so, wherever the library put the path.
std::string AsTyped(std::string message, const std::string& path,
                    const std::string& file) {
  if (path == file || path.empty()) return message;
  for (std::size_t at = message.find(path); at != std::string::npos;
       at = message.find(path, at + file.size())) {
    message.replace(at, path.size(), file);
  }
  return message;
}

// The arguments' texts, read in place by InR and copied here, where a
// failed allocation is a C++ exception.
std::vector<std::string> ReadTexts(SEXP x, const char* name) {
  std::vector<const char*> texts;
  if (TYPEOF(x) == STRSXP) texts.resize(static_cast<std::size_t>(XLENGTH(x)));
  InR([&] {
    if (TYPEOF(x) != STRSXP) BadArgument(name, "a character vector");
    for (std::size_t i = 0; i < texts.size(); ++i) {
      SEXP text = STRING_ELT(x, static_cast<R_xlen_t>(i));
      if (text == NA_STRING) BadArgument(name, "without NA");
      texts[i] = CHAR(text);
    }
    return R_NilValue;
  });
  return std::vector<std::string>(texts.begin(), texts.end());
}

std::string ReadText(SEXP x, const char* name) {
  const char* text = nullptr;
  InR([&] {
    text = StringArgument(x, name);
    return R_NilValue;
  });
  return text;
}

// The settings of the list the R code made; the R code has checked every
// value already, in the ranges zvx accepts.
TTableSettings ReadSettings(SEXP list) {
  struct {
    int start_year, burn_in, clean, window;
    const char* axis;
    const char* smooth;
    double share, resolution;
    bool weighted, y_down, has_resolution;
  } read{};
  InR([&] {
    read.start_year =
        IntegerArgument(Element(list, "start_year"), "start_year");
    read.axis = StringArgument(Element(list, "axis"), "axis");
    read.share = DoubleArgument(Element(list, "share"), "share");
    read.burn_in = IntegerArgument(Element(list, "burn_in"), "burn_in");
    read.clean = IntegerArgument(Element(list, "clean"), "clean");
    read.smooth = StringArgument(Element(list, "smooth"), "smooth");
    read.window = IntegerArgument(Element(list, "window"), "window");
    read.weighted = FlagArgument(Element(list, "weighted"), "weighted");
    read.y_down = FlagArgument(Element(list, "y_down"), "y_down");
    SEXP resolution = Element(list, "resolution");
    read.has_resolution = !Rf_isNull(resolution);
    if (read.has_resolution)
      read.resolution = DoubleArgument(resolution, "resolution");
    return R_NilValue;
  });
  TTableSettings settings;
  settings.run.start_year = read.start_year;
  settings.run.axis = std::strcmp(read.axis, "x") == 0 ? 'X' : 'Y';
  settings.run.share = read.share;
  settings.run.burn_in = read.burn_in;
  settings.run.clean_threshold = read.clean;
  const std::string smooth = read.smooth;
  if (smooth == "sma") {
    settings.run.smoothing = TSmoothing::kMovingAverage;
  } else if (smooth == "exp") {
    settings.run.smoothing = TSmoothing::kExponential;
  } else if (smooth == "median") {
    settings.run.smoothing = TSmoothing::kMedian;
  } else {
    settings.run.smoothing = TSmoothing::kNone;
  }
  settings.run.window = read.window;
  settings.run.weighted = read.weighted;
  settings.y_down = read.y_down;
  settings.has_resolution = read.has_resolution;
  if (read.has_resolution) settings.resolution = read.resolution;
  // Messages name the settings as the R user typed them.
  settings.names.clean_threshold = "clean";
  settings.names.burn_in = "burn_in";
  settings.names.window = "window";
  settings.names.resolution = "the argument `resolution`";
  return settings;
}

// R_CheckUserInterrupt jumps out when the user pressed Ctrl-C; run inside
// R_ToplevelExec, the jump ends there, so the question can be asked without
// skipping the destructors of the run.
void CheckInterrupt(void*) { R_CheckUserInterrupt(); }
bool Interrupted() { return R_ToplevelExec(CheckInterrupt, nullptr) == FALSE; }

// Thrown from the deliver callback to end a run early.
struct TStopRun {};

}  // namespace

// read_mp: the patches, their populations in long form and the resolution;
// or list(error = the message) when the file fails.
extern "C" SEXP zelvatrix_read_mp(SEXP file_sexp, SEXP path_sexp,
                                  SEXP start_year_sexp) {
  BEGIN_RCPP
  const std::string file = ReadText(file_sexp, "file");
  const std::string path = ReadText(path_sexp, "path");
  int start_year = 0;
  InR([&] {
    start_year = IntegerArgument(start_year_sexp, "start_year");
    return R_NilValue;
  });
  std::unique_ptr<TPatches> patches;
  std::vector<const TPatch*> list;
  std::string failure;
  try {
    patches = TMPParser::LoadMP(path, start_year);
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
  const double resolution = patches->GetResolution();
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
    SET_VECTOR_ELT(out, 2, Rf_ScalarReal(resolution));
    UNPROTECT(1);
    return out;
  });
  END_RCPP
}

// One of the tables for `files` (opened as `paths`, their names with "~"
// expanded): list(table = the data frame of the files that succeeded,
// failed = the positions (from 1) of those that failed, failures = their
// messages, interrupted). With `stop_at_first`, the run ends at the first
// failed file in file order. The baseline of "compare" (opened as
// `baseline_path`) is prepared first; its failure is returned as
// list(baseline_failure = the message).
extern "C" SEXP zelvatrix_table(SEXP kind_sexp, SEXP files_sexp,
                                SEXP paths_sexp, SEXP baseline_sexp,
                                SEXP baseline_path_sexp, SEXP settings_sexp,
                                SEXP jobs_sexp, SEXP stop_at_first_sexp) {
  BEGIN_RCPP
  const std::string kind = ReadText(kind_sexp, "kind");
  const std::vector<std::string> files = ReadTexts(files_sexp, "files");
  const std::vector<std::string> paths = ReadTexts(paths_sexp, "paths");
  if (paths.size() != files.size()) {
    throw TError("`paths` must be as long as `files`", TError::Kind::kInternal);
  }
  const TTableSettings settings = ReadSettings(settings_sexp);
  int jobs_given = 0;
  bool stop_at_first = false;
  InR([&] {
    if (!Rf_isNull(jobs_sexp)) jobs_given = IntegerArgument(jobs_sexp, "jobs");
    stop_at_first = FlagArgument(stop_at_first_sexp, "stop_at_first");
    return R_NilValue;
  });
  std::size_t jobs = static_cast<std::size_t>(jobs_given);
  if (jobs_given < 1) {
    const unsigned threads = std::thread::hardware_concurrency();
    jobs = threads > 0 ? threads : 1;
  }

  std::string baseline;
  std::unique_ptr<TPatches> baseline_patches;
  TTable table = TRangeTables::EdgesColumns();
  TRangeTables::Use use = TRangeTables::Use::kEdges;
  if (kind == "members") {
    table = TRangeTables::MembersColumns();
    use = TRangeTables::Use::kSpan;
  } else if (kind == "years") {
    table = TRangeTables::YearsColumns();
    use = TRangeTables::Use::kSpan;
  } else if (kind == "compare") {
    table = TRangeTables::CompareColumns();
    use = TRangeTables::Use::kCompare;
    baseline = ReadText(baseline_sexp, "baseline");
    const std::string baseline_path =
        ReadText(baseline_path_sexp, "baseline_path");
    try {
      baseline_patches = TRangeTables::Prepare(baseline_path, settings, use);
    } catch (const TError& error) {
      const std::string message =
          AsTyped(error.what(), baseline_path, baseline);
      return InR([&] { return NewMessage("baseline_failure", message); });
    }
  }

  // Runs on the worker threads: C++ only.
  const TEnsembleRunner::Work work = [&](std::size_t index) {
    const std::string& file = files[index];
    std::unique_ptr<TPatches> patches;
    try {
      patches = TRangeTables::Prepare(paths[index], settings, use);
    } catch (const TError& error) {
      throw error.WithMessage(AsTyped(error.what(), paths[index], file));
    }
    TTable result = TRangeTables::EdgesColumns();
    if (kind == "members") {
      result = TRangeTables::Members(file, *patches, settings);
    } else if (kind == "years") {
      result = TRangeTables::Years(file, *patches, settings);
    } else if (kind == "compare") {
      result = TRangeTables::Compare(baseline, *baseline_patches, file,
                                     *patches, settings);
    } else {
      result = TRangeTables::Edges(file, *patches, settings);
    }
    CheckTable(result, file);
    return result;
  };
  std::vector<int> failed;
  std::vector<std::string> failures;
  bool interrupted = false;
  try {
    TEnsembleRunner::Run(
        files.size(), jobs, work, [&](std::size_t index, TFileResult& result) {
          if (result.ok) {
            table.Append(result.table);
          } else {
            failed.push_back(static_cast<int>(index) + 1);
            failures.push_back(result.FileMessage(files[index]));
            if (stop_at_first) throw TStopRun();
          }
          if (Interrupted()) {
            interrupted = true;
            throw TStopRun();
          }
        });
  } catch (const TStopRun&) {
    // The failure or the interrupt is reported below.
  }
  return InR([&] {
    SEXP out = PROTECT(NewList({"table", "failed", "failures", "interrupted"}));
    SET_VECTOR_ELT(out, 0, NewDataFrame(table));
    SET_VECTOR_ELT(out, 1, NewIntegers(failed));
    SET_VECTOR_ELT(out, 2, NewTexts(failures));
    SET_VECTOR_ELT(out, 3, NewFlag(interrupted));
    UNPROTECT(1);
    return out;
  });
  END_RCPP
}

// The doubles as zvx writes them: the shortest text that reads back to the
// very same double. Two doubles have the same text only when they have the
// same bits (but for NaN payloads, all "NA"), so the tests compare the
// package's tables with zvx's by this text: read.csv cannot serve, as R's
// number reader is not correctly rounded and reads a few of these texts one
// unit in the last place off.
extern "C" SEXP zelvatrix_shortest(SEXP doubles_sexp) {
  BEGIN_RCPP
  std::vector<double> doubles;
  if (TYPEOF(doubles_sexp) == REALSXP) {
    doubles.resize(static_cast<std::size_t>(XLENGTH(doubles_sexp)));
  }
  InR([&] {
    if (TYPEOF(doubles_sexp) != REALSXP) BadArgument("x", "a double vector");
    for (std::size_t i = 0; i < doubles.size(); ++i) {
      doubles[i] = REAL_ELT(doubles_sexp, static_cast<R_xlen_t>(i));
    }
    return R_NilValue;
  });
  std::vector<std::string> texts;
  texts.reserve(doubles.size());
  for (const double value : doubles) {
    texts.push_back(TNumberFormat::Shortest(value));
  }
  return InR([&] { return NewTexts(texts); });
  END_RCPP
}

namespace {

const R_CallMethodDef kCallMethods[] = {
    {"zelvatrix_read_mp", reinterpret_cast<DL_FUNC>(&zelvatrix_read_mp), 3},
    {"zelvatrix_table", reinterpret_cast<DL_FUNC>(&zelvatrix_table), 8},
    {"zelvatrix_shortest", reinterpret_cast<DL_FUNC>(&zelvatrix_shortest), 1},
    {nullptr, nullptr, 0}};

}  // namespace

extern "C" void R_init_zelvatrix(DllInfo* dll) {
  R_registerRoutines(dll, nullptr, kCallMethods, nullptr, nullptr);
  R_useDynamicSymbols(dll, FALSE);
}
