# The pictures zvx draws, drawn from the package's data frames with
# ggplot2: the ensemble summaries as a median line and a 2.5 % to 97.5 %
# band per group (zvx plot --ensemble --group-by), and one file's map in
# given years (zvx map). Groups take zvx's colours in zvx's order, the
# order in which the design first names them.

need_ggplot <- function(what) {
  if (!requireNamespace("ggplot2", quietly = TRUE)) {
    stop(sprintf("%s needs the package ggplot2", what), call. = FALSE)
  }
}

# The columns of an ensemble summary that are neither its abscissa, its
# series nor its numbers: the design's factors of group_by, in order.
summary_parts <- function(summary) {
  numbers <- c("n", "median", "lower", "upper")
  x <- intersect(c("year", "abundance"), names(summary))
  series <- intersect(c("edge", "curve", "measure"), names(summary))
  groups <- setdiff(names(summary), c(x, series, numbers))
  list(x = x, series = series, groups = groups)
}

# One key per row: the group's factor levels joined as zvx joins them in
# its legend ("high, g1"); one key for a summary without groups.
group_key <- function(table, groups) {
  if (length(groups) == 0L) return(rep("all files", nrow(table)))
  do.call(paste, c(unname(lapply(table[groups], as.character)),
                   sep = ", "))
}

plot_bands <- function(summary) {
  need_ggplot("plot_bands()")
  check_table(summary, "summary", c("n", "median", "lower", "upper"))
  parts <- summary_parts(summary)
  key <- group_key(summary, parts$groups)
  keys <- unique(key)
  title <- if (length(parts$groups) == 0L) NULL else
    paste(parts$groups, collapse = ", ")
  series <- if (length(parts$series) == 0L) rep("", nrow(summary)) else
    as.character(summary[[parts$series[[1L]]]])
  data <- data.frame(key = factor(key, levels = keys), series = series,
                     median = summary$median, lower = summary$lower,
                     upper = summary$upper, stringsAsFactors = FALSE)
  colours <- named(palette_of(length(keys)), keys)
  scales <- list(
    ggplot2::scale_colour_manual(values = colours, breaks = keys,
                                 name = title),
    ggplot2::scale_fill_manual(values = colours, breaks = keys, name = title))
  if (length(parts$x) == 0L) {
    # Rates: no abscissa; each edge's median and band per group, one
    # panel per measure.
    data$measure <- if ("measure" %in% names(summary))
      as.character(summary$measure) else ""
    data$edge <- if ("edge" %in% names(summary))
      as.character(summary$edge) else ""
    return(ggplot2::ggplot(data, ggplot2::aes(x = .data$edge,
                                              y = .data$median,
                                              colour = .data$key)) +
             ggplot2::geom_pointrange(
               ggplot2::aes(ymin = .data$lower, ymax = .data$upper),
               position = ggplot2::position_dodge(width = 0.5),
               na.rm = TRUE) +
             ggplot2::facet_wrap(~measure, scales = "free_y") +
             scales + ggplot2::labs(x = "edge", y = "median, 2.5\u201397.5 %"))
  }
  data$x <- summary[[parts$x]]
  data$group <- paste(key, series, sep = "\r")
  steps <- parts$x == "abundance"
  line <- if (steps) ggplot2::geom_step(direction = "hv", na.rm = TRUE) else
    ggplot2::geom_line(na.rm = TRUE)
  mapping <- ggplot2::aes(x = .data$x, y = .data$median, group = .data$group,
                          colour = .data$key, fill = .data$key)
  if (length(parts$series) > 0L && parts$series[[1L]] == "edge") {
    mapping$linetype <- quote(.data$series)
  }
  ggplot2::ggplot(data, mapping) +
    ggplot2::geom_ribbon(ggplot2::aes(ymin = .data$lower, ymax = .data$upper),
                         alpha = 0.2, colour = NA, na.rm = TRUE) +
    line + scales +
    ggplot2::labs(x = if (steps) "abundance (individuals)" else "year",
                  y = "median, band 2.5\u201397.5 %",
                  linetype = if (is.null(mapping$linetype)) NULL else "edge")
}

