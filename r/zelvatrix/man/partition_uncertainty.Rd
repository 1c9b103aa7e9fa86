\name{partition_uncertainty}
\alias{partition_uncertainty}
\title{How much of the spread of a rate each factor of a design explains}
\description{
The table of \command{zvx partition}: for each series of
\code{\link{shift_rates}} (\code{north}, \code{south}, \code{centre}), the
share of the variance across the runs of a designed ensemble of one
measure that each factor explains (the scenario, the climate model, ...),
as \code{anova(lm(measure ~ f1 + f2 + ...))} computes it, made by the same
library as \command{zvx}.
}
\usage{
partition_uncertainty(design, by,
                      measure = c("slope_km_decade", "slope",
                                  "displacement_km", "final_along_km",
                                  "along_km", "along"),
                      start_year = 1, axis = "y", share = 0.1, burn_in = 0,
                      clean = 0, weighted = FALSE, y_down = FALSE,
                      resolution = NULL,
                      edge_rule = c("centroid", "quantile"),
                      occupied_above = 0, jobs = NULL,
                      on_error = c("stop", "warn"), fit = c("ar1", "ols"),
                      interactions = FALSE, over_years = FALSE)
}
\arguments{
  \item{design}{the design of the study: a data frame with a column
    \code{file} and factor columns, or the path of a design table; see
    \link{zelvatrix_design}.}
  \item{by}{the factor columns that share the spread, a character vector,
    in the order of the sequential sums of squares.}
  \item{measure}{the per-run measure of each series: \code{"slope_km_decade"}
    (km per decade), \code{"slope"} (map units per year),
    \code{"displacement_km"} (km from the first to the last year with a
    position) or \code{"final_along_km"} (km from the first reported year
    to the last, \code{NA} unless the series has a position in both), each
    positive towards the north (or east), as in \code{\link{shift_rates}}
    and \code{\link{range_edges}}. With \code{over_years = TRUE},
    \code{"along_km"} (the default there) or \code{"along"}: the edge's
    move from the first reported year, in km or map units, as
    \code{\link{range_edges}} gives it.}
  \item{interactions}{\code{TRUE}: the model holds every interaction of
    the factors too, as \code{anova(lm(measure ~ f1 * f2 * ...))}, each a
    row named \code{f1:f2}, in R's order.}
  \item{over_years}{\code{TRUE}: one partition per edge and calendar year
    of the files' moves that year, over the years in which every file has
    one. \code{fit} may then not be given: nothing is fitted.}
  \item{start_year, axis, share, burn_in, clean, weighted, y_down,
    resolution, edge_rule, occupied_above, jobs, on_error, fit}{as for
    \code{\link{shift_rates}}.}
}
\details{
One linear model per series: an intercept and the main effects of the
factors of \code{by}, in that order (with \code{interactions = TRUE} then
every interaction of them, by the number of factors, in R's order), each
factor's levels coded as treatment contrasts. A term's sum of squares is
sequential (type I): what it explains beyond the terms before it. The
residual is the rest: without interactions they are in it; with them, it
is the spread between the runs of one combination of the factors (the
replicates, internal variability).

With \code{over_years = TRUE} the series are each edge's moves in each
calendar year: only the years in which every file has a move count; the
others are named in a warning. Runs whose measure is \code{NA} (a series without
a slope, a kilometre measure without a resolution) are left out of that
series' fit, each with a warning.

When the design is not balanced (not every combination of the factors
holds the same number of runs), the shares depend on the order of
\code{by}: the table is made, with a warning saying so. A run whose file
has no resolution line fails for the kilometre measures (give
\code{resolution}, or \code{measure = "slope"}).
}
\value{
A data frame of \code{edge, source, df, sum_sq, share} (with
\code{over_years = TRUE}, \code{edge, year, source, ...}): per series, one
row per factor of \code{by}, then each interaction, then
\code{"residual"}. \code{df} (integer): the
degrees of freedom (a factor's levels minus one in a crossed design; the
residual's the runs minus the model's rank); \code{sum_sq}: the sum of
squares, in the measure's units squared; \code{share}: \code{sum_sq} over
the total sum of squares, the rows of a series summing to 1, \code{NA}
when every run has the same measure. A series in which no run has a
value has no rows, with a warning.
}
\seealso{\code{\link{zelvatrix_ensemble}}, \code{\link{shift_rates}}}
\examples{
study <- system.file("extdata", "ensemble", "design.csv",
                     package = "zelvatrix")
shares <- partition_uncertainty(study, c("scenario", "gcm"),
                                start_year = 2030)
shares[shares$edge == "north", ]
}
