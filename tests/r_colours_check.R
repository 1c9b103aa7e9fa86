# The R package's pictures against zvx's: for the example ensemble grouped
# by its design's factors, the colour plot_bands() gives each group must
# be the colour zvx plot --ensemble --group-by draws it in, and the groups
# come in the same order; and plot_redlist() must give each Red List
# category the colour zvx plot --redlist fills it with, its bars in zvx's
# order. The package's R sources are read as they are
# (no installed package needed); the summary is zvx's own table, which the
# package's range_edges(ensemble = TRUE) returns column for column.
#
# Usage: Rscript r_colours_check.R ZVX SOURCE_DIR WORK_DIR
# Exits 77 (skipped) when ggplot2 is not installed.

args <- commandArgs(trailingOnly = TRUE)
stopifnot(length(args) == 3)
zvx <- normalizePath(args[1])
source_dir <- normalizePath(args[2])
work <- args[3]
if (!requireNamespace("ggplot2", quietly = TRUE)) {
  message("ggplot2 is not installed: skipped")
  quit(status = 77)
}
unlink(work, recursive = TRUE)
dir.create(work, recursive = TRUE)
package <- file.path(source_dir, "r", "zelvatrix", "R")
for (file in c("zelvatrix.R", "plot.R", "figures.R")) {
  source(file.path(package, file))
}
design <- file.path(source_dir, "examples", "ensemble", "design.csv")

for (group_by in c("scenario", "scenario,gcm", "gcm,scenario")) {
  run <- function(...) {
    system2(zvx, c(..., "-q", "--start-year", "2030", "--design", design,
                   "--group-by", group_by), stdout = TRUE)
  }
  summary <- utils::read.csv(text = run("edges", "--ensemble"),
                             stringsAsFactors = FALSE)
  built <- ggplot2::ggplot_build(plot_bands(summary))
  keys <- levels(built$plot$data$key)
  # The colour of each key, in R: the scale's values in the keys' order.
  scale <- built$plot$scales$get_scales("colour")
  r_colours <- scale$map(keys)
  svg <- file.path(work, "groups.svg")
  run("plot", "--ensemble", "--output", svg)
  text <- paste(readLines(svg, warn = FALSE), collapse = "\n")
  lines <- regmatches(text, gregexpr("<g class=\"line\"[^>]*>", text))[[1]]
  group <- sub(".*data-group=\"([^\"]*)\".*", "\\1", lines)
  stroke <- sub(".* stroke=\"([^\"]*)\".*", "\\1", lines)
  zvx_colours <- stroke[match(keys, group)]
  cat(group_by, ":", paste(keys, r_colours, zvx_colours, collapse = "; "),
      "\n")
  # Same groups, in the order zvx lists them in its legend.
  legend <- regmatches(text, gregexpr("class=\"legend-text\"[^>]*>[^<]*", text))[[1]]
  legend <- sub(" \\(n = [0-9]+\\)$", "", sub(".*>", "", legend))
  stopifnot(identical(keys, legend[legend %in% keys]))
  stopifnot(!anyNA(zvx_colours), identical(toupper(unname(r_colours)),
                                           toupper(zvx_colours)))
}
cat("R and zvx colour every group alike\n")

# The Red List shares: each category in the same colour, the groups in the
# same order (zvx's first bar at the top, as R's).
categories <- c("CR", "EN", "VU", "LC/NT", "NA")
for (group_by in c("", "scenario", "scenario,gcm")) {
  grouping <- if (nzchar(group_by)) c("--group-by", group_by) else NULL
  run <- function(...) {
    system2(zvx, c(..., "-q", "--start-year", "2030", "--generation-length",
                   "2", "--design", design, grouping), stdout = TRUE)
  }
  shares <- utils::read.csv(text = run("redlist", "--ensemble"),
                            stringsAsFactors = FALSE, check.names = FALSE)
  built <- ggplot2::ggplot_build(plot_redlist(shares))
  r_colours <- built$plot$scales$get_scales("fill")$map(categories)
  svg <- file.path(work, "redlist.svg")
  run("plot", "--redlist", "--output", svg)
  text <- paste(readLines(svg, warn = FALSE), collapse = "\n")
  parts <- regmatches(text, gregexpr("<rect class=\"bar-part\"[^>]*>",
                                     text))[[1]]
  category <- sub(".*data-category=\"([^\"]*)\".*", "\\1", parts)
  fill <- sub(".* fill=\"([^\"]*)\".*", "\\1", parts)
  zvx_colours <- fill[match(categories, category)]
  bars <- regmatches(text, gregexpr("<g class=\"bar\"[^>]*>", text))[[1]]
  zvx_groups <- sub(".*data-group=\"([^\"]*)\".*", "\\1", bars)
  # R's axis labels from the top down.
  y <- built$layout$panel_params[[1]]$y
  r_groups <- rev(y$get_labels()[order(y$get_breaks())])
  cat(if (nzchar(group_by)) group_by else "ungrouped", ":",
      paste(categories, r_colours, zvx_colours, collapse = "; "), "|",
      paste(r_groups, collapse = "; "), "\n")
  stopifnot(!anyNA(zvx_colours),
            identical(toupper(unname(r_colours)), toupper(zvx_colours)),
            identical(as.character(r_groups), zvx_groups))
}
cat("R and zvx colour every Red List category alike\n")
