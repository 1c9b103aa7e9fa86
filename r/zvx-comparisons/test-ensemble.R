# The ensemble summaries, the partition and the paired compare against
# zvx --ensemble --group-by --complete-years, zvx partition and zvx compare
# --design --baseline on the project's designed fixtures: the same columns
# and rows, doubles of the same bits.

# zvx's table for `args`, every cell as the text zvx wrote, and its
# standard error.
zvx_text <- function(args) {
  output <- tempfile(fileext = ".csv")
  errors <- tempfile(fileext = ".txt")
  on.exit(unlink(c(output, errors)))
  status <- system2(zvx_binary(),
                    c(args[[1]], "--quiet", paste0("--output=", output),
                      shQuote(args[-1])),
                    stdout = FALSE, stderr = errors)
  list(status = status,
       table = read.csv(output, colClasses = "character",
                        na.strings = character()),
       messages = readLines(errors))
}

as_text <- function(table) {
  table <- as_written(table)
  table[] <- lapply(table, as.character)
  table
}

design_fixture <- function(...) {
  project_file("tests", "data", "zvx", ...)
}

test_that("the ensemble summaries are zvx's, per group and complete year", {
  design <- design_fixture("design", "design.csv")
  functions <- list(edges = range_edges, years = year_measures,
                    rates = shift_rates)
  groupings <- list(NULL, "scenario", c("scenario", "gcm"), "replicate",
                    c("gcm", "scenario"))
  # The AOO's cell and a resolution matter to the years summary alone.
  settings <- list(list(), list(share = 0.3, burn_in = 1),
                   list(smooth = "sma", window = 2, axis = "x"),
                   list(aoo_cell = 30, resolution = 0.5))
  compared <- 0L
  rows <- 0L
  for (command in names(functions)) {
    for (group_by in groupings) {
      for (complete in c(FALSE, TRUE)) {
        if (complete && command == "rates") next
        for (setting in settings) {
          if (command != "edges" && !is.null(setting$smooth)) next
          if (command != "years" && !is.null(setting$aoo_cell)) next
          # The rates with the least-squares fit, which the study's four
          # years allow, said to both.
          if (command == "rates") setting$fit <- "ols"
          # zvx years refuses the options of the edges, which no yearly
          # measure depends on.
          if (command == "years") setting[c("share", "burn_in", "axis")] <- NULL
          options <- c(command, "--ensemble", paste0("--design=", design),
                       if (!is.null(group_by)) {
                         paste0("--group-by=", paste(group_by, collapse = ","))
                       },
                       if (complete) "--complete-years",
                       zvx_options(setting))
          want <- zvx_text(options)
          got <- do.call(functions[[command]],
                         c(list(design = design, ensemble = TRUE,
                                group_by = group_by,
                                complete_years = complete), setting))
          label <- paste(options, collapse = " ")
          expect_identical(want$status, 0L, label = label)
          expect_identical(as_text(got), want$table, label = label)
          compared <- compared + 1L
          rows <- rows + nrow(want$table)
        }
      }
    }
  }
  expect_gt(compared, 30L)
  expect_gt(rows, 500L)
})

test_that("the viability summaries are zvx risk --ensemble's, per group", {
  risk <- project_file("tests", "data", "zvx", "risk.mp")
  design <- tempfile(fileext = ".csv")
  on.exit(unlink(design))
  # Three runs of the fixture and the real files that have results.
  files <- c(risk, real_files())
  files <- files[!grepl("noresults", files)]
  writeLines(c("file,scenario", paste0('"', files, '",',
                                       rep_len(c("A", "B"), length(files)))),
             design)
  for (table in c("summary", "curves")) {
    for (group_by in list(NULL, "scenario")) {
      options <- c("risk", "--ensemble", paste0("--table=", table),
                   paste0("--design=", design),
                   if (!is.null(group_by)) "--group-by=scenario")
      want <- zvx_text(options)
      got <- viability(design = design, table = table, ensemble = TRUE,
                       group_by = group_by, on_error = "warn")
      expect_identical(as_text(got), want$table,
                       label = paste(options, collapse = " "))
    }
  }
})

