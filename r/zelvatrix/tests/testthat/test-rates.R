# shift_rates fits each series as R's own lm() does: the series rebuilt
# from range_edges() (the edges' positions) and year_measures() (the
# weighted centre), signed so that larger is further north or east, then
# lm(), confint(), summary()$r.squared, the median of the pairwise slopes
# and the last minus the first position.

# The reference figures of one series, NA where the number of points
# cannot give them (n < 2: none; n = 2: slope, theil_sen, displacement).
reference_fit <- function(year, position, level) {
  keep <- !is.na(position)
  t <- year[keep]
  p <- position[keep]
  n <- length(p)
  out <- c(years = as.double(n), first_year = NA, last_year = NA, slope = NA,
           slope_se = NA, slope_lower = NA, slope_upper = NA, r_squared = NA,
           theil_sen = NA, displacement = NA, still = 0)
  if (n == 0L) return(out)
  out[c("first_year", "last_year")] <- c(t[[1]], t[[n]])
  if (n < 2L) return(out)
  pairs <- utils::combn(n, 2L)
  out[["theil_sen"]] <- stats::median((p[pairs[2, ]] - p[pairs[1, ]]) /
                                        (t[pairs[2, ]] - t[pairs[1, ]]))
  out[["displacement"]] <- p[[n]] - p[[1]]
  fit <- stats::lm(p ~ t)
  out[["slope"]] <- stats::coef(fit)[["t"]]
  if (n < 3L) return(out)
  out[["still"]] <- all(p == p[[1]])
  out[["slope_se"]] <- summary(fit)$coefficients["t", "Std. Error"]
  out[c("slope_lower", "slope_upper")] <- stats::confint(fit, "t", level)
  out[["r_squared"]] <- summary(fit)$r.squared
  out
}

# The series of one file under the settings `args`, as the rates table's
# rows: the two edges in table order, then the centre.
reference_rates <- function(file, args, level) {
  edges <- do.call(range_edges, c(list(file), args))
  centre <- year_measures(file, start_year = args$start_year %||% 1,
                          occupied_above = args$occupied_above %||% 0)
  axis <- args$axis %||% "y"
  sign <- if (axis == "y" && isTRUE(args$y_down)) -1 else 1
  burn_in <- args$burn_in %||% 0
  centre <- centre[seq_len(nrow(centre)) > burn_in, ]
  rows <- list()
  for (edge in unique(edges$edge)) {
    series <- edges[edges$edge == edge, ]
    rows[[edge]] <- reference_fit(series$year, sign * series[[axis]], level)
  }
  rows$centre <- reference_fit(centre$year,
                               sign * centre[[paste0("weighted_", axis)]],
                               level)
  rows
}

`%||%` <- function(a, b) if (is.null(a)) b else a

# Three patches whose populations never change: every series stands still.
still_mp <- function() {
  file <- tempfile(fileext = ".mp")
  writeLines(c("Still", "Grid 1 km", "A,0,0,a.KCH", "B,0,5,b.KCH",
               "C,0,10,c.KCH", "Migration", "Pop. ALL", rep("30 0 0 0", 4),
               "Pop. 1", rep("10 0 0 0", 4), "Pop. 2", rep("10 0 0 0", 4),
               "Pop. 3", rep("10 0 0 0", 4)), file)
  file
}

settings <- list(
  list(args = list(), level = 0.95),
  list(args = list(axis = "x", burn_in = 3, start_year = 2000), level = 0.9),
  list(args = list(y_down = TRUE, edge_rule = "quantile", share = 0.25),
       level = 0.99),
  list(args = list(occupied_above = 1, weighted = TRUE, share = 0.3),
       level = 0.5))

