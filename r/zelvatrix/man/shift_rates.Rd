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
            group_by = NULL, complete_years = FALSE, fit = c("ar1", "ols"))
}
\arguments{
  \item{files, start_year, axis, share, burn_in, clean, weighted, y_down,
    resolution, edge_rule, occupied_above, jobs, on_error, design}{as for
    \code{\link{range_edges}}. There is no smoothing: rates are fitted to
    the positions as they are.}
  \item{level}{the confidence level of the intervals, above 0 and below 1.}
  \item{fit}{the line fitted to each series: \code{"ar1"} (the default), a
    line whose deviations are correlated from year to year (AR(1), by
    restricted maximum likelihood, as \code{nlme::gls(position ~ year,
    correlation = corAR1(form = ~ year))} and \code{intervals()}), or
    \code{"ols"}, least squares, the deviations taken as independent; as
    \command{zvx rates --fit}.}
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

With \code{fit = "ar1"}, the position is a + b t + e, the deviations e
Gaussian with variance sigma^2 and correlation phi^|t_i - t_j| between the
years t_i and t_j (gaps in the years are allowed). phi maximises the
restricted (REML) likelihood, evaluated in O(n) per phi; a and b then follow
by generalised least squares: \code{slope} is b, \code{slope_se} the square
root of its variance, the interval slope -/+ \code{qt((1 + level) / 2, n -
2)} times it. With fewer than 5 points these figures are \code{NA}, with no
fall-back to least squares. An edge moves slowly, so its yearly deviations
are far from independent (\code{residual_acf1} of 0.9 and more on real
files): the least-squares interval is then much too narrow. Where phi is
0.99 or more the series wanders like a random walk, and a trend's interval
means little.

With \code{fit = "ols"}, n the number of points, t the calendar year and p
the position, the means taken first and every sum taken over the centred
values: the slope is the least-squares slope of p on t, as
\code{coef(lm(p ~ t))}; its standard error sqrt(RSS / (n - 2) / sum((t -
mean(t))^2)); the interval slope -/+ \code{qt((1 + level) / 2, n - 2)}
times the standard error, as \code{confint()}. They agree with R's own to
1e-10 relative. R squared 1 - RSS / TSS, as \code{summary(fit)$r.squared},
is the least-squares one whatever the fit.
}
\section{What an interval means}{
An MP file holds each population's mean over the population model's
replications, so an edge series is the edge of that mean trajectory, not
the mean of the replications' edges. A rate's interval is the uncertainty
of a trend fitted to that one trajectory. The spread between replicate
runs, climate models and scenarios is another matter: that is what
\code{ensemble = TRUE}, its groups and \code{\link{partition_uncertainty}}
measure.
}
\value{
A data frame, one row per file and series: \code{file, edge, years,
first_year, last_year, slope, slope_se, slope_lower, slope_upper, r_squared,
theil_sen, displacement, slope_km_decade, slope_km_decade_lower,
slope_km_decade_upper, theil_sen_km_decade, displacement_km,
at_landscape_end, fit, phi, residual_acf1}. Every rate and
move is positive towards the north (or east) and negative towards the
south (or west).
\item{file}{the file's name as given (character); with a \code{design},
  its factor columns follow.}
\item{edge}{the series: \code{"north"}, \code{"south"} (\code{"east"},
  \code{"west"} with axis x) or \code{"centre"} (character).}
\item{years}{n, the number of years with a position (integer).}
\item{first_year, last_year}{the first and the last of those calendar years
  (double; \code{NA} when there is none).}
\item{slope}{the slope of position on year of the chosen fit, map units
  per year.}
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
\item{at_landscape_end}{the share of the series' years in which the edge
  reaches the file's outermost patch in its direction (north: the largest
  position of any patch, occupied or not): with the centroid rule, that
  patch is among the edge's patches; with the quantile rule, the edge is
  at its position. A range cannot move past its landscape's last patch: a
  share near 1 says the measured shift was stopped there. \code{NA} for
  the centre.}
\item{fit}{\code{"ar1"} or \code{"ols"} (character).}
\item{phi}{the AR(1) fit's lag-1 correlation; \code{NA} for
  \code{"ols"}.}
\item{residual_acf1}{the lag-1 autocorrelation of the least-squares
  residuals, whatever the fit: why the two fits differ.}
Every kilometre column is \code{NA} when the file's resolution is unknown
(no resolution line and no \code{resolution}; see \code{\link{range_edges}},
section \emph{Unknown resolution}). With n < 2 every figure is \code{NA};
with n = 2 only \code{slope}, \code{theil_sen} and \code{displacement} (and
their kilometres) are given; the others need n - 2 degrees of freedom.
The AR(1) figures need n >= 5.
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
