# The range in a GIS: the package's tables as sf objects, and the layers of
# zvx export computed by the same library code. sf is suggested, not
# imported: only these functions need it.

layer_names <- c("patches", "edges", "edge_members", "hull", "aoo_cells")

need_sf <- function(what) {
  if (!requireNamespace("sf", quietly = TRUE)) {
    stop(sprintf(paste0("%s needs the package sf, which is not installed: ",
                        "install.packages(\"sf\")"), what), call. = FALSE)
  }
}

# The reference system and its units per kilometre (1000 for metres), as
# zvx export takes them: a projected system, whose unit is a length.
read_crs <- function(crs) {
  if (is.null(crs)) return(list(crs = sf::st_crs(NA), units_per_km = NA_real_))
  if (!(is.character(crs) && length(crs) == 1L && !is.na(crs)) &&
      !inherits(crs, "crs") && !(is.numeric(crs) && length(crs) == 1L)) {
    bad_argument("crs", "NULL, an EPSG code or text sf::st_crs() reads",
                 crs)
  }
  system <- tryCatch(sf::st_crs(crs), error = function(e) sf::st_crs(NA))
  if (is.na(system)) {
    bad_argument("crs", "a reference system sf::st_crs() reads", crs)
  }
  if (isTRUE(system$IsGeographic) || is.null(system$ud_unit)) {
    stop(sprintf(paste0("`crs` %s is not a projected reference system; the ",
                        "map's kilometres need one whose unit is a length ",
                        "(such as \"EPSG:3035\", metres)"),
                 shown(format(crs))), call. = FALSE)
  }
  metres <- as.numeric(units::set_units(
    units::set_units(1, system$ud_unit, mode = "standard"), "m",
    mode = "standard"))
  list(crs = system, units_per_km = 1000 / metres)
}

check_origin <- function(origin) {
  if (!is.numeric(origin) || length(origin) != 2L || anyNA(origin) ||
      !all(is.finite(origin))) {
    bad_argument("origin", "two numbers, c(X, Y)", origin)
  }
  as.double(origin)
}

# The coordinate rule of zvx export: (X + x * s, Y + y * s), or Y - y * s
# with y_down, s = r * k; in the same order of operations, so that the
# doubles are zvx's.
place_xy <- function(x, y, origin, scale, y_down) {
  if (is.na(scale)) return(cbind(x, y))
  dy <- y * scale
  cbind(origin[[1]] + x * scale, if (y_down) origin[[2]] - dy else
    origin[[2]] + dy)
}

# A geometry of map units, placed; a ring turned over by y_down is turned
# back to counterclockwise, as zvx export writes it.
place_geometry <- function(g, origin, scale, y_down) {
  if (sf::st_is_empty(g)) return(g)
  if (inherits(g, "POINT")) {
    return(sf::st_point(place_xy(g[[1]], g[[2]], origin, scale, y_down)[1, ]))
  }
  if (inherits(g, "LINESTRING")) {
    return(sf::st_linestring(place_xy(g[, 1], g[, 2], origin, scale, y_down)))
  }
  ring <- g[[1]]
  placed <- place_xy(ring[, 1], ring[, 2], origin, scale, y_down)
  if (y_down && !is.na(scale)) placed <- placed[rev(seq_len(nrow(placed))), ]
  sf::st_polygon(list(placed))
}

# Kilometres per map unit of each row's file: `resolution` when given,
# else the file's resolution line.
row_resolutions <- function(files, resolution) {
  if (!is.null(resolution)) return(rep(check_resolution(resolution),
                                       length(files)))
  known <- vapply(unique(files), function(file) {
    value <- tryCatch(read_mp(file)$resolution, error = function(e) {
      stop(sprintf(paste0("as_sf() reads the resolution of %s, which ",
                          "failed: %s; give `resolution`"), file,
                   conditionMessage(e)), call. = FALSE)
    })
    if (is.na(value)) {
      stop(sprintf(paste0("%s has no resolution line, so its place in the ",
                          "reference system is unknown; give `resolution`"),
                   file), call. = FALSE)
    }
    value
  }, numeric(1))
  unname(known[files])
}

