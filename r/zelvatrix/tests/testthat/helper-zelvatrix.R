# Where the tests find their MP files and the zvx program.
#
# Every test runs on the files the package carries: its example data
# (inst/extdata) and the fixtures with their hand-worked tables in
# tests/testthat/data (copies of the project's, kept identical by
# r/sync-sources.sh --check). Beside a checkout, the project's fixtures and
# the real model outputs are added where a test takes every file it can.
#
# ZELVATRIX_SOURCE_DIR: the project's root (default: four folders up from
# tests/testthat, where the tests run in a checkout). The comparisons with
# the zvx program live outside the package, in r/zvx-comparisons, which
# .ci/run runs against the installed package: here no test is skipped.

example_file <- function(...) {
  file <- system.file("extdata", ..., package = "zelvatrix", mustWork = TRUE)
  normalizePath(file)
}

example_files <- function() {
  c(example_file("heath_skink.mp"), example_file("transect.mp"),
    Sys.glob(file.path(example_file("ensemble"), "*.mp")))
}

test_data <- function(name) normalizePath(test_path("data", name))

project_root <- function() {
  root <- Sys.getenv("ZELVATRIX_SOURCE_DIR", "")
  if (!nzchar(root)) root <- file.path("..", "..", "..", "..")
  if (!file.exists(file.path(root, "src", "TRangeTables.h"))) return(NULL)
  normalizePath(root)
}

project_file <- function(...) {
  root <- project_root()
  if (is.null(root)) skip("the project's sources are not found; set ZELVATRIX_SOURCE_DIR")
  file.path(root, ...)
}

# The bundled examples, the test fixtures (zvx's hand-worked ones among
# them) and the real model outputs (these live with the shared data next to
# the project and may be absent).
fixture_files <- function() {
  root <- project_file()
  c(Sys.glob(file.path(root, "examples", "*.mp")),
    Sys.glob(file.path(root, "tests", "data", "*.mp")),
    Sys.glob(file.path(root, "tests", "data", "zvx", "*.mp")))
}

real_file <- function(name) file.path(project_file(), "..", "shared", "data",
                                      "real-mp", name)

# The real model outputs beside the project, or none away from it.
real_files <- function() {
  root <- project_root()
  if (is.null(root)) return(character())
  normalizePath(Sys.glob(file.path(root, "..", "shared", "data", "real-mp",
                                   "*.mp")))
}

# Every MP file at hand: the package's, and beside a checkout the
# project's fixtures and the real files.
local_files <- function() {
  files <- c(example_files(), Sys.glob(file.path(test_path("data"), "*.mp")))
  if (!is.null(project_root())) files <- c(files, fixture_files())
  c(normalizePath(files), real_files())
}

# Runs `expr` and returns its value with the messages of its warnings and
# those of its messages on files without a resolution.
with_warnings <- function(expr) {
  messages <- character()
  resolution <- character()
  value <- withCallingHandlers(expr, warning = function(w) {
    messages <<- c(messages, conditionMessage(w))
    invokeRestart("muffleWarning")
  }, zelvatrix_unknown_resolution = function(m) {
    resolution <<- c(resolution, conditionMessage(m))
    invokeRestart("muffleMessage")
  })
  list(value = value, messages = messages, resolution = resolution)
}

# The table as zvx writes it: every double as its shortest round-trip text,
# which differs for any two doubles of different bits.
as_written <- function(table) {
  for (column in names(table)) {
    if (is.double(table[[column]])) {
      table[[column]] <- zelvatrix:::shortest_text(table[[column]])
    }
  }
  table
}

# The package's data frame against zvx's table read with its doubles as
# text: equal to the bit, naming the first cell that differs.
expect_same_table <- function(got, want) {
  # What is not a number is R's NA, as read.csv reads zvx's "NA", never NaN.
  nan <- vapply(got, function(column) is.double(column) && any(is.nan(column)),
                logical(1))
  if (any(nan)) {
    fail(paste("NaN instead of NA in", paste(names(got)[nan], collapse = ",")))
    return(invisible())
  }
  written <- as_written(got)
  if (identical(written, want)) return(succeed())
  if (!identical(names(written), names(want)) || nrow(written) != nrow(want)) {
    fail(sprintf("columns %s, %d rows; want %s, %d rows",
                 paste(names(got), collapse = ","), nrow(got),
                 paste(names(want), collapse = ","), nrow(want)))
    return(invisible())
  }
  for (column in names(written)) {
    a <- written[[column]]
    b <- want[[column]]
    if (identical(a, b)) next
    if (typeof(a) != typeof(b)) {
      fail(sprintf("column %s is %s; want %s", column, typeof(a), typeof(b)))
      return(invisible())
    }
    row <- which(is.na(a) != is.na(b) | (!is.na(a) & a != b))[[1]]
    fail(sprintf("column %s, row %d: %s; want %s", column, row, a[[row]],
                 b[[row]]))
    return(invisible())
  }
  fail("the tables' attributes differ")
}

# An MP file of `patches` patches on a grid 200 patches wide, each with the
# populations 11, 12, ... over `years` years. Patch number `nul_at` (none
# when NA) is named "Patch", a NUL byte, "Bad": R's strings cannot hold the
# byte, so the file is written as bytes.
grid_mp <- function(patches, years = 10L, nul_at = 7L) {
  names <- sprintf("Patch %d", seq_len(patches))
  if (!is.na(nul_at)) names[[nul_at]] <- "Patch@Bad"
  values <- sprintf("%d 0 0", 10L + seq_len(years))
  lines <- c("Model input", "Grid 1 km",
             sprintf("%s,%d,%d,0,p.KCH", names, (seq_len(patches) - 1L) %% 200L,
                     (seq_len(patches) - 1L) %/% 200L),
             "Migration", "Pop. ALL", values,
             unlist(lapply(seq_len(patches), function(k) {
               c(sprintf("Pop. %d", k), values)
             })))
  bytes <- charToRaw(paste0(paste(lines, collapse = "\n"), "\n"))
  if (!is.na(nul_at)) {
    bytes[[grepRaw("Patch@Bad", bytes, fixed = TRUE) + 5L]] <- as.raw(0L)
  }
  file <- tempfile(fileext = ".mp")
  writeBin(bytes, file)
  file
}

# The memory this R process holds, in MB, as the kernel counts it.
resident_mb <- function() {
  status <- "/proc/self/status"
  if (!file.exists(status)) skip("no /proc/self/status to measure memory by")
  line <- grep("^VmRSS:", readLines(status), value = TRUE)
  as.numeric(gsub("[^0-9]", "", line)) / 1024
}

# The column classes of each table of viability(), as zvx risk writes them.
viability_classes <- list(
  summary = c(file = "character", replications = "integer",
              duration = "integer", ema = "numeric", sdma = "numeric",
              ema_se = "numeric", extinction_risk = "numeric",
              quasi_threshold = "numeric", quasi_extinction_risk = "numeric",
              explosion_threshold = "numeric", explosion_risk = "numeric",
              terminal_mean = "numeric", terminal_median = "numeric",
              terminal_extinction_risk = "numeric",
              median_quasi_extinction_year = "numeric"),
  curves = c(file = "character", curve = "character",
             abundance = "numeric", probability = "numeric"),
  time = c(file = "character", year_from = "integer", year_to = "integer",
           quasi_extinction = "numeric",
           quasi_extinction_cumulative = "numeric", explosion = "numeric",
           explosion_cumulative = "numeric"),
  occupancy = c(file = "character", year = "integer", mean = "numeric",
                sd = "numeric", min = "numeric", max = "numeric"))
