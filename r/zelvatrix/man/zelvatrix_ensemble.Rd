\name{zelvatrix_ensemble}
\alias{zelvatrix_ensemble}
\title{Summaries across the files of an ensemble, per group}
\description{
With \code{ensemble = TRUE}, \code{\link{range_edges}},
\code{\link{year_measures}}, \code{\link{shift_rates}} and
\code{\link{viability}} (tables \code{"summary"} and \code{"curves"})
and \code{\link{redlist}} (table \code{"summary"}: the shares of the
categories, see there) return, instead of one table per file, how the values spread across the
files: the tables of \command{zvx edges}, \command{years}, \command{rates}
and \command{risk} with \option{--ensemble}, \option{--group-by} and
\option{--complete-years}, made by the same library to the bit.
}
\section{The spread}{
For each series (an edge, the occupied area, a rate, a risk figure) and
year, or abundance for the risk curves: \code{n}, the number of files with
a value (an integer); \code{median}; \code{lower} and \code{upper}, the
2.5 \% and 97.5 \% quantiles, between which the middle 95 \% of the files
lie. The quantiles are those of R's \code{quantile(type = 7)} to the last
bit. A file without a value in a year (an edge lost, a file that ended) is
left out of that year; \code{median}, \code{lower} and \code{upper} are
\code{NA} when no file has one.
}
\section{Columns}{
\code{range_edges}: \code{year, edge, n, median, lower, upper}: the edge
centroid's ordinate (y, or x with \code{axis = "x"}) in map units, as the
file gives it (larger y is north unless \code{y_down = TRUE}); with
smoothing, the reference position minus the smoothed shift.

\code{year_measures}: \code{year, measure, n, median, lower, upper}, one
row per year and measure, the measures \code{total}, \code{occupied},
\code{effective_patches}, \code{area_km2}, \code{aoo_km2} (on cells of
\code{aoo_cell}) and \code{eoo_km2} in that order within a year; the km²
measures have no value (\code{n} 0, \code{NA}) where the resolution is
unknown. The rows whose \code{measure} is \code{"area_km2"} are the former
table of the occupied area alone.

\code{shift_rates}: \code{edge, measure, n, median, lower, upper}, one row
per series (\code{north}, \code{south}, \code{centre}) and measure:
\code{slope} (map units per year), \code{slope_km_decade},
\code{theil_sen_km_decade} (km per decade) and \code{displacement_km}
(km), positive towards the north (or east).

\code{viability}, \code{"summary"}: \code{measure, n, median, lower,
upper}, one row per column of the per-file summary; \code{"curves"}:
\code{curve, abundance, n, median, lower, upper}, each file's risk curve
(a probability) taken on a common grid of 101 abundances from 0 to the
curve's largest abundance in any file.
}
\section{Groups}{
\code{group_by}: the names of factor columns of the \code{design} (see
\link{zelvatrix_design}), such as \code{"scenario"} or \code{c("scenario",
"gcm")}: one summary per group of files with equal values in those
columns, the grouping columns (text) first, the groups in the order of
their first file in the design. Without \code{group_by}, all the files form
one group. A file that fails (with \code{on_error = "warn"}) belongs to no
group. \code{group_by} needs \code{ensemble = TRUE} and a \code{design}; a
column the design lacks, \code{"file"}, a column named twice, or one named
like a column of the summary is an error.
}
\section{Complete years}{
\code{complete_years = TRUE} (edges and yearly measures only): a year is
summarised only when every file of the group that succeeded has a value in
it, judged per edge and per measure, so that a band never jumps because a
file ended or lost its edge; \code{n} then always equals the group's
number of files. A year in which a file has nobody keeps its
\code{total}, \code{occupied} and \code{area_km2} (0 is a value) and
loses its \code{effective_patches}, \code{aoo_km2} and \code{eoo_km2}.
}
\seealso{\code{\link{partition_uncertainty}} for the shares of the spread
that each factor explains.}
\examples{
study <- system.file("extdata", "ensemble", "design.csv",
                     package = "zelvatrix")
# The north edge's band per scenario, only in the years all runs reach.
bands <- range_edges(design = study, start_year = 2030, ensemble = TRUE,
                     group_by = "scenario", complete_years = TRUE)
head(bands[bands$edge == "north", ])
# The spread of the rates per scenario.
rates <- shift_rates(design = study, start_year = 2030, ensemble = TRUE,
                     group_by = "scenario")
rates[rates$measure == "slope_km_decade", ]
}
