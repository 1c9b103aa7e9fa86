# The summaries across the files of a designed ensemble: per group and
# year, only the complete years, the shares of the spread each factor
# explains, and each run against its partner. The expected tables are
# worked out by hand beside the fixtures (the project's
# tests/data/zvx/README.md), the partition is also held to R's own
# anova(lm()).

study <- function(name = "design.csv") test_data(file.path("design", name))

# A table as zvx writes it, every cell as text, for comparison with a
# hand-worked table read with every column as text.
as_text <- function(table) {
  table <- as_written(table)
  table[] <- lapply(table, as.character)
  table
}

read_golden <- function(file) {
  read.csv(file, colClasses = "character", na.strings = character())
}

test_that("the ensemble summaries are the hand-worked ones", {
  # The design names its files relative to its folder, as do the tables.
  folder <- dirname(study())
  old <- setwd(folder)
  on.exit(setwd(old))
  cases <- list(
    list(range_edges, list(), "edges_ensemble.csv"),
    list(range_edges, list(complete_years = TRUE),
         "edges_ensemble_complete.csv"),
    list(range_edges, list(group_by = "scenario"), "edges_by_scenario.csv"),
    list(range_edges, list(group_by = "scenario", complete_years = TRUE),
         "edges_by_scenario_complete.csv"),
    # Four years are too few for the default AR(1) fit: the golden is the
    # least-squares one.
    list(shift_rates, list(group_by = "scenario", fit = "ols"),
         "rates_by_scenario.csv"),
    list(year_measures, list(group_by = c("scenario", "gcm")),
         "years_by_scenario_gcm.csv"),
    list(year_measures, list(group_by = c("scenario", "gcm"),
                             complete_years = TRUE),
         "years_by_scenario_gcm_complete.csv"),
    list(year_measures, list(group_by = "gcm", complete_years = TRUE),
         "years_by_gcm_complete.csv"))
  for (case in cases) {
    want <- read_golden(file.path(folder, case[[3]]))
    for (jobs in list(1L, 3L)) {
      got <- do.call(case[[1]], c(list(design = "design.csv", ensemble = TRUE,
                                       jobs = jobs), case[[2]]))
      expect_identical(as_text(got), want, label = case[[3]])
    }
  }
  # n counts files, an integer; the bounds are doubles.
  got <- range_edges(design = "design.csv", ensemble = TRUE,
                     group_by = c("scenario", "gcm"))
  expect_identical(vapply(got, typeof, ""),
                   c(scenario = "character", gcm = "character",
                     year = "integer", edge = "character", n = "integer",
                     median = "double", lower = "double", upper = "double"))
  # The groups in order of their first file: B,g2 B,g1 A,g2 A,g1.
  expect_identical(unique(paste(got$scenario, got$gcm)),
                   c("B g2", "B g1", "A g2", "A g1"))
})

test_that("the years summary judges each measure's complete years alone", {
  # A_g1_2 has nobody in year 2: a total, a count and an area (0), which
  # count, but no effective number, AOO or EOO.
  design <- read.csv(study(), colClasses = "character")
  design$file <- file.path(dirname(study()), design$file)
  got <- year_measures(design = design, ensemble = TRUE,
                       group_by = c("scenario", "gcm"), complete_years = TRUE)
  expect_identical(names(got), c("scenario", "gcm", "year", "measure", "n",
                                 "median", "lower", "upper"))
  a_g1 <- got[got$scenario == "A" & got$gcm == "g1", ]
  area <- a_g1[a_g1$measure == "area_km2", ]
  expect_identical(area$year, 1:4)
  # Areas 2kt with k = 1 and 2; year 2 is {4, 0}.
  expect_identical(area$median, c(3, 2, 9, 12))
  expect_identical(a_g1$measure[a_g1$year == 2L],
                   c("total", "occupied", "area_km2"))
  expect_identical(a_g1$n, rep(2L, nrow(a_g1)))
  # B,g2's year 4 has one file (B_g2_2 ended): not complete, left out.
  expect_identical(unique(got$year[got$scenario == "B" & got$gcm == "g2"]),
                   1:3)
  # Without a resolution the km² measures are NA, the others summarised.
  lumped <- year_measures(test_data("drift.mp"), ensemble = TRUE)
  km2 <- grepl("_km2$", lumped$measure)
  expect_true(all(lumped$n[km2] == 0L) && all(is.na(lumped$median[km2])))
  expect_true(all(lumped$n[!km2] == 1L))
  # The AOO is counted on the cells asked for.
  band <- test_data("band_1.mp")
  aoo <- function(cell) {
    got <- year_measures(band, ensemble = TRUE, aoo_cell = cell)
    got$median[got$measure == "aoo_km2" & got$year == 1L]
  }
  expect_identical(c(aoo(2), aoo(30)), c(16, 2700))
})

