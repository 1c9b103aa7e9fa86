\name{plot_edges}
\alias{plot_edges}
\alias{plot_rates}
\alias{plot_risk}
\title{Pictures of the edges, the rates of shift and the risk curves}
\description{
Draw the tables of \code{\link{range_edges}}, \code{\link{shift_rates}}
and \code{\link{viability}} (\code{table = "curves"}). With ggplot2
installed, each returns a ggplot object, which prints as a picture and
takes further layers, scales, themes and \code{ggplot2::ggsave()}; without
it, each draws with base graphics at once and returns \code{NULL}
invisibly. Colours are the Okabe-Ito palette, which readers with colour
blindness tell apart.
}
\usage{
plot_edges(edges, colour = NULL, engine = c("auto", "ggplot2", "base"))
plot_rates(rates, colour = NULL, engine = c("auto", "ggplot2", "base"))
plot_risk(curves, curve = c("interval", "terminal", "explosion"),
          colour = NULL, engine = c("auto", "ggplot2", "base"))
}
\arguments{
  \item{edges}{a table of \code{\link{range_edges}}, or rows of it.}
  \item{rates}{a table of \code{\link{shift_rates}}, or rows of it.}
  \item{curves}{a table of \code{viability(table = "curves")}, or rows of
    it.}
  \item{curve}{which risk curve: \code{"interval"}, P(minimum abundance
    <= a); \code{"terminal"}, P(final abundance <= a); or
    \code{"explosion"}, P(maximum abundance >= a).}
  \item{colour}{\code{NULL}, or the name of a column of the table that
    colours the lines or points, such as a factor of a design
    (\code{"scenario"}).}
  \item{engine}{\code{"auto"}: ggplot2 when it is installed, base graphics
    otherwise; or either one.}
}
\details{
\code{plot_edges}: each edge's move from its reference position
(\code{along_km}, or \code{along} in map units when a file's resolution is
unknown; positive towards the north or east) over the years, one line per
file and edge, coloured by the edge, or by \code{colour} with the edge as
the line type.

\code{plot_rates}: each file's rate of shift per edge (\code{slope_km_decade}
with its interval, or \code{slope} in map units per year when a resolution
is unknown), a point and its interval, with 0 dotted.

\code{plot_risk}: one risk curve per file, a step function of the
abundance, probability from 0 to 1.
}
\value{
A ggplot object; or, with base graphics, \code{NULL} invisibly.
}
\seealso{\code{\link{range_edges}}, \code{\link{shift_rates}},
\code{\link{viability}}}
\examples{
skink <- system.file("extdata", "heath_skink.mp", package = "zelvatrix")
plot_edges(range_edges(skink, start_year = 2030), engine = "base")

study <- system.file("extdata", "ensemble", "design.csv",
                     package = "zelvatrix")
plot_risk(viability(design = study, table = "curves"), colour = "scenario",
          engine = "base")
rates <- shift_rates(design = study, start_year = 2030)
plot_rates(rates, colour = "scenario", engine = "base")
if (requireNamespace("ggplot2", quietly = TRUE)) {
  picture <- plot_edges(range_edges(design = study, start_year = 2030),
                        colour = "scenario")
  print(picture + ggplot2::theme_minimal())
}
}
