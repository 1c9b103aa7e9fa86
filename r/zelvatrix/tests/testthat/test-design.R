# The design of a study: files given by a design table or a data frame,
# each table carrying the factors right after `file`.

# A study folder: a design table naming two runs under runs/, relative to
# the table's folder, and the runs themselves.
study_folder <- function() {
  folder <- tempfile("study")
  dir.create(file.path(folder, "runs"), recursive = TRUE)
  file.copy(example_file("transect.mp"), file.path(folder, "runs", "a.mp"))
  file.copy(example_file("heath_skink.mp"),
            file.path(folder, "runs", "b.mp"))
  writeLines(c("scenario,gcm,file", "low,g1,runs/a.mp",
               "\"high, hot\",g2,runs/b.mp"),
             file.path(folder, "design.csv"))
  folder
}

# `table` with the factor values inserted after `after` by hand, the rows
# of file k taking row k of `factors`.
with_columns <- function(table, factors, files, after = "file") {
  rows <- match(table$file, files)
  at <- match(after, names(table))
  out <- c(as.list(table)[seq_len(at)],
           lapply(factors, function(column) column[rows]),
           as.list(table)[-seq_len(at)])
  as.data.frame(out, stringsAsFactors = FALSE, check.names = FALSE)
}

test_that("every table carries the design's factors right after file", {
  folder <- study_folder()
  design <- file.path(folder, "design.csv")
  files <- file.path(folder, c("runs/a.mp", "runs/b.mp"))
  factors <- list(scenario = c("low", "high, hot"), gcm = c("g1", "g2"))
  calls <- list(
    range_edges = function(...) range_edges(..., start_year = 2030),
    edge_members = function(...) edge_members(...),
    year_measures = function(...) year_measures(..., clean = 1),
    shift_rates = function(...) shift_rates(..., level = 0.9),
    summary = function(...) viability(..., table = "summary",
                                      on_error = "warn"),
    occupancy = function(...) viability(..., table = "occupancy",
                                        on_error = "warn"))
  for (name in names(calls)) {
    run <- calls[[name]]
    plain <- suppressWarnings(run(files))
    # The CSV names each file from the table's folder, as zvx does.
    expect_identical(suppressWarnings(run(design = design)),
                     with_columns(plain, factors, files), label = name)
    # A data frame names the files as given; factor columns of any type
    # are text.
    frame <- data.frame(file = factor(files), scenario = factors$scenario,
                        gcm = factor(factors$gcm), stringsAsFactors = FALSE)
    expect_identical(suppressWarnings(run(design = frame)),
                     with_columns(plain, factors, files), label = name)
  }
  # compare: after baseline and file; the baseline is given apart.
  baseline <- files[[1]]
  plain <- compare_scenarios(baseline, files[[1]])
  expect_identical(
    compare_scenarios(baseline,
                      design = data.frame(file = files[[1]], run = 7L)),
    with_columns(plain, list(run = "7"), files[[1]]))
  # A numeric factor is written as R writes it, and the rows follow the
  # design's order.
  frame <- data.frame(file = rev(files), replicate = c(2, 10))
  rates <- shift_rates(design = frame)
  expect_identical(unique(rates$file), rev(files))
  expect_identical(unique(rates$replicate), c("2", "10"))
})

test_that("the example study reads with its design table", {
  study <- example_file("ensemble", "design.csv")
  rates <- shift_rates(design = study, start_year = 2030)
  expect_identical(names(rates)[1:5],
                   c("file", "scenario", "gcm", "replicate", "edge"))
  expect_identical(nrow(rates), 24L)
  expect_identical(unique(rates$file),
                   file.path(dirname(study), read.csv(study)$file))
  # The north edge moves faster under the high scenario, on every run.
  north <- rates[rates$edge == "north", ]
  expect_true(all(north$slope_km_decade[north$scenario == "high"] >
                    max(north$slope_km_decade[north$scenario == "low"])))
})

