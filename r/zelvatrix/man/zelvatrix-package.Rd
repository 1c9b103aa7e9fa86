\name{zelvatrix-package}
\alias{zelvatrix-package}
\alias{zelvatrix}
\docType{package}
\title{Range-edge shifts in the MP files of a population model}
\description{
The MP files of a spatially explicit population model hold, for every
habitat patch, its position and its population in every year of a run.
This package measures how the range of the species moves in them: where
its edges lie each year and how far they have moved, the patches that form
each edge, the yearly centroids and occupied area, how fast the edges and
the centre shift, how scenarios differ from a baseline, and the model's
own viability results. Each function returns a data frame that is, column
for column and to the last bit, the table of the command-line program
\command{zvx} for the same files and options, computed by the same C++
library; many files are analysed in parallel.
}
\section{Functions}{
\describe{
  \item{\code{\link{read_mp}}}{one MP file: its patches, populations and
    resolution.}
  \item{\code{\link{range_edges}}, \code{\link{edge_members}},
    \code{\link{year_measures}}}{the edges and their moves, the patches
    of each edge, and the yearly measures (totals, centroids, areas).}
  \item{\code{\link{shift_rates}}}{the rate of shift of each edge and of
    the centre, with its interval, in km per decade.}
  \item{\code{\link{compare_scenarios}}}{each file's edges against a
    baseline's, or each run of a design against its partner run of the
    baseline scenario.}
  \item{\code{\link{partition_uncertainty}}}{the shares of the spread of a
    rate across a design's runs that each factor explains.}
  \item{\code{\link{viability}}}{the population model's viability results:
    expected minimum abundance, risk curves, time to quasi-extinction,
    occupancy.}
  \item{\code{\link{redlist}}}{the IUCN Red List criteria A to E applied
    to every run, and how the categories spread across an ensemble.}
  \item{\code{\link{plot_edges}}, \code{\link{plot_rates}},
    \code{\link{plot_risk}}}{pictures of those tables: ggplot2 objects when
    ggplot2 is installed, base graphics otherwise.}
  \item{\code{\link{plot_bands}}, \code{\link{plot_map}},
    \code{\link{plot_partition}}, \code{\link{plot_redlist}}}{the
    pictures zvx draws, in zvx's colours, with ggplot2: an ensemble's
    bands, a map, the partition over the years, the Red List shares.}
}
Every function that takes files also takes the design of a study instead
(\link{zelvatrix_design}), and its table then carries the study's factors;
with \code{ensemble = TRUE} the edges, areas, rates and viability results
are summarised across the files, per group of the design's factors
(\link{zelvatrix_ensemble}).
\code{vignette("zelvatrix")} walks through a study.
}
\section{Signs and units}{
Positions are in the map units of the file, kilometres through its
resolution line (or \code{resolution}); moves and rates are positive
towards the north (larger y, or smaller y with \code{y_down = TRUE}) or,
with \code{axis = "x"}, the east. Each help page lists its columns with
their units.
}
\section{Example data}{
\code{system.file("extdata", package = "zelvatrix")} holds
\file{heath_skink.mp} (12 patches over 20 years),
\file{transect.mp} (four patches on a line, three years), and
\file{ensemble/}, a made-up study of 8 small files (2 scenarios x 2
climate models x 2 replicates, each with viability results) with its
design table \file{ensemble/design.csv}.
}
\seealso{\code{vignette("zelvatrix")}, \code{citation("zelvatrix")}}
\examples{
skink <- system.file("extdata", "heath_skink.mp", package = "zelvatrix")
rates <- shift_rates(skink, start_year = 2030)
rates[, c("edge", "slope_km_decade", "slope_km_decade_lower",
          "slope_km_decade_upper")]
}
