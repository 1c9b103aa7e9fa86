#ifndef ZELVATRIX_R_OBJECTS_H_
#define ZELVATRIX_R_OBJECTS_H_

// The R objects of the package's entry points: the arguments read from R and
// the results made for it, so that no R error unwinds through C++ frames.
//
// R signals an error (memory exhausted, an interrupt, a bad argument) by a
// longjmp, which skips the destructors of every C++ object on its way: a
// parsed file would leak at each failed call, and the jump itself is
// undefined behaviour. So every call into R's API runs inside InR, and
// holds nothing with a destructor there; what R cannot hold (a text with a
// NUL byte) is found before, in C++, by the Check functions, which throw.
//
// Every function but InR and the Check functions must be called inside an
// InR step; none of them throws a C++ exception. R's API is not thread
// safe: call them on R's thread only. The Check functions are plain C++ and
// may run on any thread.

#include <Rcpp.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "TTable.h"

namespace r_objects {

// Runs `step`, which calls R's API and returns an R object, so that an R
// error in it becomes Rcpp's LongjumpException: the exception unwinds the
// caller's C++ frames, and END_RCPP resumes the R error once they are gone.
// `step` must create no object with a destructor and throw nothing, as a
// jump out of it skips its own frames. The object returned is not
// protected: store it or return it to R before R allocates again. Throws
// std::bad_alloc when the step cannot be wrapped.
template <typename Step>
SEXP InR(Step step) {
  return Rcpp::unwindProtect(std::function<SEXP()>(step));
}

// The arguments are made by the package's R code; a value of another
// shape can only come from a direct .Call. Each reader raises an R error
// naming the argument `name` when `x` is not of its shape.

// One string, not NA; the pointer stays valid as long as `x` lives.
const char* StringArgument(SEXP x, const char* name);
// One integer, not NA.
int IntegerArgument(SEXP x, const char* name);
// One double.
double DoubleArgument(SEXP x, const char* name);
// TRUE or FALSE.
bool FlagArgument(SEXP x, const char* name);
// The element `name` of the named list `list`; an R error when there is
// none.
SEXP Element(SEXP list, const char* name);
// Raises the R error that the argument `name` must be `requirement`.
[[noreturn]] void BadArgument(const char* name, const char* requirement);

// The makers return an unprotected object (see InR).

// A character vector of the texts, in the native encoding; CheckText must
// have passed each (were it not so, R's error would still reach R cleanly).
SEXP NewTexts(const std::vector<std::string>& texts);
// An integer vector; CheckInteger must have passed each value.
template <typename Integer>
SEXP NewIntegers(const std::vector<Integer>& integers) {
  SEXP out = Rf_allocVector(INTSXP, static_cast<R_xlen_t>(integers.size()));
  int* cells = INTEGER(out);
  for (std::size_t i = 0; i < integers.size(); ++i) {
    cells[i] = static_cast<int>(integers[i]);
  }
  return out;
}
// A double vector, every NaN as R's NA_real_.
SEXP NewDoubles(const std::vector<double>& doubles);
// TRUE or FALSE.
SEXP NewFlag(bool flag);
// A list of as many NULL elements as names, named.
SEXP NewList(std::initializer_list<const char*> names);
// list(name = message), the form in which a failure goes to the R code.
SEXP NewMessage(const char* name, const std::string& message);
// Makes the list `list` (protected by the caller) a data frame of `rows`
// rows, with compact row names, as data.frame() and read.csv() make them.
void MakeDataFrame(SEXP list, std::size_t rows);
// The table as a data frame: text, integer and double columns; CheckTable
// must have passed the table.
SEXP NewDataFrame(const TTable& table);

// R's strings end at a NUL byte and are at most INT_MAX bytes long. Throws
// TError (kind kInput) when R cannot hold `text`, with the message "FILE:
// the WHAT "TEXT" holds a NUL byte, ...", the text quoted with its control
// bytes as \xHH.
void CheckText(const std::string& text, const std::string& what,
               const std::string& file);
// R's integers are 32-bit, with the smallest value taken by NA. Throws
// TError (kind kInternal) when `integer` does not fit.
void CheckInteger(int64_t integer);
// That NewDataFrame can make `table`, the table of `file`: CheckText on
// each text (`what` is the column's name), CheckInteger on each integer.
void CheckTable(const TTable& table, const std::string& file);

// `message` with every `path` in it (a file opened with "~" expanded)
// replaced by `file`, as the user typed it. Plain C++.
std::string AsTyped(std::string message, const std::string& path,
                    const std::string& file);
// The texts of the character vector `x`, copied into C++; an R error naming
// `name` when `x` is not one or holds NA. Calls InR itself: call it
// outside an InR step. Throws std::bad_alloc.
std::vector<std::string> ReadTexts(SEXP x, const char* name);
// The one text of `x`, as StringArgument reads it, copied into C++; calls
// InR itself, as ReadTexts does.
std::string ReadText(SEXP x, const char* name);

}  // namespace r_objects

#endif  // ZELVATRIX_R_OBJECTS_H_
