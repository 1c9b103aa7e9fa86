# A design's reserved columns start_year and resolution: each file's own
# start year and resolution (the argument's where a cell is empty), not
# factors; the cells and a spreadsheet's separators refused; and the
# progress bar of a long run, silent when the session is not interactive.

read_text_table <- function(file) {
  read.csv(file, colClasses = "character", na.strings = character())
}

as_text_table <- function(table) {
  table <- as_written(table)
  table[] <- lapply(table, as.character)
  table
}

test_that("historical and future runs take their rows' start years", {
  # The hand-worked tables of zvx (tests/data/zvx/README.md): historical
  # runs from 1950 at the argument's 2 km, future ones from 2030 at their
  # rows' 0.5 km; the factors are period and scenario only.
  risk <- test_data("risk.mp")
  data <- dirname(test_data("design/periods.csv"))
  old <- setwd(dirname(data))
  on.exit(setwd(old))
  table <- "design/periods.csv"
  frame <- read.csv(table)
  frame$file <- file.path("design", frame$file)
  expect_identical(typeof(frame$start_year), "integer")
  for (design in list(table, frame)) {
    expect_identical(
      as_text_table(shift_rates(design = design, resolution = 2, fit = "ols")),
      read_text_table("design/periods_rates.csv"))
    expect_identical(
      as_text_table(compare_scenarios(c(scenario = "baseline"),
                                      design = design)),
      read_text_table("design/periods_compare.csv"))
  }
  # Without the argument the historical runs keep their files' 1 km.
  rates <- shift_rates(design = table, fit = "ols")
  expect_identical(rates$slope_km_decade[rates$edge == "north"],
                   c(10, 50, 15, 35))
  # The viability results' calendar years come from the row too.
  runs <- tempfile("runs")
  dir.create(runs)
  file.copy(risk, file.path(runs, c("a.mp", "b.mp")))
  writeLines(c("file,run,start_year", "a.mp,one,2001", "b.mp,two,"),
             file.path(runs, "design.csv"))
  got <- viability(design = file.path(runs, "design.csv"), table = "time")
  alone <- viability(file.path(runs, "a.mp"), table = "time",
                     start_year = 2001)
  expect_identical(got$year_from[got$run == "one"], alone$year_from)
  expect_identical(got$year_from[got$run == "two"],
                   viability(file.path(runs, "b.mp"), table = "time")$year_from)
})

test_that("the settings are not factors, and bad cells are refused", {
  design <- test_data("design/periods.csv")
  expect_error(shift_rates(design = design, ensemble = TRUE,
                           group_by = "start_year"),
               "`group_by`: the column 'start_year' sets each file's own value, it is not a factor",
               fixed = TRUE)
  expect_error(partition_uncertainty(design, by = "resolution"),
               "'resolution' is not a factor column", fixed = TRUE)
  expect_error(compare_scenarios(c(start_year = "1950"), design = design),
               "'start_year' is not a factor column", fixed = TRUE)

  folder <- tempfile("cells")
  dir.create(folder)
  file.copy(test_data("rates.mp"), file.path(folder, "a.mp"))
  a <- file.path(folder, "a.mp")
  table <- function(...) {
    path <- tempfile("design", tmpdir = folder, fileext = ".csv")
    writeLines(c(...), path)
    path
  }
  year <- "is not a whole year from 1 to 99999999"
  km <- paste("is not a number of kilometres per map unit above 0 (digits,",
              "with a point for decimals)")
  csv <- list(
    list(table("file,run,start_year", "a.mp,x,1950.5"),
         paste("row 2, column 'start_year': '1950.5'", year)),
    list(table("file,start_year", "a.mp,0"),
         paste("row 2, column 'start_year': '0'", year)),
    list(table("file,run,resolution", "a.mp,x,\"0,5\""),
         paste("row 2, column 'resolution': '0,5'", km)),
    list(table("file;scenario", "a.mp;A"),
         paste("its fields are separated by semicolons, not commas; save the",
               "design table as comma-separated values (CSV, with the comma",
               "as the field separator)")),
    list(table("file\tscenario", "a.mp\tA"),
         "its fields are separated by tabs, not commas"))
  for (row in csv) {
    error <- tryCatch(shift_rates(design = row[[1]]), error = identity)
    expect_s3_class(error, "zelvatrix_design_error")
    expect_true(startsWith(conditionMessage(error),
                           sprintf("design table '%s': %s", row[[1]],
                                   row[[2]])),
                label = conditionMessage(error))
  }
  frames <- list(
    list(data.frame(file = a, start_year = 1950.5),
         paste("row 1, column 'start_year': '1950.5'", year)),
    list(data.frame(file = a, start_year = "19x0"),
         paste("row 1, column 'start_year': '19x0'", year)),
    list(data.frame(file = a, run = 1, resolution = -1),
         paste("row 1, column 'resolution': '-1'", km)),
    list(data.frame(file = a, run = 1, resolution = Inf),
         paste("row 1, column 'resolution': 'Inf'", km)),
    list(data.frame(file = a, run = 1, resolution = "0,5"),
         paste("row 1, column 'resolution': '0,5'", km)))
  for (row in frames) {
    error <- tryCatch(shift_rates(design = row[[1]]), error = identity)
    expect_s3_class(error, "zelvatrix_design_error")
    expect_identical(conditionMessage(error), paste0("`design`: ", row[[2]]))
  }
  # Empty cells, NA or "", take the argument's; the settings alone make a
  # design, a list of files with their own values.
  plain <- shift_rates(a, start_year = 7, resolution = 3)
  for (cell in list(NA, "")) {
    own <- shift_rates(design = data.frame(file = a, start_year = cell,
                                           resolution = cell),
                       start_year = 7, resolution = 3)
    expect_identical(own, plain)
  }
  expect_identical(
    shift_rates(design = data.frame(file = a, start_year = "7",
                                    resolution = 3)),
    plain)
})

test_that("a long run shows a progress bar only where asked", {
  files <- rep(example_file("transect.mp"), 201)
  stderr_of <- function(expr) {
    capture.output(value <- expr, type = "message")
  }
  # Not interactive, as under R CMD check and Rscript: silent.
  old <- options(zelvatrix.progress = NULL)
  on.exit(options(old))
  expect_false(interactive())
  quiet <- stderr_of(year_measures(files, jobs = 2))
  expect_identical(quiet, character())
  # Asked for: the bar reaches the last file.
  options(zelvatrix.progress = TRUE)
  shown <- paste(stderr_of(year_measures(files, jobs = 2)), collapse = "\n")
  expect_match(shown, "100%", fixed = TRUE)
  # And the table is the same.
  options(zelvatrix.progress = FALSE)
  expect_identical(year_measures(files[1:3]),
                   year_measures(files[1:3], jobs = 1))
})
