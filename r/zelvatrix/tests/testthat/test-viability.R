# viability(): the population model's own viability results, the tables of
# zvx risk to the bit.

risk_fixture <- function() test_data("risk.mp")

# The fixture with the last line of "Min.  Max.  Ter." dropped: three
# lines for four replications.
short_risk_mp <- function(file) {
  lines <- readLines(risk_fixture())
  writeLines(lines[lines != "20 150 55"], file)
  file
}

test_that("the tables of the fixture are its golden tables, worked by hand", {
  # The golden tables name the fixture as zvx was given it, from its folder.
  old <- setwd(dirname(risk_fixture()))
  on.exit(setwd(old))
  golden <- list(summary = 2001, curves = 1, time = 2001, occupancy = 2001)
  for (table in names(golden)) {
    want <- read.csv(paste0("risk_", table, ".csv"), stringsAsFactors = FALSE,
                     colClasses = ifelse(viability_classes[[table]] == "numeric",
                                         "character",
                                         viability_classes[[table]]),
                     na.strings = character())
    for (jobs in list(NULL, 1L, 3L)) {
      got <- viability("risk.mp", table, start_year = golden[[table]],
                       jobs = jobs)
      expect_identical(vapply(got, class, ""), viability_classes[[table]],
                       label = table)
      expect_same_table(got, want)
    }
  }
})

test_that("a file without results stops the run with zvx's message", {
  good <- risk_fixture()
  # The transect example holds population blocks and nothing below them.
  without <- example_file("transect.mp")
  error <- tryCatch(viability(c(good, without, good)), error = identity)
  expect_s3_class(error, "zelvatrix_file_error")
  expect_identical(error$file, without)
  expect_identical(conditionMessage(error), paste0(
    without, ": no \"(pop mgmnt)\" line with the thresholds below it: the ",
    "file holds no simulation results of the population model, or not all ",
    "of them"))
  # With on_error = "warn" it warns, and the others keep their rows.
  for (table in names(viability_classes)) {
    expect_warning(got <- viability(c(without, good), table,
                                    on_error = "warn"),
                   "no \"(pop mgmnt)\" line", fixed = TRUE,
                   class = "zelvatrix_file_warning")
    expect_identical(got, viability(good, table))
  }
})

test_that("a file name starting with ~ is opened and named as typed", {
  home <- tempfile("home")
  dir.create(home)
  old_home <- Sys.getenv("HOME", unset = NA)
  on.exit({
    if (is.na(old_home)) Sys.unsetenv("HOME") else Sys.setenv(HOME = old_home)
    unlink(home, recursive = TRUE)
  })
  Sys.setenv(HOME = home)
  fixture <- file.path(home, "risk.mp")
  file.copy(risk_fixture(), fixture)
  for (table in names(viability_classes)) {
    got <- viability("~/risk.mp", table)
    expect_identical(unique(got$file), "~/risk.mp")
    got$file <- fixture
    expect_identical(got, viability(fixture, table))
  }
  # A broken section: the message names the file as typed, the section and
  # the line.
  short_risk_mp(file.path(home, "short.mp"))
  error <- tryCatch(viability("~/short.mp"), error = identity)
  expect_s3_class(error, "zelvatrix_file_error")
  expect_identical(error$file, "~/short.mp")
  expect_match(conditionMessage(error), "^~/short\\.mp: .*Min\\.  Max\\.  Ter\\.")
  expect_match(conditionMessage(error), "line [0-9]+")
  expect_false(grepl(home, conditionMessage(error), fixed = TRUE))
})

test_that("a bad argument of viability() is an error naming it and the value", {
  f <- "any.mp"
  bad <- list(
    list(quote(viability(f, table = "risk")),
         "`table` must be one of \"summary\", \"curves\", \"time\", \"occupancy\", not \"risk\""),
    list(quote(viability(f, table = NA)), "`table` must be one of"),
    list(quote(viability(f, table = c("summary", "time"))),
         "`table` must be one of"),
    list(quote(viability(f, table = 1)), "`table` must be one of"),
    list(quote(viability(f, start_year = 0)),
         "`start_year` must be a whole year from 1 to 99999999, not 0"),
    list(quote(viability(f, start_year = 1999.5)), "`start_year` must be"),
    list(quote(viability(f, jobs = 0)), "`jobs` must be NULL"),
    list(quote(viability(f, on_error = "ignore")),
         "`on_error` must be one of \"stop\", \"warn\""),
    list(quote(viability(character())),
         "`files` must be a character vector of MP file names"),
    list(quote(viability(NA_character_)), "`files` must be"),
    list(quote(viability(1)), "`files` must be"),
    # The results depend on no range setting.
    list(quote(viability(f, share = 0.2)), "unused argument (share = 0.2)"))
  for (row in bad) {
    expect_error(eval(row[[1]]), row[[2]], fixed = TRUE,
                 label = deparse(row[[1]]))
  }
})

test_that("viability refuses a negative population and says when no explosion threshold was set", {
  lines <- readLines(risk_fixture())
  negative <- lines
  negative[[27]] <- "-20 0 0 0"
  file <- tempfile(fileext = ".mp")
  writeLines(negative, file)
  expect_error(viability(file),
               paste0("^", file, ": line 27: the population \"-20\" is ",
                      "negative"),
               class = "zelvatrix_file_error")
  # The model writes 0 for an explosion threshold it was not given: every
  # replication then "explodes" at once, and a risk of 1 would mislead.
  unset <- lines
  unset[[9]] <- "0"
  writeLines(unset, file)
  expect_message(summary <- viability(file),
                 "1 file has no explosion threshold \\(0 in the file\\), so the explosion risk is NA",
                 class = "zelvatrix_no_explosion_threshold")
  expect_identical(summary$explosion_risk, NA_real_)
  expect_identical(summary$quasi_extinction_risk, 0.5)
  expect_message(time <- viability(file, "time"),
                 class = "zelvatrix_no_explosion_threshold")
  expect_true(all(is.na(time$explosion)))
  expect_silent(viability(file, "curves"))
})
