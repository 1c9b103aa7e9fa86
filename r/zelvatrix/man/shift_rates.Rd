\name{shift_rates}
\alias{shift_rates}
\title{How fast each range edge and the population's centre move}
\description{
The table of \command{zvx rates}: for every file, the rate at which each of
its two edges and the population-weighted centre move along the axis, with
a confidence interval, in map units per year and in km per decade, positive
towards the north (or east). The same columns, types, row order and values
as \command{zvx rates}, computed by the same library.
}
\usage{
shift_rates(files = NULL, start_year = 1, axis = "y", share = 0.1,
            burn_in = 0, clean = 0, weighted = FALSE, y_down = FALSE,
            resolution = NULL, edge_rule = c("centroid", "quantile"),
            occupied_above = 0, level = 0.95, jobs = NULL,
            on_error = c("stop", "warn"), design = NULL, ensemble = FALSE,
            group_by = NULL, complete_years = FALSE, fit = c("ols", "ar1"))
}
\arguments{
  \item{files, start_year, axis, share, burn_in, clean, weighted, y_down,
    resolution, edge_rule, occupied_above, jobs, on_error, design}{as for
    \code{\link{range_edges}}. There is no smoothing: rates are fitted to
    the positions as they are.}
  \item{level}{the confidence level of the intervals, above 0 and below 1.}
  \item{fit}{the line fitted to each series: \code{"ols"}, least squares,
    or \code{"ar1"}, a line whose deviations are correlated from year to
    year (AR(1), by restricted maximum likelihood, as
    \code{nlme::gls(position ~ year, correlation = corAR1(form = ~ year))}),
    as \command{zvx rates --fit}.}
  \item{ensemble, group_by, complete_years}{\code{ensemble = TRUE}: instead
    of the per-file table, the spread of the rates across the files, per
    group of the design's columns \code{group_by}; see
    \link{zelvatrix_ensemble}. The rates have no years:
    \code{complete_years = TRUE} is an error.}
}
\details{
Each file gives three series, in this order: the two edges (\code{"north"}
then \code{"south"}, or with axis x \code{"east"} then \code{"west"}), as
\code{\link{range_edges}} finds them, and \code{"centre"}, the
population-weighted centroid of every occupied patch (\code{weighted_x} or
\code{weighted_y} of \code{\link{year_measures}}). A series is the position
along the axis in each reported year (from \code{burn_in} on), signed so
that larger is further north (larger y, or smaller y with \code{y_down =
TRUE}) or with axis x further east; years without a position are left out.

With n the number of points, t the calendar year and p the position, the
means taken first and every sum taken over the centred values: the slope
is the least-squares slope of p on t, as \code{coef(lm(p ~ t))}; its
standard error sqrt(RSS / (n - 2) / sum((t - mean(t))^2)); the interval
slope -/+ \code{qt((1 + level) / 2, n - 2)} times the standard error, as
\code{confint()}; R squared 1 - RSS / TSS, as
\code{summary(fit)$r.squared}. They agree with R's own to 1e-10 relative.
}
\value{
A data frame, one row per file and series: \code{file, edge, years,
first_year, last_year, slope, slope_se, slope_lower, slope_upper, r_squared,
theil_sen, displacement, slope_km_decade, slope_km_decade_lower,
slope_km_decade_upper, theil_sen_km_decade, displacement_km}. Every rate and
move is positive towards the north (or east) and negative towards the
south (or west).
\item{file}{the file's name as given (character); with a \code{design},
  its factor columns follow.}
\item{edge}{the series: \code{"north"}, \code{"south"} (\code{"east"},
  \code{"west"} with axis x) or \code{"centre"} (character).}
\item{years}{n, the number of years with a position (integer).}
\item{first_year, last_year}{the first and the last of those calendar years
  (double; \code{NA} when there is none).}
\item{slope}{the least-squares slope of position on year, map units per
  year.}
\item{slope_se}{its standard error, map units per year.}
\item{slope_lower, slope_upper}{the interval at \code{level}, map units per
  year.}
\item{r_squared}{the share of the position's variance the line explains,
  0 to 1; \code{NA} when every position is the same.}
\item{theil_sen}{the median of the slopes between every pair of years,
  map units per year: a rate that a few outlying years do not sway.}
\item{displacement}{the last position minus the first, map units.}
\item{slope_km_decade, slope_km_decade_lower, slope_km_decade_upper,
  theil_sen_km_decade}{the slope, its interval and the Theil-Sen slope in km
  per decade: map units per year times the resolution (km per map unit)
  times 10.}
\item{displacement_km}{the displacement in km.}
Every kilometre column is \code{NA} when the file's resolution is unknown
(no resolution line and no \code{resolution}; see \code{\link{range_edges}},
section \emph{Unknown resolution}). With n < 2 every figure is \code{NA};
with n = 2 only \code{slope}, \code{theil_sen} and \code{displacement} (and
their kilometres) are given; the others need n - 2 degrees of freedom.
}
\section{Errors}{
As for \code{\link{range_edges}}; \code{weighted = TRUE} with
\code{edge_rule = "quantile"} and a \code{level} outside (0, 1) are errors
naming the argument.
}
\seealso{\code{\link{range_edges}}, \code{\link{year_measures}}}
\examples{
study <- system.file("extdata", "ensemble", "design.csv",
                     package = "zelvatrix")
rates <- shift_rates(design = study, start_year = 2030)
north <- rates[rates$edge == "north", ]
north[, c("scenario", "gcm", "replicate", "slope_km_decade",
          "slope_km_decade_lower", "slope_km_decade_upper")]
# The mean rate per scenario, in km per decade.
aggregate(slope_km_decade ~ scenario, data = north, FUN = mean)
}