test_that("the viability summaries take group_by as the others do", {
  design <- data.frame(file = rep(test_data("risk.mp"), 1), scenario = "A")
  got <- viability(design = design, ensemble = TRUE, group_by = "scenario")
  lumped <- viability(test_data("risk.mp"), ensemble = TRUE)
  expect_identical(got, cbind(scenario = "A", lumped))
  curves <- viability(test_data("risk.mp"), "curves", ensemble = TRUE)
  expect_identical(names(curves),
                   c("curve", "abundance", "n", "median", "lower", "upper"))
})

partition_design <- function() test_data("partition_design.csv")

test_that("the partition is the worked example: 16, 36 and 4 of 56", {
  want <- read_golden(test_data("partition_slope.csv"))
  # Two years: the slopes are the least-squares fit's (the AR(1) fit needs
  # five).
  for (args in list(list(measure = "slope", fit = "ols"),
                    list(measure = "displacement_km"),
                    list(measure = "final_along_km"),
                    list(resolution = 0.1, fit = "ols"))) {
    got <- do.call(partition_uncertainty,
                   c(list(partition_design(), c("scenario", "gcm")), args))
    expect_identical(vapply(got, typeof, ""),
                     c(edge = "character", source = "character",
                       df = "integer", sum_sq = "double", share = "double"))
    expect_identical(as_text(got), want)
  }
})

# The per-file measure of `edge` and the design, for lm().
measures_of <- function(design, edge, measure) {
  rates <- shift_rates(design = design, fit = "ols")
  rows <- rates[rates$edge == edge, ]
  rows[[measure]]
}

# partition_uncertainty() against anova(lm(measure ~ by...)).
expect_anova <- function(design, by, measure = "slope") {
  got <- suppressWarnings(partition_uncertainty(design, by, measure = measure,
                                                fit = "ols"))
  rates <- shift_rates(design = design, fit = "ols")
  for (edge in c("north", "centre")) {
    rows <- rates[rates$edge == edge, ]
    formula <- stats::reformulate(by, response = measure)
    fit <- stats::anova(stats::lm(formula, data = rows))
    mine <- got[got$edge == edge, ]
    expect_identical(mine$source, c(by, "residual"))
    expect_identical(mine$df, as.integer(fit$Df))
    expect_equal(mine$sum_sq, fit$`Sum Sq`, tolerance = 1e-9)
    expect_equal(mine$share, fit$`Sum Sq` / sum(fit$`Sum Sq`),
                 tolerance = 1e-9)
  }
}

test_that("the partition agrees with anova(lm()), balanced or not", {
  design <- read.csv(study(), colClasses = "character")
  design$file <- file.path(dirname(study()), design$file)
  # Balanced: the 2 x 2 x 2 study, in either order of the factors.
  expect_anova(design, c("scenario", "gcm"))
  expect_anova(design, c("gcm", "replicate", "scenario"), "displacement_km")
  # Unbalanced: without one run the order of the factors matters, and
  # the warning says so.
  short <- design[-1, ]
  expect_anova(short, c("scenario", "gcm"))
  expect_anova(short, c("gcm", "scenario"))
  expect_warning(partition_uncertainty(short, c("scenario", "gcm"),
                                       measure = "slope", fit = "ols"),
                 "not balanced, and the shares depend on the order of `by`",
                 fixed = TRUE)
  a <- partition_uncertainty(short, c("scenario", "gcm"), measure = "slope",
                             fit = "ols") |>
    suppressWarnings()
  b <- partition_uncertainty(short, c("gcm", "scenario"), measure = "slope",
                             fit = "ols") |>
    suppressWarnings()
  expect_false(isTRUE(all.equal(a$sum_sq[a$source == "gcm"],
                                b$sum_sq[b$source == "gcm"])))
  # A balanced design warns of nothing.
  expect_silent(partition_uncertainty(design, c("scenario", "gcm"),
                                      measure = "slope", fit = "ols"))
})

test_that("files whose measure is NA are left out, each with a warning", {
  # After a burn-in of one of the two years, no file has a slope.
  files <- c("partition_a_g1.mp", "partition_b_g1.mp")
  design <- data.frame(file = vapply(files, test_data, ""),
                       scenario = c("A", "B"))
  got <- with_warnings(partition_uncertainty(design, "scenario",
                                             measure = "slope", burn_in = 1))
  expect_identical(nrow(got$value), 0L)
  expect_identical(got$messages, c(
    paste0(design$file, ": slope is NA for north, south, centre: left out ",
           "of those series' fits"),
    paste0(c("north", "south", "centre"),
           ": no file has a finite slope, so the series has no rows")))
})

