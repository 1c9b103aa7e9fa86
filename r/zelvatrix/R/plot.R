# Pictures of the tables: a ggplot2 object when ggplot2 is installed (to be
# added to, themed and saved as ggplot2's users do), base graphics drawn at
# once otherwise. They take the data frames as the functions return them,
# so that a table filtered or joined by the user plots as well; a design's
# factor column may colour the lines.

# ggplot2's pronoun for the columns of the plotted data.
utils::globalVariables(".data")

# The drawing engine: ggplot2 when asked for or, with "auto", when it is
# installed.
choose_engine <- function(engine) {
  engine <- choose_one(engine, c("auto", "ggplot2", "base"), "engine")
  has_ggplot <- requireNamespace("ggplot2", quietly = TRUE)
  if (engine == "ggplot2" && !has_ggplot) {
    stop("engine = \"ggplot2\" needs the package ggplot2", call. = FALSE)
  }
  if (engine == "auto") engine <- if (has_ggplot) "ggplot2" else "base"
  engine
}

check_table <- function(table, name, columns) {
  wanted <- paste0("a data frame with the columns ",
                   paste(columns, collapse = ", "))
  if (!is.data.frame(table)) bad_argument(name, wanted, table)
  # A data frame shows as a long deparse: name what it lacks instead.
  missing <- setdiff(columns, names(table))
  if (length(missing) > 0L) {
    stop(sprintf("`%s` must be %s; it has no column%s %s", name, wanted,
                 if (length(missing) == 1L) "" else "s",
                 paste0("'", missing, "'", collapse = ", ")), call. = FALSE)
  }
  if (nrow(table) == 0L) stop(sprintf("`%s` has no rows", name), call. = FALSE)
}

# The column that colours the picture, or NULL.
check_colour <- function(table, colour) {
  if (is.null(colour)) return(NULL)
  if (!is.character(colour) || length(colour) != 1L ||
      !colour %in% names(table)) {
    bad_argument("colour", "NULL or the name of a column of the table",
                 colour)
  }
  colour
}

# A palette distinguishable by colour-blind readers (Okabe and Ito), in
# the order zvx gives its colours to groups and files (zvx/TPalette.cpp):
# blue, vermillion, bluish green, reddish purple, orange, sky blue, black,
# and yellow, which shows least on white, last. The same study's groups
# look the same in R as in zvx's pictures.
zvx_palette <- c("#0072B2", "#D55E00", "#009E73", "#CC79A7", "#E69F00",
                 "#56B4E9", "#000000", "#F0E442")

palette_of <- function(n) rep_len(zvx_palette, n)

# ggplot2's colour scale with the keys in order of first appearance, as
# the groups of a design appear, and the colours base graphics give them.
colour_scale <- function(key, title) {
  keys <- unique(key)
  ggplot2::scale_colour_manual(values = named(palette_of(length(keys)),
                                                    keys),
                               breaks = keys, name = title)
}

named <- function(values, names) {
  names(values) <- names
  values
}

# Lines of y over x, one per group, coloured by `key`, in base graphics.
base_lines <- function(x, y, group, key, xlab, ylab, main, legend_title,
                       type = "l", lty_key = NULL) {
  keys <- unique(key)
  colours <- palette_of(length(keys))
  ltys <- if (is.null(lty_key)) NULL else unique(lty_key)
  finite <- is.finite(x) & is.finite(y)
  graphics::plot(range(x[finite]), range(y[finite]), type = "n", xlab = xlab,
                 ylab = ylab, main = main)
  for (g in unique(group)) {
    at <- group == g & finite
    if (!any(at)) next
    k <- match(key[at][[1]], keys)
    lty <- if (is.null(ltys)) 1 else match(lty_key[at][[1]], ltys)
    graphics::lines(x[at], y[at], col = colours[[k]], lty = lty, type = type)
  }
  graphics::legend("topleft", legend = keys, col = colours, lty = 1,
                   title = legend_title, bty = "n")
  if (!is.null(ltys)) {
    graphics::legend("bottomright", legend = ltys, lty = seq_along(ltys),
                     bty = "n")
  }
  invisible(NULL)
}

plot_edges <- function(edges, colour = NULL,
                       engine = c("auto", "ggplot2", "base")) {
  check_table(edges, "edges", c("file", "edge", "year", "along", "along_km"))
  colour <- check_colour(edges, colour)
  engine <- choose_engine(engine)
  # Kilometres when every file's resolution is known, map units otherwise.
  km <- all(is.finite(edges$along_km) | !is.finite(edges$along))
  value <- if (km) edges$along_km else edges$along
  ylab <- paste0("edge's move (", if (km) "km" else "map units",
                 "; + north, east)")
  key <- if (is.null(colour)) edges$edge else as.character(edges[[colour]])
  legend_title <- if (is.null(colour)) "edge" else colour
  group <- paste(edges$file, edges$edge, sep = "\r")
  if (engine == "base") {
    return(base_lines(edges$year, value, group, key, "year", ylab,
                      "Range edges", legend_title,
                      lty_key = if (is.null(colour)) NULL else edges$edge))
  }
  data <- data.frame(year = edges$year, value = value, group = group,
                     key = key, edge = edges$edge, stringsAsFactors = FALSE)
  mapping <- if (is.null(colour)) {
    ggplot2::aes(x = .data$year, y = .data$value, group = .data$group,
                 colour = .data$key)
  } else {
    ggplot2::aes(x = .data$year, y = .data$value, group = .data$group,
                 colour = .data$key, linetype = .data$edge)
  }
  ggplot2::ggplot(data, mapping) +
    ggplot2::geom_line(na.rm = TRUE) +
    colour_scale(key, legend_title) +
    ggplot2::labs(x = "year", y = ylab)
}