test_that("the partition is zvx partition's, with its messages", {
  designs <- list(design_fixture("partition_design.csv"),
                  design_fixture("design", "design.csv"))
  for (design in designs) {
    for (by in list("scenario", c("scenario", "gcm"), c("gcm", "scenario"))) {
      for (measure in c("slope_km_decade", "slope", "displacement_km",
                        "final_along_km")) {
        # The least-squares fit, which two and four years allow, said to
        # both.
        options <- c("partition", "--fit=ols", paste0("--design=", design),
                     paste0("--by=", paste(by, collapse = ",")),
                     paste0("--measure=", measure))
        want <- zvx_text(options)
        got <- with_warnings(partition_uncertainty(design, by,
                                                   measure = measure,
                                                   fit = "ols"))
        label <- paste(options, collapse = " ")
        expect_identical(as_text(got$value), want$table, label = label)
        # zvx's lines without its "zvx partition: ", and R's argument for
        # its option.
        expect_identical(got$messages,
                         gsub("--by", "`by`",
                              sub("^zvx partition: ", "", want$messages),
                              fixed = TRUE),
                         label = label)
      }
    }
  }
  # Unbalanced: one run less.
  rows <- read.csv(designs[[2]], colClasses = "character")[-1, ]
  rows$file <- file.path(dirname(designs[[2]]), rows$file)
  short <- tempfile(fileext = ".csv")
  on.exit(unlink(short))
  write.csv(rows, short, row.names = FALSE)
  want <- zvx_text(c("partition", "--fit=ols", paste0("--design=", short),
                     "--by=gcm,scenario", "--measure=slope"))
  got <- with_warnings(partition_uncertainty(short, c("gcm", "scenario"),
                                             measure = "slope", fit = "ols"))
  expect_identical(as_text(got$value), want$table)
  expect_match(want$messages, "not balanced")
  expect_identical(got$messages,
                   gsub("--by", "`by`", sub("^zvx partition: ", "",
                                            want$messages), fixed = TRUE))
})

test_that("the partition with interactions and over the years is zvx's", {
  designs <- list(design_fixture("partition_design.csv"),
                  design_fixture("design", "design.csv"))
  # The real files as a design of two made-up factors: the AR(1) fit, the
  # default of both, has years enough there.
  real <- real_files()
  real <- real[!grepl("noresults", real)]
  if (length(real) >= 4L) {
    frame <- data.frame(file = real,
                        scenario = rep_len(c("A", "B"), length(real)),
                        gcm = rep_len(c("g1", "g1", "g2"), length(real)))
    path <- tempfile(fileext = ".csv")
    on.exit(unlink(path))
    write.csv(frame, path, row.names = FALSE)
    designs <- c(designs, path)
  }
  compared <- 0L
  for (design in designs) {
    cases <- list(
      list(options = c("--interactions", "--measure=slope", "--fit=ols"),
           args = list(interactions = TRUE, measure = "slope", fit = "ols")),
      list(options = "--interactions", args = list(interactions = TRUE)),
      list(options = "--over-years", args = list(over_years = TRUE)),
      list(options = c("--over-years", "--interactions", "--measure=along"),
           args = list(over_years = TRUE, interactions = TRUE,
                       measure = "along")))
    # The real files have no resolution line.
    resolution <- if (length(designs) == 3L && identical(design, designs[[3]])) 2 else NULL
    for (case in cases) {
      by <- c("scenario", "gcm")
      case$args$resolution <- resolution
      options <- c("partition", paste0("--design=", design),
                   "--by=scenario,gcm", case$options,
                   if (!is.null(resolution)) "--resolution=2")
      want <- zvx_text(options)
      got <- with_warnings(do.call(partition_uncertainty,
                                   c(list(design, by, on_error = "warn"),
                                     case$args)))
      label <- paste(options, collapse = " ")
      expect_identical(as_text(got$value), want$table, label = label)
      # zvx's own lines without its prefix; the random-walk notes of zvx's
      # AR(1) fit, which the package does not give, left out.
      notes <- want$messages[grepl("^zvx partition: ", want$messages)]
      notes <- notes[!grepl("random walk|phi", notes)]
      expect_identical(got$messages,
                       gsub("--by", "`by`", sub("^zvx partition: ", "", notes),
                            fixed = TRUE),
                       label = label)
      compared <- compared + nrow(want$table)
    }
  }
  expect_gt(compared, 50L)
})

test_that("the paired compare is zvx compare --design --baseline's", {
  design <- design_fixture("compare_design.csv")
  old <- setwd(dirname(design))
  on.exit(setwd(old))
  for (pair_by in list(NULL, "gcm", c("gcm", "replicate"))) {
    options <- c("compare", "--design=compare_design.csv",
                 "--baseline=scenario=base", "--share=0.25", "--burn-in=1",
                 if (!is.null(pair_by)) {
                   paste0("--pair-by=", paste(pair_by, collapse = ","))
                 })
    want <- zvx_text(options)
    got <- with_warnings(compare_scenarios(
      c(scenario = "base"), design = "compare_design.csv", share = 0.25,
      burn_in = 1, pair_by = pair_by, on_error = "warn"))
    expect_identical(as_text(got$value), want$table)
    expect_identical(want$status, 1L)
    failures <- want$messages[!grepl("^zvx compare: ", want$messages)]
    expect_identical(got$messages, gsub("--pair-by", "`pair_by`", failures,
                                        fixed = TRUE))
  }
  # The 2 x 2 x 2 study against scenario A, by climate model and replicate.
  study <- design_fixture("design", "design.csv")
  want <- zvx_text(c("compare", paste0("--design=", study),
                     "--baseline=scenario=A"))
  got <- with_warnings(compare_scenarios(c(scenario = "A"), design = study,
                                         on_error = "warn"))
  expect_gt(nrow(want$table), 0L)
  expect_identical(as_text(got$value), want$table)
  expect_identical(got$messages,
                   want$messages[!grepl("^zvx compare: ", want$messages)])
})