plot_map <- function(mp, members, years) {
  need_ggplot("plot_map()")
  if (!is.list(mp) || !all(c("patches", "populations") %in% names(mp))) {
    bad_argument("mp", "a list as read_mp() returns it", mp)
  }
  check_table(members, "members", c("edge", "year", "patch"))
  if (!is.numeric(years) || length(years) == 0L ||
      !all(years %in% mp$populations$year)) {
    bad_argument("years", "years the file holds", years)
  }
  # Kilometres when the resolution is known, as zvx map's axes and scale.
  km <- is.finite(mp$resolution %||% NA_real_)
  factor <- if (km) mp$resolution else 1
  unit <- if (km) "km" else "map units"
  at <- match(mp$populations$patch, mp$patches$patch)
  rows <- mp$populations$year %in% years
  data <- data.frame(year = mp$populations$year[rows],
                     patch = mp$populations$patch[rows],
                     x = mp$patches$x[at[rows]] * factor,
                     y = mp$patches$y[at[rows]] * factor,
                     population = mp$populations$population[rows],
                     stringsAsFactors = FALSE)
  # Each patch in the colour of the first edge it belongs to that year,
  # the edges in zvx's colours (the first named blue, the other
  # vermillion); other occupied patches grey, empty ones hollow.
  edges <- unique(as.character(members$edge))
  member <- members[members$year %in% years, , drop = FALSE]
  first <- member[!duplicated(paste(member$year, member$patch)), ,
                  drop = FALSE]
  which_edge <- first$edge[match(paste(data$year, data$patch),
                                 paste(first$year, first$patch))]
  # An empty patch stays hollow grey even where zvx members lists it.
  data$kind <- ifelse(data$population <= 0, "empty patches",
                      ifelse(!is.na(which_edge), paste(which_edge, "edge"),
                             "other occupied patches"))
  kinds <- c(paste(edges, "edge"), "other occupied patches", "empty patches")
  colours <- named(c(palette_of(length(edges)), "#999999", "#999999"), kinds)
  data$kind <- factor(data$kind, levels = kinds)
  occupied <- data[data$population > 0, , drop = FALSE]
  hulls <- do.call(rbind, lapply(split(occupied, occupied$year), function(d) {
    if (nrow(d) < 3L) return(NULL)
    d[grDevices::chull(d$x, d$y), c("year", "x", "y")]
  }))
  picture <- ggplot2::ggplot(data, ggplot2::aes(x = .data$x, y = .data$y)) +
    ggplot2::geom_point(
      data = data[data$population <= 0, , drop = FALSE],
      ggplot2::aes(colour = .data$kind), shape = 1, size = 0.8) +
    ggplot2::geom_point(
      data = occupied,
      ggplot2::aes(size = .data$population, fill = .data$kind,
                   colour = .data$kind),
      shape = 21, alpha = 0.6) +
    ggplot2::scale_size_area(name = "individuals") +
    ggplot2::scale_colour_manual(values = colours, breaks = kinds,
                                 name = NULL, drop = FALSE) +
    ggplot2::scale_fill_manual(values = colours, breaks = kinds, name = NULL,
                               drop = FALSE, guide = "none") +
    ggplot2::facet_wrap(~year) +
    ggplot2::coord_equal() +
    ggplot2::labs(x = if (km) "easting (km)" else "x (map units)",
                  y = if (km) "northing (km)" else "y (map units)")
  if (!is.null(hulls) && nrow(hulls) > 0L) {
    picture <- picture +
      ggplot2::geom_polygon(data = hulls, fill = NA, colour = "#000000",
                            linetype = "dashed", linewidth = 0.3)
  }
  picture
}

`%||%` <- function(a, b) if (is.null(a)) b else a
