# redlist(): the Red List criteria of the hand-worked fixtures (the
# reasoning beside them in the project's tests/data/zvx/README.md, section
# redlist/), the ensemble's shares and plausible range on the 2 x 2 x 2
# design, and the refusals.

# Found before any test changes the working folder.
redlist_fixtures <- dirname(test_data(file.path("redlist", "design.csv")))
redlist_folder <- function() redlist_fixtures

# Every cell as zvx writes it, for comparison with a golden table read as
# text.
redlist_text <- function(table) {
  table <- as_written(table)
  table[] <- lapply(table, as.character)
  table
}

redlist_golden <- function(name) {
  read.csv(file.path(redlist_folder(), name), colClasses = "character",
           na.strings = character())
}

test_that("the criteria and ensemble tables are the hand-worked ones", {
  # The goldens name their files relative to the fixtures' parent folder.
  old <- setwd(dirname(redlist_folder()))
  on.exit(setwd(old))
  criteria <- redlist("redlist/halves.mp", generation_length = 1,
                      table = "criteria")
  expect_identical(vapply(criteria, class, ""),
                   c(file = "character", criterion = "character",
                     value = "numeric", unit = "character",
                     window_start = "numeric", window_end = "numeric",
                     category = "character", code = "character",
                     note = "character"))
  expect_identical(redlist_text(criteria),
                   redlist_golden("criteria_halves.csv"))
  # The summaries of the design's files take its factors; the groups
  # theirs. With one cell of 50 km, AOO is 2500 km2: only D decides.
  for (case in list(list(NULL, "ensemble.csv"),
                    list("scenario", "ensemble_by_scenario.csv"))) {
    for (jobs in list(1L, 3L)) {
      got <- suppressMessages(redlist(
        design = "redlist/design.csv", generation_length = 1,
        resolution = 1, aoo_cell = 50, ensemble = TRUE, group_by = case[[1]],
        jobs = jobs))
      expect_identical(redlist_text(got), redlist_golden(case[[2]]),
                       label = case[[2]])
    }
  }
})

test_that("the summary names every criterion met, from the highest down", {
  old <- setwd(redlist_folder())
  on.exit(setwd(old))
  cases <- list(
    list("halves.mp", list(), "EN", "EN A3; C1+2a(ii); VU D2"),
    list("halves.mp", list(locations = 1), "CR",
         "CR B1ab(v)+2ab(v); EN A3; C1+2a(ii); VU D2"),
    list("halves.mp", list(fragmented = TRUE), "CR",
         "CR B1ab(v)+2ab(v); EN A3; C1+2a(ii); VU D2"),
    list("halves.mp", list(mature_share = 0.5), "EN",
         "EN A3; C1+2a(ii); VU D1+2"),
    list("c1_vu.mp", list(), "VU", "VU C1+2a(ii)"),
    # A3 99.5 %, B with (b) and (c), C1 97 % over 1..6 and C2 with (b).
    list("fluctuates.mp", list(), "CR",
         "CR A3; B1b(v)c(iv)+2b(v)c(iv); EN C1+2a(ii)b; VU D2"),
    list("e_low.mp", list(mature_share = 0.5, assessment_year = 2), "CR",
         "CR C2a(ii); EN A3+4; C1; D; VU D2"),
    list("ens_B_g1_1.mp", list(resolution = 1, aoo_cell = 50), "LC/NT", ""),
    # G = 4: P(12) = 50 %, E CR; A3 over 1..13 (380 - 140) / 380; C1 over
    # 1..9 (380 - 220) / 380 at EN; N 380 D1.
    list("e.mp", list(generation_length = 4), "CR",
         "CR E; EN A3; C1+2a(ii); VU D1+2"))
  for (case in cases) {
    arguments <- c(list(case[[1]]), case[[2]])
    if (is.null(arguments$generation_length)) {
      arguments$generation_length <- 1
    }
    got <- suppressMessages(do.call(redlist, arguments))
    expect_identical(got, data.frame(file = case[[1]], category = case[[3]],
                                     criteria = case[[4]]),
                     label = paste(case[[1]], deparse(case[[2]])))
  }
})

test_that("E from another assessment year is NA, said once per call", {
  old <- setwd(redlist_folder())
  on.exit(setwd(old))
  said <- character()
  got <- withCallingHandlers(
    redlist(c("e.mp", "e_low.mp"), generation_length = 1,
            assessment_year = 2, table = "criteria"),
    zelvatrix_late_assessment = function(m) {
      said <<- c(said, conditionMessage(m))
      invokeRestart("muffleMessage")
    })
  expect_identical(got$category[got$criterion == "E"], c("NA", "NA"))
  expect_identical(said, paste0(
    "criterion E is NA in 2 files: the model's extinction risks run from ",
    "the first simulated year, which is not the assessment year 2\n"))
})

test_that("wrong arguments and files are refused, naming them", {
  old <- setwd(redlist_folder())
  on.exit(setwd(old))
  cases <- list(
    list(list("halves.mp"), "`generation_length` must be given"),
    list(list("halves.mp", generation_length = 0), "`generation_length`"),
    list(list("halves.mp", generation_length = NA), "`generation_length`"),
    list(list("halves.mp", generation_length = 1, mature_share = 1.5),
         "`mature_share`"),
    list(list("halves.mp", generation_length = 1, locations = 0),
         "`locations`"),
    list(list("halves.mp", generation_length = 1, locations = 2.5),
         "`locations`"),
    list(list("halves.mp", generation_length = 1, fragmented = "yes"),
         "`fragmented`"),
    list(list("halves.mp", generation_length = 1, assessment_year = 0),
         "`assessment_year`"),
    list(list("halves.mp", generation_length = 1, table = "all"), "`table`"),
    list(list("halves.mp", generation_length = 1, ensemble = TRUE,
              table = "criteria"), "only \"summary\""),
    list(list("halves.mp", generation_length = 1, group_by = "scenario",
              ensemble = TRUE), "`group_by` needs `design`"))
  for (case in cases) {
    expect_error(do.call(redlist, case[[1]]), case[[2]], fixed = TRUE,
                 label = deparse(case[[1]]))
  }
  # A year outside the file fails that file, as any fault of a file does.
  error <- tryCatch(redlist("halves.mp", generation_length = 1,
                            assessment_year = 13),
                    zelvatrix_file_error = function(e) e)
  expect_identical(error$file, "halves.mp")
  expect_match(conditionMessage(error), paste0(
    "^halves.mp: the assessment year 13 lies outside the file's years 1 ",
    "to 12"))
  got <- expect_warning(
    redlist(c("halves.mp", "no such file.mp"), generation_length = 1,
            on_error = "warn"),
    "no such file.mp", class = "zelvatrix_file_warning")
  expect_identical(got$file, "halves.mp")
})