plot_rates <- function(rates, colour = NULL,
                       engine = c("auto", "ggplot2", "base")) {
  check_table(rates, "rates",
              c("file", "edge", "slope", "slope_lower", "slope_upper",
                "slope_km_decade", "slope_km_decade_lower",
                "slope_km_decade_upper"))
  colour <- check_colour(rates, colour)
  engine <- choose_engine(engine)
  km <- all(is.finite(rates$slope_km_decade) | !is.finite(rates$slope))
  prefix <- if (km) "slope_km_decade" else "slope"
  data <- data.frame(
    file = rates$file, edge = rates$edge, slope = rates[[prefix]],
    lower = rates[[paste0(prefix, "_lower")]],
    upper = rates[[paste0(prefix, "_upper")]],
    key = if (is.null(colour)) rates$edge else as.character(rates[[colour]]),
    stringsAsFactors = FALSE)
  ylab <- paste0("rate of shift (", if (km) "km/decade" else
    "map units/year", "; + north, east)")
  legend_title <- if (is.null(colour)) "edge" else colour
  files <- unique(data$file)
  edges <- unique(data$edge)
  # Each file a position on x, its edges side by side.
  data$position <- match(data$file, files) +
    (match(data$edge, edges) - (length(edges) + 1) / 2) * 0.2
  if (engine == "base") {
    keys <- unique(data$key)
    colours <- palette_of(length(keys))[match(data$key, keys)]
    span <- range(c(data$lower, data$upper, data$slope), finite = TRUE)
    graphics::plot(data$position, data$slope, col = colours, pch = 19,
                   ylim = span, xaxt = "n", xlab = "", ylab = ylab,
                   main = "Rates of shift")
    graphics::axis(1, at = seq_along(files), labels = basename(files), las = 2,
                   cex.axis = 0.7)
    ok <- is.finite(data$lower) & is.finite(data$upper)
    graphics::segments(data$position[ok], data$lower[ok], data$position[ok],
                       data$upper[ok], col = colours[ok])
    graphics::abline(h = 0, lty = 3)
    graphics::legend("topleft", legend = keys,
                     col = palette_of(length(keys)), pch = 19,
                     title = legend_title, bty = "n")
    return(invisible(NULL))
  }
  data$label <- factor(basename(data$file), levels = unique(basename(files)))
  ggplot2::ggplot(data, ggplot2::aes(x = .data$label, y = .data$slope,
                                     colour = .data$key,
                                     shape = .data$edge)) +
    ggplot2::geom_hline(yintercept = 0, linetype = "dotted") +
    ggplot2::geom_pointrange(
      ggplot2::aes(ymin = .data$lower, ymax = .data$upper),
      position = ggplot2::position_dodge(width = 0.5), na.rm = TRUE) +
    colour_scale(data$key, legend_title) +
    ggplot2::labs(x = "file", y = ylab, shape = "edge") +
    ggplot2::theme(axis.text.x = ggplot2::element_text(angle = 45,
                                                       hjust = 1))
}

plot_risk <- function(curves, curve = c("interval", "terminal", "explosion"),
                      colour = NULL, engine = c("auto", "ggplot2", "base")) {
  check_table(curves, "curves", c("file", "curve", "abundance",
                                  "probability"))
  curve <- choose_one(curve, c("interval", "terminal", "explosion"), "curve")
  colour <- check_colour(curves, colour)
  engine <- choose_engine(engine)
  rows <- curves[curves$curve == curve, , drop = FALSE]
  if (nrow(rows) == 0L) {
    stop(sprintf("`curves` has no rows of the curve \"%s\"", curve),
         call. = FALSE)
  }
  ylab <- c(interval = "P(minimum abundance <= a)",
            terminal = "P(final abundance <= a)",
            explosion = "P(maximum abundance >= a)")[[curve]]
  key <- if (is.null(colour)) basename(rows$file) else
    as.character(rows[[colour]])
  legend_title <- if (is.null(colour)) "file" else colour
  if (engine == "base") {
    return(base_lines(rows$abundance, rows$probability, rows$file, key,
                      "abundance a (individuals)", ylab,
                      paste("Risk curve:", curve), legend_title,
                      type = if (curve == "explosion") "S" else "s"))
  }
  data <- data.frame(abundance = rows$abundance,
                     probability = rows$probability, file = rows$file,
                     key = key, stringsAsFactors = FALSE)
  ggplot2::ggplot(data, ggplot2::aes(x = .data$abundance,
                                     y = .data$probability,
                                     group = .data$file,
                                     colour = .data$key)) +
    ggplot2::geom_step(direction = if (curve == "explosion") "vh" else "hv") +
    colour_scale(key, legend_title) +
    ggplot2::coord_cartesian(ylim = c(0, 1)) +
    ggplot2::labs(x = "abundance a (individuals)", y = ylab)
}
