# Where the tests find their MP files and the zvx program.
#
# Every test runs on the files the package carries: its example data
# (inst/extdata) and the fixtures with their hand-worked tables in
# tests/testthat/data (copies of the project's, kept identical by
# r/sync-sources.sh --check). Beside a checkout, the project's fixtures and
# the real model outputs are added where a test takes every file it can.
#
# ZELVATRIX_SOURCE_DIR: the project's root (default: four folders up from
# tests/testthat, where the tests run in a checkout). ZVX_BINARY: the zvx
# program whose tables the package must reproduce; without it (as under R
# CMD check, away from the project) the comparisons with zvx are skipped,
# and only they.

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

zvx_binary <- function() {
  binary <- Sys.getenv("ZVX_BINARY", "")
  if (!nzchar(binary) || !file.exists(binary)) {
    skip("ZVX_BINARY does not name the zvx program")
  }
  binary
}

# The R arguments as zvx options.
zvx_options <- function(args) {
  options <- character()
  for (name in names(args)) {
    value <- args[[name]]
    option <- paste0("--", gsub("_", "-", name))
    if (name %in% c("on_error", "jobs", "window")) next
    if (name == "smooth") {
      options <- c(options, paste0("--smooth=", value, ":", args$window))
    } else if (is.logical(value)) {
      if (value) options <- c(options, option)
    } else {
      options <- c(options, paste0(option, "=", format(value, digits = 17)))
    }
  }
  options
}

# zvx's table for the same files and arguments, read by read.csv with the
# column types the table states, and again with its doubles as the text zvx
# wrote (R's number reader is not correctly rounded: it reads a few of
# zvx's shortest texts one unit in the last place off); and zvx's messages.
zvx_table <- function(command, files, args, classes) {
  output <- tempfile(fileext = ".csv")
  errors <- tempfile(fileext = ".txt")
  on.exit(unlink(c(output, errors)))
  status <- system2(zvx_binary(),
                    c(command, "--quiet", paste0("--output=", output),
                      shQuote(zvx_options(args)), "--", shQuote(files)),
                    stdout = FALSE, stderr = errors)
  text_classes <- ifelse(classes == "numeric", "character", classes)
  list(status = status,
       table = read.csv(output, stringsAsFactors = FALSE, colClasses = classes),
       text = read.csv(output, stringsAsFactors = FALSE, colClasses = text_classes,
                       na.strings = character()),
       messages = readLines(errors))
}

# The column types of each table: text, integer year and count, doubles.
table_classes <- list(
  edges = c(file = "character", edge = "character", year = "integer",
            x = "numeric", y = "numeric", shift_x = "numeric",
            shift_y = "numeric", shift_x_km = "numeric",
            shift_y_km = "numeric", step_x = "numeric", step_y = "numeric",
            along = "numeric", along_km = "numeric"),
  members = c(file = "character", edge = "character", year = "integer",
              patch = "character", x = "numeric", y = "numeric",
              population = "numeric", taken = "numeric"),
  years = c(file = "character", year = "integer", total = "numeric",
            occupied = "integer", mean_x = "numeric", mean_y = "numeric",
            weighted_x = "numeric", weighted_y = "numeric",
            effective_patches = "numeric", area = "numeric",
            area_km2 = "numeric", aoo_km2 = "numeric", eoo_km2 = "numeric"),
  compare = c(baseline = "character", file = "character",
              edge = "character", year = "integer", diff_x = "numeric",
              diff_y = "numeric", diff_initial_x = "numeric",
              diff_initial_y = "numeric", prop_initial_x = "numeric",
              prop_initial_y = "numeric", prop_yearly_x = "numeric",
              prop_yearly_y = "numeric"),
  rates = c(file = "character", edge = "character", years = "integer",
            first_year = "numeric", last_year = "numeric", slope = "numeric",
            slope_se = "numeric", slope_lower = "numeric",
            slope_upper = "numeric", r_squared = "numeric",
            theil_sen = "numeric", displacement = "numeric",
            slope_km_decade = "numeric", slope_km_decade_lower = "numeric",
            slope_km_decade_upper = "numeric",
            theil_sen_km_decade = "numeric", displacement_km = "numeric"))

# zvx names the settings by its options, the package by its arguments.
as_r_message <- function(message) {
  message <- gsub("--smooth window", "window", message, fixed = TRUE)
  message <- gsub("--burn-in", "burn_in", message, fixed = TRUE)
  message <- gsub("--clean", "clean", message, fixed = TRUE)
  message <- gsub("--resolution KM", "`resolution = KM`", message,
                  fixed = TRUE)
  gsub("--resolution", "the argument `resolution`", message, fixed = TRUE)
}

# zvx's messages as the package gives them: those of the failed files, and
# the line on files without a resolution, without zvx's "zvx COMMAND: "
# (the last line, which counts the failures, has no counterpart in R).
zvx_messages <- function(messages) {
  summary <- grepl("^zvx [a-z]+: ", messages)
  resolution <- grep("no resolution line", messages[summary], value = TRUE)
  list(failures = as_r_message(messages[!summary]),
       resolution = if (length(resolution) > 0L) {
         paste0(as_r_message(sub("^zvx [a-z]+: ", "", resolution)), "\n")
       } else {
         character()
       })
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