as_sf <- function(table, crs = NULL, origin = c(0, 0), y_down = FALSE,
                  resolution = NULL) {
  need_sf("as_sf()")
  if (!is.data.frame(table) || !("file" %in% names(table))) {
    bad_argument("table", paste0("a table of edge_members(), range_edges() ",
                                 "or year_measures(hull = TRUE)"), table)
  }
  system <- read_crs(crs)
  origin <- check_origin(origin)
  y_down <- check_flag(y_down, "y_down")
  columns <- names(table)
  if ("hull" %in% columns) {
    kind <- "hull"
  } else if (all(c("x", "y", "patch", "taken") %in% columns)) {
    kind <- "members"
  } else if (all(c("x", "y", "edge", "along") %in% columns)) {
    kind <- "edges"
  } else {
    bad_argument("table", paste0("a table of edge_members(), range_edges() ",
                                 "or year_measures(hull = TRUE)"), table)
  }
  files <- as.character(table$file)
  scale <- if (is.null(crs)) rep(NA_real_, nrow(table)) else
    row_resolutions(files, resolution) * system$units_per_km
  if (kind == "hull") {
    shapes <- sf::st_as_sfc(as.character(table$hull))
    geometry <- lapply(seq_along(shapes), function(i) {
      place_geometry(shapes[[i]], origin, scale[[i]], y_down)
    })
    out <- table[setdiff(columns, "hull")]
  } else {
    if (kind == "edges" && any(is.na(table$x) & !is.na(table$y))) {
      stop(paste0("edges of edge_rule = \"quantile\" have no point: they ",
                  "are lines across the landscape, which ",
                  "export_layers(layers = \"edges\") makes"), call. = FALSE)
    }
    geometry <- lapply(seq_len(nrow(table)), function(i) {
      if (is.na(table$x[[i]]) || is.na(table$y[[i]])) return(sf::st_point())
      sf::st_point(place_xy(table$x[[i]], table$y[[i]], origin, scale[[i]],
                            y_down)[1, ])
    })
    out <- table
  }
  sf::st_sf(out, geometry = sf::st_sfc(geometry, crs = system$crs))
}

export_layers <- function(files = NULL, crs = NULL, origin = c(0, 0),
                          layers = c("patches", "edges", "edge_members",
                                     "hull", "aoo_cells"),
                          years = NULL, dsn = NULL,
                          start_year = 1, axis = "y", share = 0.1,
                          burn_in = 0, clean = 0, y_down = FALSE,
                          resolution = NULL,
                          edge_rule = c("centroid", "quantile"),
                          occupied_above = 0, aoo_cell = 2, jobs = NULL,
                          on_error = c("stop", "warn"), design = NULL) {
  need_sf("export_layers()")
  system <- read_crs(crs)
  origin <- check_origin(origin)
  if (!is.character(layers) || length(layers) == 0L || anyNA(layers) ||
      !all(layers %in% layer_names) || anyDuplicated(layers)) {
    bad_argument("layers", paste0("names among ",
                                  paste0("\"", layer_names, "\"",
                                         collapse = ", "),
                                  ", each once"), layers)
  }
  if (!is.null(years)) {
    if (!is.numeric(years) || length(years) == 0L || anyNA(years) ||
        any(years != round(years)) || any(years < 1) ||
        any(years > .Machine$integer.max)) {
      bad_argument("years", "NULL (all) or whole calendar years", years)
    }
  }
  if (!is.null(dsn) && !(is.character(dsn) && length(dsn) == 1L &&
                         !is.na(dsn) && grepl("\\.gpkg$", dsn,
                                              ignore.case = TRUE))) {
    bad_argument("dsn", "NULL or the name of a GeoPackage file (.gpkg)", dsn)
  }
  settings <- table_settings(start_year, axis, share, burn_in, clean, "none",
                             NULL, FALSE, y_down, resolution, edge_rule,
                             occupied_above)
  if (!is_number(aoo_cell) || !(aoo_cell > 0)) {
    bad_argument("aoo_cell", "a number of km above 0", aoo_cell)
  }
  settings$aoo_cell <- as.double(aoo_cell)
  settings$layer <- list(projected = !is.null(crs),
                         origin_x = origin[[1]], origin_y = origin[[2]],
                         units_per_km = if (is.null(crs)) 1000 else
                           system$units_per_km,
                         years = as.integer(if (is.null(years)) integer() else
                           years))
  wanted <- layer_names[layer_names %in% layers]
  if ("patches" %in% wanted) {
    wanted <- append(wanted, "populations", after = match("patches", wanted))
  }
  out <- list()
  for (name in wanted) {
    table <- run_table(paste0("layer_", name), files, design, NULL, settings,
                       jobs, on_error)
    if ("year" %in% names(table)) {
      table$date <- as.Date(ifelse(table$year <= 9999L,
                                   sprintf("%04d-01-01", table$year), NA))
    }
    out[[name]] <- if (name == "populations") table else
      sf::st_as_sf(table, wkt = "geometry", crs = system$crs)
  }
  if (is.null(dsn)) return(out)
  # Written whole under a temporary name beside `dsn`, then renamed, so
  # that a failure never leaves a complete-looking file.
  partial <- tempfile(".zelvatrix-partial-", tmpdir = dirname(dsn),
                      fileext = ".gpkg")
  on.exit(unlink(partial), add = TRUE)
  for (name in names(out)) {
    sf::st_write(out[[name]], partial, layer = name, quiet = TRUE)
  }
  if (!file.rename(partial, dsn)) {
    stop(sprintf("cannot write %s", dsn), call. = FALSE)
  }
  invisible(out)
}
