# The comparisons of the package's tables with zvx's, run by .ci/run
# against the installed package beside a built zvx (ZVX_BINARY) and the
# project's checkout (ZELVATRIX_SOURCE_DIR, default two folders up): they
# need both, so they live outside the package, whose own tests run under
# R CMD check with nothing skipped. The package's test helpers are read
# first; the data of its tests are found where they are.

source(file.path("..", "zelvatrix", "tests", "testthat", "helper-zelvatrix.R"),
       local = TRUE)

test_data <- function(name) {
  normalizePath(file.path("..", "zelvatrix", "tests", "testthat", "data",
                          name))
}

project_root <- function() {
  root <- Sys.getenv("ZELVATRIX_SOURCE_DIR", "")
  if (!nzchar(root)) root <- file.path("..", "..")
  if (!file.exists(file.path(root, "src", "TRangeTables.h"))) return(NULL)
  normalizePath(root)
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
              prop_yearly_y = "numeric", along_diff = "numeric",
              along_diff_km = "numeric"),
  rates = c(file = "character", edge = "character", years = "integer",
            first_year = "numeric", last_year = "numeric", slope = "numeric",
            slope_se = "numeric", slope_lower = "numeric",
            slope_upper = "numeric", r_squared = "numeric",
            theil_sen = "numeric", displacement = "numeric",
            slope_km_decade = "numeric", slope_km_decade_lower = "numeric",
            slope_km_decade_upper = "numeric",
            theil_sen_km_decade = "numeric", displacement_km = "numeric",
            at_landscape_end = "numeric", fit = "character",
            phi = "numeric", residual_acf1 = "numeric"))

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
  # zvx rates names each series whose AR(1) phi is 0.99 or beyond; the
  # package does not say so yet.
  messages <- grep("wanders like a random walk", messages, value = TRUE,
                   invert = TRUE, fixed = TRUE)
  summary <- grepl("^zvx [a-z]+: ", messages)
  resolution <- grep("no resolution line", messages[summary], value = TRUE)
  list(failures = as_r_message(messages[!summary]),
       resolution = if (length(resolution) > 0L) {
         paste0(as_r_message(sub("^zvx [a-z]+: ", "", resolution)), "\n")
       } else {
         character()
       })
}

