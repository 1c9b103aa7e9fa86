\name{compare_scenarios}
\alias{compare_scenarios}
\title{Compare scenarios' range edges with a baseline's}
\description{
The table of \command{zvx compare}: every file's edge series against the same
edge of the baseline's, a scenario against its reference, year by year.
}
\usage{
compare_scenarios(baseline, files = NULL, start_year = 1, axis = "y",
                  share = 0.1, burn_in = 0, clean = 0,
                  smooth = c("none", "sma", "exp", "median"), window,
                  weighted = FALSE, y_down = FALSE, resolution = NULL,
                  edge_rule = c("centroid", "quantile"), occupied_above = 0,
                  jobs = NULL, on_error = c("stop", "warn"), design = NULL,
                  pair_by = NULL)
}
\arguments{
  \item{baseline}{the baseline's MP file; a leading \code{~} is the home
    folder, as for \code{files}. Or, with a \code{design}, a named value
    such as \code{c(scenario = "A")}: the design's column and the value
    that mark its baseline runs, each other run being compared with its
    own partner among them (see \emph{Paired baselines}).}
  \item{files}{the scenarios' MP files, a character vector or a factor.}
  \item{design}{instead of \code{files}, the scenarios as the files of a
    design (see \link{zelvatrix_design}); the table then holds the factor
    columns right after \code{baseline, file}. The baseline is a file
    given apart, or a named value that picks each run's partner among the
    design's runs.}
  \item{pair_by}{with \code{baseline = c(COLUMN = VALUE)}: the factor
    columns whose values a run and its partner share, a character vector;
    \code{NULL} for every factor column but COLUMN.}
  \item{start_year, axis, share, burn_in, clean, smooth, window, weighted,
    y_down, resolution, edge_rule, occupied_above, jobs, on_error}{as for
    \code{\link{range_edges}}; the edge series are not smoothed, and
    \code{occupied_above} applies to the baseline as to every file.}
}
\value{
A data frame of \code{baseline, file, edge, year, diff_x, diff_y,
diff_initial_x, diff_initial_y, prop_initial_x, prop_initial_y,
prop_yearly_x, prop_yearly_y, along_diff, along_diff_km}, one row per file,
edge and year from the burn-in
on. With a the baseline's edge centroid series and c the file's: \code{diff}
is a minus c; \code{diff_initial} is a's position in the last burn-in year (the
first year without burn-in) minus c;
\code{prop_initial} is the per cent by which the size of \code{diff_initial}
departs from its size in the first reported year; \code{prop_yearly} is c's
step from the year before as a per cent of \code{diff}, signs kept
(\code{NA} in the first year, and wherever the value is not a number).
\code{along_diff} is c minus a along the axis, signed as \code{along} and
the rates are: positive when the file's edge lies further north (or east;
with \code{y_down = TRUE} north is the smaller y); \code{along_diff_km}
is it in km, \code{NA} when the file's or the baseline's resolution is
unknown or the two differ (the files counted in the
\code{zelvatrix_unknown_resolution} message).
A per cent of a size that is 0 is \code{NA}, not \code{Inf}, and a zero is
never \code{-0}, as in \command{zvx compare}'s table.
}
\section{Paired baselines}{
With \code{baseline = c(scenario = "A")} and a \code{design}, every run
whose \code{scenario} is not \code{"A"} is compared with its partner: the
one run whose \code{scenario} is \code{"A"} and whose \code{pair_by}
columns (by default every other factor: the climate model, the replicate,
...) hold its own values; the runs of \code{"A"} are not compared. The
\code{baseline} column holds each row's partner. A run with no partner or
with several fails as a file fails (see \emph{Errors}), its message naming
its factor values and, for several, the partners, which \code{pair_by}
should tell apart; the other runs go on. A value that no run or every run
has in the column, or a \code{pair_by} that names the column, a column
the design lacks or one twice, is an error. This is \command{zvx compare
--design D --baseline COLUMN=VALUE --pair-by ...}.
}
\section{Errors}{
A file whose years differ from the baseline's fails, like a missing or
malformed file (see \code{\link{range_edges}}); a baseline that fails is
always an error, as no file can be compared without it.
}
\seealso{\code{\link{range_edges}}, \code{\link{shift_rates}}}
\examples{
runs <- system.file("extdata", "ensemble", package = "zelvatrix")
baseline <- file.path(runs, "low_g1_r1.mp")
scenarios <- file.path(runs, c("high_g1_r1.mp", "high_g2_r1.mp"))
compared <- compare_scenarios(baseline, scenarios, start_year = 2030)
compared[compared$edge == "north" & compared$year == 2041,
         c("file", "diff_y", "prop_initial_y")]

# Each high-emission run against the low-emission run of its climate
# model and replicate.
study <- file.path(runs, "design.csv")
paired <- compare_scenarios(c(scenario = "low"), design = study,
                            start_year = 2030)
unique(paired[, c("baseline", "file", "gcm", "replicate")])
}