test_that("a bad design is refused before any file is read", {
  folder <- tempfile("designs")
  dir.create(folder)
  file.copy(example_file("transect.mp"), file.path(folder, "a.mp"))
  file.copy(example_file("transect.mp"), file.path(folder, "b.mp"))
  table <- function(...) {
    path <- tempfile("design", tmpdir = folder, fileext = ".csv")
    writeLines(c(...), path)
    path
  }
  a <- file.path(folder, "a.mp")
  csv <- list(
    list(table("file,scenario", "a.mp,low", "a.mp,high"),
         "row 3, column 'file': 'a.mp' is in row 2 already"),
    list(table("file,scenario", "a.mp,low", "./a.mp,high"),
         "row 3, column 'file': './a.mp' is the file of row 2 under another name"),
    list(table("scenario,gcm", "low,g1"),
         "row 1 has no column 'file' naming the MP files"),
    list(table("file", "a.mp"), paste0("row 1 has no factor column beside ",
                                       "'file' (a scenario, a climate model, ...)")),
    list(table("file,gcm,gcm", "a.mp,g1,g2"),
         "row 1 names the column 'gcm' twice"),
    list(table("file,\"gcm,rcp\"", "a.mp,g1"),
         paste0("row 1, column 2 names the factor 'gcm,rcp', which holds a ",
                "comma; factors are named in lists split at commas ",
                "(--group-by, --by, --pair-by): rename the column")),
    list(table("file,scenario", "a.mp,low,extra"),
         "row 2 has 3 fields, the header 2"),
    list(table("file,scenario", "a.mp,"),
         "row 2, column 'scenario' is empty"),
    list(table("file,scenario", "a.mp,\"low"),
         "row 2 has a quote that is never closed"),
    list(table("file,scenario"), "the design table lists no file"),
    list(table("file,year", "a.mp,2030"),
         "its column 'year' is named like a column of the table; rename it"),
    list(file.path(folder, "absent.csv"), "cannot open the design table"))
  for (row in csv) {
    error <- tryCatch(range_edges(design = row[[1]]), error = identity)
    expect_s3_class(error, "zelvatrix_design_error")
    expect_identical(conditionMessage(error),
                     sprintf("design table '%s': %s", row[[1]], row[[2]]))
  }
  frames <- list(
    list(data.frame(file = c(a, a), s = 1:2),
         "row 2, column 'file': '%s' is in row 1 already"),
    list(data.frame(file = c(a, file.path(folder, ".", "a.mp")), s = 1:2),
         "row 2, column 'file': '%s/./a.mp' is the file of row 1 under another name"),
    list(data.frame(scenario = "low"), "no column 'file' naming the MP files"),
    list(data.frame(file = a),
         "no factor column beside 'file' (a scenario, a climate model, ...)"),
    list(data.frame(file = a, s = NA), "row 1, column 's' is empty"),
    list(data.frame(file = c(a, ""), s = 1:2), "row 2, column 'file' is empty"),
    list(data.frame(file = a, edge = "n"),
         "its column 'edge' is named like a column of the table; rename it"),
    list(data.frame(file = character(), s = character()), "it lists no file"))
  for (row in frames) {
    want <- paste0("`design`: ", if (grepl("%s", row[[2]], fixed = TRUE)) {
      sprintf(row[[2]], if (grepl("/./", row[[2]])) folder else a)
    } else {
      row[[2]]
    })
    error <- tryCatch(range_edges(design = row[[1]]), error = identity)
    expect_s3_class(error, "zelvatrix_design_error")
    expect_identical(conditionMessage(error), want)
  }
  # Files or a design, one of them.
  expect_error(range_edges(a, design = data.frame(file = a, s = 1)),
               "give the MP files by `files` or by `design`, not both",
               fixed = TRUE)
  expect_error(viability(), "give the MP files by `files` or by `design`",
               fixed = TRUE)
  expect_error(range_edges(design = 3),
               "`design` must be a data frame with a column `file`, or the path of a design table, not 3",
               fixed = TRUE)
})

test_that("file names may be factors, as R's readers take them", {
  transect <- example_file("transect.mp")
  expect_identical(read_mp(factor(transect)), read_mp(transect))
  expect_identical(range_edges(factor(c(transect, transect))),
                   range_edges(c(transect, transect)))
  expect_identical(compare_scenarios(factor(transect), factor(transect)),
                   compare_scenarios(transect, transect))
  risk <- example_file("ensemble", "low_g1_r1.mp")
  expect_identical(viability(factor(risk)), viability(risk))
})
