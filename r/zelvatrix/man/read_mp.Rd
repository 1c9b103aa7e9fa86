\name{read_mp}
\alias{read_mp}
\title{Read an MP file of the population model}
\description{
Reads the patches (name and map coordinates), the map resolution and the mean
population of every patch in every simulated year of an MP file, with the
reader that the package's analyses and the \command{zvx} program use.
}
\usage{
read_mp(file, start_year = 1, resolution = NULL)
}
\arguments{
  \item{file}{the MP file's name (a string or a factor); a leading
    \code{~} is the home folder, as
    for R's own readers (see \code{\link{path.expand}}).}
  \item{start_year}{the calendar year of the first simulated year, a whole
    number from 1 to 99999999.}
  \item{resolution}{kilometres per map unit, a number above 0, instead of
    the file's; \code{NULL} (the default) for the file's. When it is given
    the file's resolution line is not read at all, so a file whose first
    line with \dQuote{km} is no resolution line (a title
    \dQuote{Skinks of Parkmore reserve}) reads.}
}
\value{
A list of
\item{patches}{a data frame of \code{patch} (character), \code{x} and
  \code{y} (double, map units), one row per patch, in the byte order of the
  patch names.}
\item{populations}{a data frame of \code{patch} (character), \code{year}
  (integer) and \code{population} (double), one row per patch and year: the
  patches in the order of \code{patches}, each patch's years ascending.}
\item{resolution}{kilometres per map unit: \code{resolution} when given,
  else as the file states; \code{NA} when it has no resolution line (the
  real files of the population model often have none): the map units are
  then of unknown size.}
}
\section{Errors}{
A file that cannot be read or is malformed is an error of class
\code{zelvatrix_file_error} whose message starts with the file's name (and
gives the line at fault); its \code{file} field holds the name as given.
The reader refuses, besides a malformed line, what would otherwise give a
wrong figure without a word: two patch lines naming the same patch
(\dQuote{lines 12 and 13 both name the patch "A"; patch names must
differ}), a patch line whose name, x or y field is empty (\code{A,0,,77}
has no y; it is not read as A at (0, 77)), a first line containing
\dQuote{km} that gives no positive finite number of kilometres per map unit
(\dQuote{item 3 km} gives 0; give \code{resolution} if that line is no
resolution line), and a negative population, each naming the line.
A patch name that holds a NUL byte, which an MP file may hold but R's
character strings cannot, is such an error too, naming the patch with the
byte shown as \code{\\x00}: the name is not changed, as a changed name
could be another patch's.
}
\examples{
skink <- system.file("extdata", "heath_skink.mp", package = "zelvatrix")
mp <- read_mp(skink, start_year = 2030)
mp$resolution
head(mp$patches)
head(mp$populations)
}
