\name{range_edges}
\alias{range_edges}
\alias{edge_members}
\alias{year_measures}
\title{Range edges, their members and yearly measures of MP files}
\description{
The tables of \command{zvx edges}, \command{zvx members} and \command{zvx
years} for a whole ensemble of MP files, as data frames: the same columns,
types, row order and values, computed by the same library. The files are
analysed in parallel on \code{jobs} threads; the rows follow the files in
the order given.
}
\usage{
range_edges(files = NULL, start_year = 1, axis = "y", share = 0.1,
            burn_in = 0, clean = 0,
            smooth = c("none", "sma", "exp", "median"), window,
            weighted = FALSE, y_down = FALSE, resolution = NULL,
            edge_rule = c("centroid", "quantile"), occupied_above = 0,
            jobs = NULL, on_error = c("stop", "warn"), design = NULL,
            ensemble = FALSE, group_by = NULL, complete_years = FALSE)
edge_members(files = NULL, start_year = 1, axis = "y", share = 0.1,
             burn_in = 0, clean = 0,
             smooth = c("none", "sma", "exp", "median"), window,
             weighted = FALSE, y_down = FALSE, resolution = NULL,
             edge_rule = c("centroid", "quantile"), occupied_above = 0,
             jobs = NULL, on_error = c("stop", "warn"), design = NULL)
year_measures(files = NULL, start_year = 1, axis = "y", share = 0.1,
              burn_in = 0, clean = 0,
              smooth = c("none", "sma", "exp", "median"), window,
              weighted = FALSE, y_down = FALSE, resolution = NULL,
              edge_rule = c("centroid", "quantile"), occupied_above = 0,
              aoo_cell = 2, jobs = NULL, on_error = c("stop", "warn"),
              design = NULL, ensemble = FALSE, group_by = NULL,
              complete_years = FALSE, hull = FALSE)
}
\arguments{
  \item{files}{the MP files' names, a character vector or a factor; a
    leading \code{~} is the home folder, as for R's own readers (see
    \code{\link{path.expand}}). The \code{file} column and the messages
    hold the names as given. Give \code{files} or \code{design}.}
  \item{start_year}{the calendar year of the first simulated year, 1 to
    99999999; a design's column \code{start_year} overrides it for each
    file (see \code{\link{zelvatrix_design}}).}
  \item{axis}{the ordinate, \code{"x"} or \code{"y"} (either case).}
  \item{share}{the share of each year's total population that each edge
    gathers, above 0 and at most 1.}
  \item{burn_in}{leading years that are not reported, 0 or more.}
  \item{clean}{first drop the patches without \code{clean} consecutive
    occupied years; 0: no cleaning.}
  \item{smooth}{how the shifts are smoothed: not at all, a centred moving
    average, exponential smoothing with the factor 2 / (\code{window} + 1),
    or a running median.}
  \item{window}{the smoothing window in years, at least 1; needed unless
    \code{smooth} is \code{"none"}.}
  \item{weighted}{edge centroids weighted by what each patch contributes to
    the edge instead of the plain mean.}
  \item{y_down}{the map's y grows southwards, as on the model's GIS grids:
    the edge at the largest y is then the south.}
  \item{resolution}{kilometres per map unit, overriding the file's; \code{NULL}
    for the file's. A file without a resolution line has an unknown
    resolution: its kilometre columns are \code{NA} (see the section
    \emph{Unknown resolution}). A design's column \code{resolution}
    overrides it for each file. When either is given the file's resolution
    line is not read, so a file whose first line with \dQuote{km} gives no
    resolution (a title \dQuote{Skinks of Parkmore reserve}) reads.}
  \item{edge_rule}{how an edge's position is found each year:
    \code{"centroid"}, the centroid of the patches that, walking from the
    edge inwards, hold \code{share} of the year's population; or
    \code{"quantile"}, the position along the axis where the cumulative
    share of the population of the occupied patches, ordered along the axis
    and interpolated between them, reaches \code{share} (the edge at the
    small end of the axis) or 1 - \code{share} (the edge at the large end).
    A quantile edge is a position on the axis only: the other coordinate is
    \code{NA}. \code{weighted = TRUE} weighs centroids and is an error with
    \code{"quantile"}.}
  \item{occupied_above}{a population at or below this number, 0 or more,
    counts as 0 (absent) in every analysis of the call; 0 changes nothing.}
  \item{aoo_cell}{\code{year_measures} only: the side in km of the square
    cells the area of occupancy is counted on, a number above 0; 2 is the
    IUCN reference grid.}
  \item{jobs}{files analysed at once; \code{NULL} for all hardware threads.}
  \item{on_error}{what a file that fails does: \code{"stop"}, an error; or
    \code{"warn"}, a warning, and no rows for that file.}
  \item{design}{instead of \code{files}, the design of a study: a data
    frame with a column \code{file} and one or more factor columns, or the
    path of a design table (CSV); see \link{zelvatrix_design}. The table
    then holds the factor columns, as text, right after \code{file}.}
  \item{ensemble, group_by, complete_years}{\code{ensemble = TRUE}: instead
    of the per-file table, its spread across the files, per group of the
    design's columns \code{group_by} and with \code{complete_years = TRUE}
    only the years in which every file of the group has a value; see
    \link{zelvatrix_ensemble}. \code{range_edges} and \code{year_measures}
    only.}
  \item{hull}{\code{year_measures} only, not with \code{ensemble}: a last
    column \code{hull}, the convex hull of the year's occupied patches as
    well-known text in map units (a point or a line with fewer than three
    corners, \code{GEOMETRYCOLLECTION EMPTY} when none is occupied), which
    \code{\link{as_sf}} places on a map.}
}
\details{
Every function takes every option of \command{zvx} but \code{level}, which
only \code{\link{shift_rates}} takes, as only \command{zvx rates} does, and
\code{aoo_cell}, which only \code{year_measures} takes; as
there, each uses only those that concern it: \code{edge_members} reports
every year of the span, without burn-in or smoothing, and the unweighted
walk; \code{year_measures} uses only \code{start_year}, \code{clean},
\code{occupied_above}, \code{resolution} and \code{aoo_cell}. \code{occupied_above} applies
before everything else, cleaning included.
}
\value{
A data frame; character, integer and double columns, \code{NA} where the
value is not a number.

\code{range_edges}: \code{file, edge, year, x, y, shift_x, shift_y,
shift_x_km, shift_y_km, step_x, step_y, along, along_km}: one row per file, edge and reported
year (from the burn-in on; fewer at the ends with \code{"sma"} and
\code{"median"}), the rows of \code{"north"} (\code{"east"} with axis x)
before those of \code{"south"} (\code{"west"}). \code{x}, \code{y}: the edge
centroid in map units, never smoothed; \code{shift}: reference minus
position, smoothed as chosen, in map units and kilometres; \code{step}: the
centroid minus that of the year before, \code{NA} in the first year;
\code{along}, \code{along_km}: the edge's move from its reference position
along the axis (position minus reference), positive towards the north
(larger y, or smaller y with \code{y_down = TRUE}) or with axis x the east,
smoothed as chosen, in map units and kilometres. With \code{edge_rule =
"quantile"} the coordinate off the axis, its shift and its step are
\code{NA}.

\code{edge_members}: \code{file, edge, year, patch, x, y, population,
taken}: the patches that each year's edge walk takes, from the edge inwards;
\code{taken} is what the patch contributes to the edge subpopulation. With
\code{edge_rule = "quantile"}: the occupied patches whose position lies at
or beyond the edge's, from the end of the axis inwards, each taken whole.

\code{year_measures}: \code{file, year, total, occupied, mean_x, mean_y,
weighted_x, weighted_y, effective_patches, area, area_km2, aoo_km2,
eoo_km2}: one row per file and year: the total population, the occupied
patches (integer), their plain and population-weighted centroids, the
effective number of occupied patches, the area of their minimum convex
polygon in map units squared and km², and the IUCN areas in km²:
\code{aoo_km2}, the area of occupancy, the occupied patches' positions in
km on square cells of side \code{aoo_cell}, the fewest occupied cells over
the 16 grid origins (i \code{aoo_cell} / 4, j \code{aoo_cell} / 4), i, j =
0..3, times the cell's area; \code{eoo_km2}, the extent of occurrence,
\code{area_km2} raised to \code{aoo_km2} when smaller (as for one patch or
patches on a line). Both are \code{NA} when the resolution is unknown or no
patch is occupied, and \code{aoo_km2} also when a position in km is not
finite or lies 2^53 quarter cells or more from 0. They are projections of
the model, not observations of the species.
}
\section{Unknown resolution}{
Kilometres need the file's resolution line or \code{resolution}. When files
of a call have neither, the call tells so once, after its table is made,
by a message of class \code{zelvatrix_unknown_resolution} whose
\code{count} field holds the number of files, as \command{zvx} tells it at
the end of a run: \dQuote{3 files have no resolution line, so kilometres
are NA; give the kilometres per map unit with `resolution = KM`}. Only the
functions whose tables hold kilometres say it (\code{range_edges},
\code{year_measures}, \code{shift_rates}), each file counted once;
\code{edge_members} and \code{\link{compare_scenarios}} have no such
column.
\code{suppressMessages()} silences it, as does a calling handler that
muffles the class.
}
\section{Errors}{
A failed file (missing, malformed, or with settings its years cannot hold;
the MP file's faults that fail it are listed under Errors in
\code{\link{read_mp}}: repeated patch names, an empty name, x or y field,
a resolution line that gives no positive number, a negative population)
is an error of class \code{zelvatrix_file_error}, or with \code{on_error =
"warn"} a warning of class \code{zelvatrix_file_warning}; the message starts
with the file's name and the condition's \code{file} field holds it. A
patch name that holds a NUL byte, which an MP file may hold but R's
character strings cannot, fails its file in \code{edge_members}, whose
table holds the names, with a message naming the patch (the byte shown as
\code{\\x00}); the other tables hold no patch names and read such a file
as any other. A bad argument is an error naming the argument.
}
\seealso{\code{\link{shift_rates}}, \code{\link{compare_scenarios}},
\code{\link{read_mp}}}
\examples{
skink <- system.file("extdata", "heath_skink.mp", package = "zelvatrix")
edges <- range_edges(skink, start_year = 2030)
north <- edges[edges$edge == "north", ]
north[, c("year", "y", "along_km")]

# The patches that form each edge, and the occupied area of each year.
members <- edge_members(skink, start_year = 2030)
head(members[members$year == 2030, ])
areas <- year_measures(skink, start_year = 2030)
areas[, c("year", "total", "occupied", "area_km2", "aoo_km2", "eoo_km2")]

# A designed ensemble: the factors come right after `file`.
study <- system.file("extdata", "ensemble", "design.csv",
                     package = "zelvatrix")
edges <- range_edges(design = study, start_year = 2030, smooth = "sma",
                     window = 3)
head(edges[, c("file", "scenario", "gcm", "replicate", "edge", "year",
               "along_km")])
}
