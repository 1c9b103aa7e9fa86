\name{viability}
\alias{viability}
\title{The population model's own viability results of each file}
\description{
The tables of \command{zvx risk}: the viability results that the population
model writes below the population blocks of an MP file (the minimum,
maximum and terminal total abundance of its replications, the time to
cross the quasi-extinction and explosion thresholds, the occupancy across
replications), one table per call. The same columns, types, row order and
values as \command{zvx risk --table TABLE}, computed by the same library.
}
\usage{
viability(files = NULL, table = c("summary", "curves", "time", "occupancy"),
          start_year = 1, jobs = NULL, on_error = c("stop", "warn"),
          design = NULL, ensemble = FALSE, group_by = NULL,
          complete_years = FALSE)
}
\arguments{
  \item{files}{the names of the MP files (a character vector or a
    factor); a leading
    \code{~} is the home folder, and the \code{file} column and the
    messages keep each name as given.}
  \item{table}{which table: \code{"summary"} (one row per file),
    \code{"curves"} (the empirical risk curves), \code{"time"} (the time to
    cross the thresholds) or \code{"occupancy"} (occupied populations per
    year).}
  \item{start_year}{the calendar year of the first time step, a whole
    number from 1 to 99999999: time step t is year \code{start_year} + t -
    1. A design's column \code{start_year} overrides it for each file.}
  \item{jobs, on_error, design}{as for \code{\link{range_edges}}; with
    a \code{design}, every table holds its factor columns right after
    \code{file}.}
  \item{ensemble, group_by, complete_years}{\code{ensemble = TRUE}, for
    the tables \code{"summary"} and \code{"curves"}: instead of the
    per-file table, its spread across the files, per group of the design's
    columns \code{group_by}; see \link{zelvatrix_ensemble}. These tables
    have no years: \code{complete_years = TRUE} is an error.}
}
\details{
The results are the file's own, read from its sections \code{Occupancy},
\code{Local Occupancy} (checked, not kept), \code{Min.  Max.  Ter.} and
\code{Time to cross}, with the number of replications (the line \code{N
replications}), the duration (the time steps of the \code{Pop. ALL} block)
and the quasi-extinction threshold, explosion threshold and interval
\code{step} (in time steps) of the \code{Time to cross} counts, the three
lines after the management actions. Abundances are total individuals over
all populations; risks and probabilities are shares of the replications,
from 0 to 1.

Each column of \code{Min.  Max.  Ter.} is sorted on its own by the
population model, so its k-th minimum, maximum and terminal abundance need
not belong to one replication: every figure below uses one column alone.
}
\value{
A data frame of the files that succeeded, in the order of \code{files}.

With \code{table = "summary"}, one row per file:
\item{file}{the file's name as given (character).}
\item{replications}{the number of replications (integer).}
\item{duration}{the number of time steps simulated (integer).}
\item{ema}{the expected minimum abundance: the mean of the replications'
  minimum total abundances, individuals.}
\item{sdma}{their sample standard deviation (n - 1), individuals;
  \code{NA} for one replication.}
\item{ema_se}{the standard error of \code{ema}, \code{sdma} / sqrt(replications),
  individuals.}
\item{extinction_risk}{the share of replications whose minimum abundance
  is 0.}
\item{quasi_threshold}{the quasi-extinction threshold, individuals.}
\item{quasi_extinction_risk}{the interval risk: the share of replications
  that fell below the quasi-extinction threshold at least once (the
  \code{Time to cross} counts summed, over the replications).}
\item{explosion_threshold}{the explosion threshold, individuals.}
\item{explosion_risk}{the share of replications that rose above the
  explosion threshold at least once; \code{NA} when the population model
  set no explosion threshold (it writes 0 then, and every replication
  would count as one that rose above it), with a message of class
  \code{zelvatrix_no_explosion_threshold} once per call: \dQuote{1 file
  has no explosion threshold (0 in the file), so the explosion risk is
  NA}.}
\item{terminal_mean}{the mean terminal total abundance, individuals.}
\item{terminal_median}{its median, as \code{median()}, individuals.}
\item{terminal_extinction_risk}{the terminal risk: the share of
  replications whose terminal abundance is 0.}
\item{median_quasi_extinction_year}{the median time to quasi-extinction,
  as a calendar year: the last year of the first \code{Time to cross}
  interval at which the cumulative quasi-extinction share reaches 0.5
  (double; \code{NA} when it never does).}

With \code{table = "curves"}, for each file three curves, in this order,
each at every distinct value a of its column, ascending:
\item{file}{the file's name as given (character).}
\item{curve}{\code{"interval"}: P(minimum <= a), the risk of falling to a
  or below at least once; \code{"terminal"}: P(terminal <= a), the risk of
  ending at a or below; \code{"explosion"}: P(maximum >= a), the chance of
  reaching a or more at least once (character).}
\item{abundance}{a, total individuals.}
\item{probability}{the share of replications, 0 to 1.}

With \code{table = "time"}, one row per interval of \code{step} time steps,
ceiling(duration / step) of them (the last may be shorter):
\item{file}{the file's name as given (character).}
\item{year_from, year_to}{the first and last calendar year of the interval
  (integer).}
\item{quasi_extinction}{the share of replications that first fell below
  the quasi-extinction threshold in the interval.}
\item{quasi_extinction_cumulative}{the running sum of
  \code{quasi_extinction} up to this interval.}
\item{explosion}{the share of replications that first rose above the
  explosion threshold in the interval; \code{NA} without an explosion
  threshold, as \code{explosion_risk}.}
\item{explosion_cumulative}{the running sum of \code{explosion}.}

With \code{table = "occupancy"}, one row per time step:
\item{file}{the file's name as given (character).}
\item{year}{the calendar year (integer).}
\item{mean, sd, min, max}{the mean, standard deviation, minimum and maximum
  across replications of the number of occupied populations, as the file
  gives them (populations).}
}
\section{Errors}{
A failed file (missing, without the results sections, or whose counts
disagree: lines of \code{Min.  Max.  Ter.} other than the replications,
of \code{Time to cross} other than ceiling(duration / step), a count
above the replications or not a whole number, a value that is not a
finite number 0 or above (\code{nan} included, named with its line), a
negative population in a population block) is an error of class \code{zelvatrix_file_error},
or with \code{on_error = "warn"} a warning of class
\code{zelvatrix_file_warning} and no rows; the message starts with the
file's name and names the section, and the line at fault where there is
one; the condition's \code{file} field holds the name. A bad argument is
an error naming the argument.
}
\seealso{\code{\link{range_edges}}, \code{\link{year_measures}}}
\examples{
run <- system.file("extdata", "ensemble", "high_g2_r1.mp",
                   package = "zelvatrix")
viability(run, start_year = 2030)[, c("replications", "ema", "sdma",
                                      "quasi_extinction_risk",
                                      "terminal_mean")]
viability(run, "time", start_year = 2030)
curves <- viability(run, "curves")
interval <- curves[curves$curve == "interval", ]
plot(interval$abundance, interval$probability, type = "s",
     xlab = "abundance (individuals)", ylab = "P(minimum <= abundance)")

# Every file of a study, with its factors.
study <- system.file("extdata", "ensemble", "design.csv",
                     package = "zelvatrix")
risk <- viability(design = study, start_year = 2030)
risk[, c("scenario", "gcm", "replicate", "ema", "quasi_extinction_risk")]
}
