\name{redlist}
\alias{redlist}
\title{The IUCN Red List criteria applied to every run}
\description{
The criteria A to E of the IUCN Red List applied to each file, a run of the
population model, from the same yearly series as \code{\link{year_measures}}
(total abundance, occupied patches, AOO and EOO) and the file's own
\code{Time to cross} distribution (\code{\link{viability}}, table
\code{"time"}); with \code{ensemble = TRUE}, how the categories spread
across the files of a study. The same columns, types, row order and values
as \command{zvx redlist}, computed by the same library.
}
\usage{
redlist(files = NULL, generation_length, assessment_year = NULL,
        mature_share = 1, locations = NULL, fragmented = NA,
        table = c("summary", "criteria"), start_year = 1,
        resolution = NULL, occupied_above = 0, clean = 0, aoo_cell = 2,
        jobs = NULL, on_error = c("stop", "warn"), design = NULL,
        ensemble = FALSE, group_by = NULL)
}
\arguments{
  \item{files}{the names of the MP files, as for \code{\link{range_edges}}.}
  \item{generation_length}{G, the generation length in years, a number
    above 0 (required). The periods are whole numbers of years, each
    min(100, ceiling(max(years, generations x G))): L = ceiling(max(10,
    3G)) for A, B and C2.}
  \item{assessment_year}{Y, the calendar year assessed; \code{NULL} (the
    default) takes each file's first simulated year. A year outside a
    file's years fails that file.}
  \item{mature_share}{the share of the file's abundances that are mature
    individuals, above 0 and at most 1 (default 1: the totals are taken as
    numbers of mature individuals). It multiplies every abundance.}
  \item{locations}{the number of locations, a whole number of 1 or more;
    \code{NULL}: unknown, which meets neither (a) of B nor D2.}
  \item{fragmented}{whether the population is severely fragmented:
    \code{TRUE}, \code{FALSE} or \code{NA} (unknown, which does not meet
    (a) of B).}
  \item{table}{\code{"summary"} (one row per file) or \code{"criteria"}
    (one row per file and criterion).}
  \item{start_year}{the calendar year of the first time step, as for
    \code{\link{range_edges}}; a design's column \code{start_year}
    overrides it for each file.}
  \item{resolution, occupied_above, clean, aoo_cell}{the settings that
    shape the areas, as for \code{\link{year_measures}}: without a
    resolution, B is \code{NA}.}
  \item{jobs, on_error, design}{as for \code{\link{range_edges}}; with a
    \code{design}, every table holds its factor columns right after
    \code{file}.}
  \item{ensemble, group_by}{\code{ensemble = TRUE} (table \code{"summary"}
    only): per group of the design's columns \code{group_by}, the shares
    of the categories instead of the per-file table; see
    \link{zelvatrix_ensemble} for the groups.}
}
\details{
N(t) is the total abundance in calendar year t times \code{mature_share};
a subpopulation is a patch. A window the file does not cover is
\code{NA}, never a shorter one; where years the file lacks (or an unknown
area) could meet a category that the known values leave unmet, the
criterion is \code{NA}; known values that meet a category meet it.

\describe{
  \item{A}{r = (N(start) - N(end)) / N(start) in \%: A3 over [Y, Y + L];
    A4 the largest r over the windows [s, s + L] with s < Y < s + L,
    within the file's years and ending at most 100 years after Y; A2 over
    [Y - L, Y]. CR >= 80, EN >= 50, VU >= 30 \%. The code carries no basis
    letter (a-e): the assessor gives it.}
  \item{B}{B1: EOO at Y below 100 / 5,000 / 20,000 km²; B2: AOO at Y below
    10 / 500 / 2,000 km²; each met with two of (a) \code{fragmented = TRUE}
    or at most 1 / 5 / 10 locations, (b) continuing decline over [Y, Y + L]
    of (i) EOO, (ii) AOO, (iv) occupied patches, (v) N (the value at the
    end below the one at the start and the least-squares slope below 0),
    (c) extreme fluctuation over [Y, Y + L] of the same measures (iii for
    patches: largest / smallest at least 10 and at least two changes of
    direction). In a year without an occupied patch, AOO and EOO count as
    0. One (b) and (c) list serves every category; only (a) depends on
    it.}
  \item{C}{N(Y) below 250 / 2,500 / 10,000 and C1, a decline from Y of at
    least 25 \% over max(3, G) / 20 \% over max(5, 2G) / 10 \% over max(10,
    3G) years, or C2, a continuing decline of N over [Y, Y + L] with (a)(i)
    every patch at most 50 / 250 / 1,000, (a)(ii) one patch holding at
    least 90 / 95 / 100 \% of N, or (b) an extreme fluctuation of N.}
  \item{D}{N(Y) below 50 / 250 / 1,000 (D, D, D1); D2 (VU): AOO at Y below
    20 km² or at most 5 locations, met only if a plausible threat exists,
    which is the assessor's judgement.}
  \item{E}{P(H), the \code{quasi_extinction_cumulative} of the last
    interval of the \code{Time to cross} table that ends within H years of
    the first simulated year: P(ceiling(max(10, 3G))) >= 50 \% (CR),
    P(ceiling(max(20, 5G))) >= 20 \% (EN), P(100) >= 10 \% (VU). A horizon
    past the results' end takes their last value as a lower bound: a
    category it meets is met, otherwise \code{NA}. E is \code{NA} for a
    file without viability results and for an assessment year other than
    the first simulated year (said once per call, by a message of class
    \code{zelvatrix_late_assessment}). The quasi-extinction threshold is
    in the note: a threshold above 0 overstates extinction.}
}
}
\value{
A data frame of the files that succeeded, in the order of \code{files}.

With \code{table = "summary"}, one row per file: \code{file};
\code{category}, the highest category met (\code{"CR"}, \code{"EN"},
\code{"VU"}), \code{"LC/NT"} when none is, \code{"NA"} when every
criterion is \code{NA}; \code{criteria}, the IUCN string of the criteria
met, the highest category first, each named once, criteria of one letter
joined by \code{+}: \code{"CR B1ab(v)+2ab(v); EN A3; C1+2a(ii); VU D2"}.

With \code{table = "criteria"}, one row per file and criterion (A2, A3,
A4, B1, B2, C1, C2, D, D2, E): \code{file, criterion}; \code{value}, the
figure compared (\%, km² or mature individuals, in \code{unit}; for C1 and
E the one of the highest category met, else VU's); \code{window_start,
window_end}, the years read (double, \code{NA} when none);
\code{category}, \code{"CR"}, \code{"EN"}, \code{"VU"}, \code{"none"} or
\code{"NA"}; \code{code}, as IUCN writes it (\code{"B2ab(ii,v)"},
\code{"C2a(i)"}), empty unless met; \code{note}, the conditions spelled
out.

With \code{ensemble = TRUE}, per group: \code{n}, the files;
\code{share_CR, share_EN, share_VU, share_LC_NT, share_NA}, the share of
them in each category; \code{median_category}, \code{lower_category},
\code{upper_category}: R's \code{quantile(type = 1)} at 0.5, 0.025 and
0.975 of the categories ranked LC/NT < VU < EN < CR, \code{NA} left out,
the plausible range of an ensemble assessment.
}
\section{What the assessor judges}{
The basis of A (a-e), whether a threat makes D2 plausible, whether the
model's totals are mature individuals (\code{mature_share}), the number of
locations and severe fragmentation stay the assessor's to give.
}
\section{Errors}{
A failed file (missing, unreadable, its results sections present but
wrong, the assessment year outside its years) is an error of class
\code{zelvatrix_file_error}, or with \code{on_error = "warn"} a warning of
class \code{zelvatrix_file_warning} and no rows, its message starting
with the file's name. A bad argument is an error naming the argument.
}
\seealso{\code{\link{year_measures}}, \code{\link{viability}},
  \link{zelvatrix_ensemble}}
\examples{
study <- system.file("extdata", "ensemble", "design.csv",
                     package = "zelvatrix")
redlist(design = study, generation_length = 2, start_year = 2030)
criteria <- redlist(design = study, generation_length = 2,
                    start_year = 2030, table = "criteria")
criteria[criteria$category != "none", c("file", "criterion", "value",
                                         "category", "code")]
redlist(design = study, generation_length = 2, start_year = 2030,
        ensemble = TRUE, group_by = "scenario")
}