test_that("each run is compared with its partner of the baseline scenario", {
  # The golden table names the baseline band,1.mp, whose comma the
  # package's copy does not carry.
  folder <- tempfile()
  dir.create(folder)
  on.exit(unlink(folder, recursive = TRUE))
  for (name in c("band2.mp", "drift.mp", "rates.mp", "quantile.mp",
                 "rates_noisy.mp", "compare_design.csv")) {
    file.copy(test_data(name), folder)
  }
  file.copy(test_data("band_1.mp"), file.path(folder, "band,1.mp"))
  want <- read_golden(test_data("compare_paired.csv"))
  old <- setwd(folder)
  on.exit(setwd(old), add = TRUE)
  for (pair_by in list(NULL, "gcm")) {
    got <- with_warnings(compare_scenarios(
      c(scenario = "base"), design = "compare_design.csv", share = 0.25,
      burn_in = 1, on_error = "warn", pair_by = pair_by))
    expect_identical(as_text(got$value), want)
    expect_identical(got$messages[[1]], paste0(
      "drift.mp: scenario=warm, gcm=g2, replicate=1: no baseline, no file ",
      "has scenario=base, gcm=g2",
      if (is.null(pair_by)) ", replicate=1" else ""))
    expect_match(got$messages[[2]], paste0(
      "rates_noisy.mp: scenario=warm, gcm=g3, replicate=1: 2 baselines ",
      "have scenario=base, gcm=g3.* \\('rates.mp', 'quantile.mp'\\); name ",
      "the columns that tell them apart with `pair_by`"))
  }
  # With on_error = "stop", the first file without a partner stops the run.
  error <- tryCatch(compare_scenarios(c(scenario = "base"),
                                      design = "compare_design.csv"),
                    error = identity)
  expect_s3_class(error, "zelvatrix_file_error")
  expect_identical(error$file, "drift.mp")
})

test_that("misused ensemble, partition and pairing arguments are refused", {
  d <- study()
  cases <- list(
    list(quote(range_edges(design = d, group_by = "scenario")),
         "`group_by` needs `ensemble = TRUE`: it groups the summary"),
    list(quote(range_edges(study("A_g1_1.mp"), ensemble = TRUE,
                           group_by = "scenario")),
         "`group_by` needs `design`: the groups are its columns"),
    list(quote(range_edges(design = d, ensemble = TRUE, group_by = "file")),
         "`group_by`: the column 'file' names each file, not a group"),
    list(quote(range_edges(design = d, ensemble = TRUE, group_by = "model")),
         "`group_by` 'model': design table '.*design.csv' has no column 'model'"),
    list(quote(range_edges(design = d, ensemble = TRUE,
                           group_by = c("gcm", "gcm"))),
         "`group_by` 'gcm,gcm': .*gcm.* twice"),
    list(quote(range_edges(design = d, ensemble = TRUE, group_by = NA)),
         "`group_by` must be NULL or the names of factor columns"),
    list(quote(range_edges(design = d, complete_years = TRUE)),
         "`complete_years = TRUE` needs `ensemble = TRUE`"),
    list(quote(shift_rates(design = d, ensemble = TRUE,
                           complete_years = TRUE)),
         "`complete_years` is not available for shift_rates\\(\\): its ensemble table has no years"),
    list(quote(viability(study("A_g1_1.mp"), "time", ensemble = TRUE)),
         "`ensemble = TRUE` is not available for table = \"time\""),
    list(quote(range_edges(design = d, ensemble = "yes")),
         "`ensemble` must be TRUE or FALSE"),
    list(quote(partition_uncertainty(d, "model")),
         "`by` 'model': 'model' is not a factor column of design table '.*design.csv' \\(scenario, gcm, replicate\\)"),
    list(quote(partition_uncertainty(d, c("gcm", "gcm"))),
         "`by` 'gcm,gcm': 'gcm' is named twice"),
    list(quote(partition_uncertainty(d, character())),
         "`by` must be the names of factor columns"),
    list(quote(partition_uncertainty(d, "gcm", measure = "speed")),
         "`measure` must be one of"),
    list(quote(partition_uncertainty(by = "gcm")),
         "`design` must be given"),
    list(quote(compare_scenarios(c(scenario = "C"), design = d)),
         "`baseline` 'scenario=C': no file of the design has scenario=C in design table '.*design.csv'"),
    list(quote(compare_scenarios(c(scenario = "A"), design = d,
                                 pair_by = "scenario")),
         "`pair_by` 'scenario': "),
    list(quote(compare_scenarios(c(scenario = "A"), study("A_g1_1.mp"))),
         "needs `design`"),
    list(quote(compare_scenarios(study("A_g1_1.mp"), design = d,
                                 pair_by = "gcm")),
         "`pair_by` needs a baseline of the design"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], label = deparse(case[[1]]))
  }
})
