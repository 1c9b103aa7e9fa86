\name{plot_bands}
\alias{plot_bands}
\alias{plot_map}
\title{Pictures as zvx draws them: ensemble bands and maps}
\description{
Draw with ggplot2 what \command{zvx plot --ensemble --group-by} and
\command{zvx map} draw, from the package's data frames, in zvx's colours:
the groups of a design take zvx's palette in the order the design first
names them, so that the same study looks the same in R as in zvx's
pictures. Each returns a ggplot object; both need ggplot2.
}
\usage{
plot_bands(summary)
plot_map(mp, members, years)
}
\arguments{
  \item{summary}{an ensemble summary: a table of \code{range_edges},
    \code{year_measures}, \code{shift_rates} or \code{viability(table =
    "curves")} with \code{ensemble = TRUE}, with or without
    \code{group_by}, or rows of it.}
  \item{mp}{one file as \code{\link{read_mp}} returns it.}
  \item{members}{that file's table of \code{edge_members}.}
  \item{years}{the calendar years to draw, one panel each.}
}
\details{
\code{plot_bands}: per group (and edge or curve) the median as a line and
the 2.5 \% to 97.5 \% band as a ribbon over the years, or over the
abundance for risk curves (drawn as steps); the edges differ by line type.
The rates, which have no abscissa, are drawn as each edge's median with
its band, one panel per measure.

\code{plot_map}: one panel per year; each patch a circle of area
proportional to its population (a hollow point when empty), filled in the
colour of the edge it belongs to that year (the first-named edge blue, the
other vermillion, as zvx map), the other occupied patches grey, and the
minimum convex polygon of the occupied patches dashed. Axes in km when the
resolution is known, in map units otherwise, equal on x and y.
}
\value{A ggplot object.}
\examples{
if (requireNamespace("ggplot2", quietly = TRUE)) {
  study <- system.file("extdata", "ensemble", "design.csv",
                       package = "zelvatrix")
  edges <- range_edges(design = study, start_year = 2030, ensemble = TRUE,
                       group_by = "scenario")
  print(plot_bands(edges))
  skink <- system.file("extdata", "heath_skink.mp", package = "zelvatrix")
  print(plot_map(read_mp(skink, start_year = 2030),
                 edge_members(skink, start_year = 2030), c(2030, 2049)))
}
}
