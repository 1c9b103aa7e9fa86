#include "zelvatrix_r_objects.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "TError.h"

namespace {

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

}  // namespace

namespace r_objects {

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

}  // namespace r_objects
