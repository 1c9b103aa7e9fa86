# The pictures zvx draws, drawn from the package's data frames with
# ggplot2: the ensemble summaries as a median line and a 2.5 % to 97.5 %
# band per group (zvx plot --ensemble --group-by), one file's map in
# given years (zvx map), the partition's shares over the years (zvx plot
# --partition) and the Red List categories' shares per group (zvx plot
# --redlist). Groups take zvx's colours in zvx's order, the order in which
# the design first names them.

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
  # Column by column, so that a data.table (whose [ joins) reads alike.
  do.call(paste, c(unname(lapply(groups, function(g) as.character(table[[g]]))),
                   sep = ", "))
}

# Stops naming `column` of the table `name` unless it holds numbers, none
# NA, each within [low, high] (shares may pass 1 by a rounding).
check_numbers <- function(table, name, column, low = -Inf, high = Inf,
                          na_ok = FALSE) {
  values <- table[[column]]
  if (!is.numeric(values)) {
    stop(sprintf("`%s`: column '%s' must hold numbers", name, column),
         call. = FALSE)
  }
  if (!na_ok && anyNA(values)) {
    stop(sprintf("`%s`: column '%s' holds NA", name, column), call. = FALSE)
  }
  known <- values[!is.na(values)]
  if (any(known < low | known > high)) {
    stop(sprintf("`%s`: column '%s' holds values outside %s to %s", name,
                 column, format(low), format(high)), call. = FALSE)
  }
}

