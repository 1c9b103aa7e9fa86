\name{as_sf}
\alias{as_sf}
\alias{export_layers}
\title{The range in a GIS: sf objects and the layers of zvx export}
\description{
\code{as_sf} turns a table of \code{\link{edge_members}}, of
\code{\link{range_edges}} or of \code{year_measures(hull = TRUE)} into an
sf object placed in a projected reference system: the members and the edge
centroids as points, the hulls as polygons (points or lines with fewer than
three corners). \code{export_layers} makes the layers of
\command{zvx export} with the same library code, as sf objects, and writes
them to a GeoPackage when \code{dsn} is given. Both need the package
\pkg{sf}, and fail naming it without.
}
\usage{
as_sf(table, crs = NULL, origin = c(0, 0), y_down = FALSE,
      resolution = NULL)
export_layers(files = NULL, crs = NULL, origin = c(0, 0),
              layers = c("patches", "edges", "edge_members", "hull",
                         "aoo_cells"),
              years = NULL, dsn = NULL, start_year = 1, axis = "y",
              share = 0.1, burn_in = 0, clean = 0, y_down = FALSE,
              resolution = NULL, edge_rule = c("centroid", "quantile"),
              occupied_above = 0, aoo_cell = 2, jobs = NULL,
              on_error = c("stop", "warn"), design = NULL)
}
\arguments{
  \item{table}{a table of \code{edge_members}, \code{range_edges} (the
    centroid rule: edges of the quantile rule are lines, which
    \code{export_layers} makes) or \code{year_measures(hull = TRUE)}.}
  \item{crs}{the projected reference system of \code{origin}, anything
    \code{sf::st_crs} reads (\code{"EPSG:3035"}, WKT, PROJ);
    \code{NULL} (the default): map units, in no reference system.}
  \item{origin}{\code{c(X, Y)}, the coordinates in the unit of \code{crs}
    of the map point (0, 0).}
  \item{y_down}{the map's y grows southwards: a point lies at
    Y - y r k (and, for the tables, the edge at the largest y is the
    south). Give the value the table was made with.}
  \item{resolution}{kilometres per map unit; \code{NULL}: \code{as_sf}
    reads each file's resolution line, \code{export_layers} takes the
    file's as the other functions do.}
  \item{layers}{the layers made, among those of the default.}
  \item{years}{\code{NULL} (all) or the calendar years kept.}
  \item{dsn}{\code{NULL}, or a GeoPackage file (\code{.gpkg}) the layers
    are written to, whole under a temporary name and then renamed.}
  \item{files, start_year, axis, share, burn_in, clean, edge_rule,
    occupied_above, aoo_cell, jobs, on_error, design}{as for
    \code{\link{range_edges}} and \code{year_measures}.}
}
\details{
A point (x, y) of a file lies at (X + x r k, Y + y r k), or Y - y r k with
\code{y_down}: (X, Y) is \code{origin}, r the file's kilometres per map
unit, k the reference system's units per kilometre (1000 for metres). With
resolution 2, origin (500000, 6000000) and EPSG:3035, the map point
(10, 4) lies at (520000, 6008000), or (520000, 5992000) with
\code{y_down}. The coordinates are those \command{zvx export} writes, to
the bit.

The layers of \code{export_layers}: \code{patches} (a point per patch, and
beside it the data frame \code{populations}: patch, year, population,
occupied), \code{edges} (per edge and year from the burn-in on, the edge
centroid as a point, or with the quantile rule a line across the
landscape at the edge's position), \code{edge_members} (the rows of
\code{edge_members} as points), \code{hull} (the convex hull of the
occupied patches per year, with the areas of \code{year_measures}) and
\code{aoo_cells} (the occupied cells of \code{aoo_cell} km on the grid
origin with the smallest count). Every layer with a year has a column
\code{date}, 1 January of that year.
}
\value{
\code{as_sf}: an sf object, the table's columns (without \code{hull}) and
a column \code{geometry}. \code{export_layers}: a named list of the layers
as sf objects (\code{populations} a data frame), invisibly when written
to \code{dsn}.
}
\examples{
if (requireNamespace("sf", quietly = TRUE)) {
  file <- system.file("extdata", "heath_skink.mp", package = "zelvatrix")
  hulls <- as_sf(year_measures(file, start_year = 2001, hull = TRUE),
                 crs = "EPSG:3035", origin = c(4321000, 3210000))
  layers <- export_layers(file, crs = "EPSG:3035",
                          origin = c(4321000, 3210000), layers = "edges",
                          start_year = 2001)
}
}
\seealso{\code{\link{range_edges}}, and \command{zvx export} (man page
zvx-export(1)), which writes the same layers.}