test_that("the rates are lm(), confint() and r.squared of the series", {
  files <- c(real_files(), test_data("rates_noisy.mp"), example_files(),
             still_mp())
  checked <- 0L
  still <- 0L
  for (setting in settings) {
    for (file in files) {
      rates <- tryCatch(
        suppressMessages(do.call(shift_rates, c(list(file), setting$args,
                                                list(level = setting$level,
                                                     fit = "ols")))),
        error = function(e) NULL)
      if (is.null(rates)) next  # the real file without results
      want <- suppressWarnings(suppressMessages(
        reference_rates(file, setting$args, setting$level)))
      expect_identical(rates$edge, names(want))
      for (row in seq_len(nrow(rates))) {
        w <- want[[row]]
        label <- paste(basename(file), rates$edge[[row]],
                       paste(names(setting$args), setting$args, collapse = " "))
        expect_identical(rates$years[[row]], as.integer(w[["years"]]),
                         label = label)
        expect_identical(rates$first_year[[row]], w[["first_year"]])
        expect_identical(rates$last_year[[row]], w[["last_year"]])
        expect_identical(rates$displacement[[row]], w[["displacement"]])
        expect_identical(rates$theil_sen[[row]], w[["theil_sen"]])
        if (w[["still"]] == 1) {
          # Every position equal (a still edge, as in several real files):
          # lm()'s figures are rounding noise, the exact ones are a flat
          # line without scatter and without r^2.
          expect_identical(
            unlist(rates[row, c("slope", "slope_se", "slope_lower",
                                "slope_upper", "r_squared")],
                   use.names = FALSE),
            c(0, 0, 0, 0, NA), label = label)
          still <- still + 1L
          next
        }
        for (figure in c("slope", "slope_se", "slope_lower", "slope_upper",
                         "r_squared")) {
          expect_equal(rates[[figure]][[row]], w[[figure]], tolerance = 1e-10,
                       label = paste(label, figure))
        }
        checked <- checked + 1L
      }
    }
  }
  # Most series move; those of the still file (and a few of the real
  # files) stand still.
  expect_gt(checked, 100L)
  expect_gt(still, 0L)
})

test_that("the km columns are the map-unit figures times the resolution", {
  noisy <- test_data("rates_noisy.mp")
  rates <- shift_rates(noisy, resolution = 2.5)
  expect_identical(rates$slope_km_decade, rates$slope * 25)
  expect_identical(rates$slope_km_decade_lower, rates$slope_lower * 25)
  expect_identical(rates$slope_km_decade_upper, rates$slope_upper * 25)
  expect_identical(rates$theil_sen_km_decade, rates$theil_sen * 25)
  expect_identical(rates$displacement_km, rates$displacement * 2.5)
})

test_that("files without a resolution are told once per call, as a message", {
  noisy <- test_data("rates_noisy.mp")  # 1 km
  unknown <- test_data("drift.mp")  # no line
  calls <- list(
    list(quote(shift_rates(c(unknown, noisy, unknown))), 2L),
    list(quote(range_edges(unknown)), 1L),
    list(quote(year_measures(c(noisy, unknown))), 1L),
    # The table has no column in kilometres: nothing to say.
    list(quote(edge_members(c(unknown, unknown, unknown))), 0L),
    # Each file compared whose along_diff_km is NA, the baseline no file of
    # the table.
    list(quote(compare_scenarios(unknown, c(unknown, unknown))), 2L),
    list(quote(shift_rates(noisy)), 0L),
    list(quote(shift_rates(unknown, resolution = 1)), 0L))
  for (row in calls) {
    told <- list()
    value <- withCallingHandlers(eval(row[[1]]), message = function(m) {
      told[[length(told) + 1L]] <<- m
      invokeRestart("muffleMessage")
    })
    label <- deparse(row[[1]])
    expect_length(told, if (row[[2]] > 0L) 1L else 0L)
    if (row[[2]] == 0L) next
    expect_s3_class(told[[1]], "zelvatrix_unknown_resolution")
    expect_identical(told[[1]]$count, row[[2]], label = label)
    expect_identical(
      conditionMessage(told[[1]]),
      paste0(row[[2]], if (row[[2]] == 1L) " file has" else " files have",
             " no resolution line, so kilometres are NA; give the kilometres",
             " per map unit with `resolution = KM`\n"),
      label = label)
  }
  # suppressMessages silences it, and the km columns are NA.
  expect_silent(rates <- suppressMessages(shift_rates(unknown)))
  expect_true(all(is.na(rates$slope_km_decade)))
  # A file that fails is not counted; with on_error = "stop" the error
  # alone is signalled.
  missing <- file.path(tempdir(), "absent.mp")
  expect_message(
    expect_warning(shift_rates(c(missing, unknown), on_error = "warn"),
                   class = "zelvatrix_file_warning"),
    "^1 file has", class = "zelvatrix_unknown_resolution")
})