plot_bands <- function(summary) {
  need_ggplot("plot_bands()")
  check_table(summary, "summary", c("n", "median", "lower", "upper"))
  # A data.table's [ joins: read as the data frame it is.
  summary <- as.data.frame(summary)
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

# The partition's terms take the palette without black, which would read
# as ink, and the residual a neutral grey, as zvx/TPartitionPlot.cpp.
partition_term_colours <- function(terms) {
  colours <- rep("#BBBBBB", length(terms))
  others <- terms != "residual"
  colours[others] <- rep_len(zvx_palette[-7L], sum(others))
  named(colours, terms)
}

# Each edge's shares stacked in the order its terms first come, year by
# year: a term's area runs from the shares below it to its own top. A NA
# share, or a term the year lacks, leaves that term and those above it
# without a top, a gap, as zvx leaves it; so does a year the table leaves
# out.
stack_shares <- function(partition) {
  edge <- as.character(partition$edge)
  source <- as.character(partition$source)
  pieces <- lapply(unique(edge), function(name) {
    rows <- edge == name
    years <- unique(partition$year[rows])
    # Years the table leaves out (no partition: some file had no position
    # then) are a gap, as in zvx, not bridged: the step is the least
    # distance between two years, and a longer one holds left-out years,
    # the first of them added with no shares.
    sorted <- sort(years)
    steps <- diff(sorted)
    if (any(steps > 0)) {
      step <- min(steps[steps > 0])
      years <- sort(c(years, sorted[-length(sorted)][steps > step] + step))
    }
    terms <- unique(source[rows])
    shares <- matrix(NA_real_, length(years), length(terms))
    shares[cbind(match(partition$year[rows], years),
                 match(source[rows], terms))] <- partition$share[rows]
    upper <- t(apply(shares, 1L, cumsum))
    if (length(terms) == 1L) upper <- t(upper)
    lower <- cbind(0, upper[, -length(terms), drop = FALSE])
    data.frame(edge = name, year = rep(years, length(terms)),
               term = rep(terms, each = length(years)),
               lower = as.vector(lower), upper = as.vector(upper),
               stringsAsFactors = FALSE)
  })
  do.call(rbind, pieces)
}

plot_partition <- function(partition) {
  need_ggplot("plot_partition()")
  check_table(partition, "partition", c("edge", "year", "source", "share"))
  partition <- as.data.frame(partition)
  check_numbers(partition, "partition", "year")
  # A share is of the variance: 0 to 1, NA where every file is the same.
  check_numbers(partition, "partition", "share", 0, 1 + 1e-9, na_ok = TRUE)
  for (column in c("edge", "source")) {
    if (anyNA(partition[[column]])) {
      stop(sprintf("`partition`: column '%s' holds NA", column),
           call. = FALSE)
    }
  }
  edges <- unique(as.character(partition$edge))
  terms <- unique(as.character(partition$source))
  colours <- partition_term_colours(terms)
  data <- stack_shares(partition)
  data$term <- factor(data$term, levels = terms)
  data$edge <- factor(data$edge, levels = edges)
  # Each stretch of years with shares its own area, so that a gap stays
  # one (and no area is left with no year, which ggplot2 cannot draw); a
  # year alone between gaps has no stretch to fill: a bar half a year
  # wide, as zvx draws it.
  # The stack holds each edge's term's years together, in order: a
  # stretch begins with a series or after a gap.
  drawn <- is.finite(data$lower) & is.finite(data$upper)
  series <- paste(data$edge, data$term, sep = "\r")
  n <- nrow(data)
  begins <- c(TRUE, series[-1L] != series[-n] | !drawn[-n])
  data$stretch <- cumsum(begins)
  shares <- data[drawn, , drop = FALSE]
  years <- tabulate(shares$stretch, nbins = max(data$stretch))[shares$stretch]
  titles <- named(paste(edges, "edge (share)"), edges)
  # Every edge a panel and every year on the axis, drawn or not.
  picture <- ggplot2::ggplot(data, ggplot2::aes(x = .data$year)) +
    ggplot2::geom_blank() +
    ggplot2::geom_ribbon(data = shares[years > 1L, , drop = FALSE],
                         ggplot2::aes(ymin = .data$lower, ymax = .data$upper,
                                      fill = .data$term,
                                      group = .data$stretch),
                         colour = NA, alpha = 1) +
    ggplot2::geom_rect(data = shares[years == 1L, , drop = FALSE],
                       ggplot2::aes(xmin = .data$year - 0.25,
                                    xmax = .data$year + 0.25,
                                    ymin = .data$lower, ymax = .data$upper,
                                    fill = .data$term),
                       colour = NA, inherit.aes = FALSE)
  picture +
    ggplot2::facet_wrap(~edge, ncol = 1L, drop = FALSE,
                        labeller = ggplot2::as_labeller(titles)) +
    # Every term in the key, drawn or not: one left out could not be told
    # from its neighbours.
    ggplot2::scale_fill_manual(values = colours, breaks = terms,
                               limits = terms, drop = FALSE, name = "term") +
    ggplot2::scale_x_continuous(breaks = whole_breaks) +
    # Three labels stay apart in a low panel, when many edges or a long
    # key leave little height.
    ggplot2::scale_y_continuous(breaks = c(0, 0.5, 1),
                                minor_breaks = c(0.25, 0.75),
                                expand = c(0, 0)) +
    # The shares' sum may pass 1 by a rounding: kept, not dropped.
    ggplot2::coord_cartesian(ylim = c(0, 1), expand = FALSE) +
    ggplot2::labs(x = "year", y = "share") +
    # On white, as zvx draws it: the residual's grey would be lost on
    # ggplot2's grey panel.
    ggplot2::theme_bw() +
    # The key under the panels, small: with three factors and their
    # interactions it has eight rows. Two columns fit a column's width
    # (85 mm) up to the name of three factors' joint interaction; longer
    # names take one.
    # No space between the key's rows: by rows, ggplot2 would add its
    # spacing to each, and a model of four factors' sixteen terms would
    # squeeze the panels to nothing.
    ggplot2::theme(legend.position = "bottom",
                   legend.key.size = ggplot2::unit(4, "mm"),
                   legend.spacing.y = ggplot2::unit(0, "mm"),
                   legend.text = ggplot2::element_text(size = 8)) +
    ggplot2::guides(fill = ggplot2::guide_legend(
      title.position = "top", byrow = TRUE,
      ncol = if (max(nchar(terms)) > 22L) 1L else 2L))
}

# Years are whole: no tick between two of them.
whole_breaks <- function(limits) {
  breaks <- pretty(limits, n = 4L)
  breaks[breaks == round(breaks)]
}

# The IUCN's colours of the Red List categories, those of zvx plot
# --redlist, from the most threatened; NA (not assessed) neutral.
redlist_colours <- c(CR = "#D81E05", EN = "#FC7F3F", VU = "#F9E814",
                     "LC/NT" = "#60C659", "NA" = "#C1B5A5")

plot_redlist <- function(shares) {
  need_ggplot("plot_redlist()")
  columns <- c("n", "share_CR", "share_EN", "share_VU", "share_LC_NT",
               "share_NA")
  check_table(shares, "shares", columns)
  shares <- as.data.frame(shares)
  check_numbers(shares, "shares", "n", 0)
  for (column in columns[-1L]) {
    check_numbers(shares, "shares", column, 0, 1 + 1e-9, na_ok = TRUE)
  }
  categories <- names(redlist_colours)
  # The group columns come before n, as redlist() writes them; columns
  # after the table's own are not part of a group's name.
  groups <- names(shares)[seq_len(match("n", names(shares)) - 1L)]
  key <- group_key(shares, groups)
  bars <- nrow(shares)
  # The first group at the top.
  at <- rev(seq_len(bars))
  values <- as.matrix(shares[columns[-1L]])
  right <- t(apply(values, 1L, cumsum))
  if (bars == 1L) right <- matrix(right, nrow = 1L)
  left <- cbind(0, right[, -5L, drop = FALSE])
  data <- data.frame(bar = rep(seq_len(bars), 5L),
                     category = factor(rep(categories, each = bars),
                                       levels = categories),
                     left = as.vector(left), right = as.vector(right),
                     y = rep(at, 5L), share = as.vector(values))
  # A category no file falls in has no area; a group without files none.
  data <- data[is.finite(data$share) & data$share > 0, , drop = FALSE]
  labels <- data.frame(y = at, label = paste("n =", shares$n))
  # Room right of the bars for "n = ...": about 1.7 mm a character of the
  # 3 mm text, plus a gap.
  room <- max(nchar(labels$label)) * 1.7 + 3
  ggplot2::ggplot(data) +
    ggplot2::geom_rect(ggplot2::aes(xmin = .data$left, xmax = .data$right,
                                    ymin = .data$y - 0.35,
                                    ymax = .data$y + 0.35,
                                    fill = .data$category),
                       colour = NA) +
    ggplot2::geom_text(data = labels,
                       ggplot2::aes(x = 1.015, y = .data$y,
                                    label = .data$label),
                       hjust = 0, size = 3) +
    ggplot2::scale_fill_manual(values = redlist_colours, breaks = categories,
                               limits = categories, drop = FALSE,
                               name = "category") +
    ggplot2::scale_x_continuous(breaks = seq(0, 1, by = 0.25)) +
    ggplot2::scale_y_continuous(breaks = at, labels = key) +
    ggplot2::coord_cartesian(xlim = c(0, 1), ylim = c(0.5, bars + 0.5),
                             expand = FALSE, clip = "off") +
    ggplot2::labs(x = "share of files",
                  y = if (length(groups) == 0L) NULL else
                    paste(groups, collapse = ", ")) +
    ggplot2::guides(fill = ggplot2::guide_legend(title.position = "top",
                                                 nrow = 1L)) +
    # On white, as zvx draws it: NA's grey stands out from it.
    ggplot2::theme_bw() +
    ggplot2::theme(legend.position = "bottom",
                   legend.key.size = ggplot2::unit(4, "mm"),
                   legend.text = ggplot2::element_text(size = 8),
                   plot.margin = ggplot2::margin(2, room, 2, 2,
                                                 unit = "mm"))
}
