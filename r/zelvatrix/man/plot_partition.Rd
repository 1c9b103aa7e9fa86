\name{plot_partition}
\alias{plot_partition}
\alias{plot_redlist}
\title{Pictures as zvx draws them: the partition over the years and the
Red List shares}
\description{
Draw with ggplot2 what \command{zvx plot --partition} and \command{zvx
plot --redlist} draw, from the package's data frames, in zvx's colours.
Each returns a ggplot object; both need ggplot2.
}
\usage{
plot_partition(partition)
plot_redlist(shares)
}
\arguments{
  \item{partition}{a table of \code{\link{partition_uncertainty}} with
    \code{over_years = TRUE} (columns \code{edge}, \code{year},
    \code{source}, \code{share}), with or without \code{interactions}, or
    rows of it.}
  \item{shares}{a table of \code{\link{redlist}} with \code{ensemble =
    TRUE}, with or without \code{group_by} (columns \code{n},
    \code{share_CR}, \code{share_EN}, \code{share_VU},
    \code{share_LC_NT}, \code{share_NA} after the grouping columns), or
    rows of it.}
}
\details{
\code{plot_partition}: one panel per edge, titled \dQuote{north edge
(share)}, of the shares stacked from 0 to 1 against the year, one opaque
area per term in the table's order (the factors of \code{by}, their
interactions, the residual last and on top). The terms other than
\code{residual} take, in the order they first come, the Okabe-Ito colours
without black (\code{"#0072B2"}, \code{"#D55E00"}, \code{"#009E73"},
\code{"#CC79A7"}, \code{"#E69F00"}, \code{"#56B4E9"}, \code{"#F0E442"}),
again from the first after seven; the residual is grey
(\code{"#BBBBBB"}). A year whose shares are \code{NA} (every file the same)
is a gap, and so is a year the table leaves out (some file had no
position then; the step of the years is the least distance between two of
them); a \code{NA} share leaves its term and those above it without a
top. A year alone between gaps is a bar half a year wide. Every term is
in the legend. The value axis spans exactly 0 to 1.

\code{plot_redlist}: one horizontal bar per row, the groups in the
table's order, the first at the top, named by their factor levels joined
by \dQuote{, } (\dQuote{all files} without groups). Each bar holds the
shares of the categories from the left, CR, EN, VU, LC/NT and NA, in the
colours of the IUCN (\code{"#D81E05"}, \code{"#FC7F3F"}, \code{"#F9E814"},
\code{"#60C659"}, \code{"#C1B5A5"}); a share of 0 draws nothing. The
number of files, \dQuote{n = 8}, stands right of each bar. Every category
is in the legend, drawn or not.

The colours are those of zvx's pictures, so that the same study looks
the same in R as in zvx's.
}
\value{A ggplot object.}
\seealso{\code{\link{plot_bands}}, \code{\link{partition_uncertainty}},
\code{\link{redlist}}}
\examples{
if (requireNamespace("ggplot2", quietly = TRUE)) {
  study <- system.file("extdata", "ensemble", "design.csv",
                       package = "zelvatrix")
  partition <- partition_uncertainty(study, by = c("scenario", "gcm"),
                                     start_year = 2030, over_years = TRUE,
                                     interactions = TRUE)
  print(plot_partition(partition))
  shares <- redlist(design = study, generation_length = 2,
                    start_year = 2030, ensemble = TRUE,
                    group_by = "scenario")
  print(plot_redlist(shares))
}
}
