# The package's functions: argument checks in R, in the ranges zvx accepts,
# then one call into the library. The tables are zvx's, column for column.

read_mp <- function(file, start_year = 1, resolution = NULL) {
  file <- check_file_name(file, "file")
  start_year <- check_start_year(start_year)
  resolution <- check_resolution(resolution)
  result <- .Call(C_zelvatrix_read_mp, file, path.expand(file), start_year,
                  resolution)
  if (!is.null(result$error)) signal_file_failure(result$error, file, "stop")
  result
}

range_edges <- function(files = NULL, start_year = 1, axis = "y", share = 0.1,
                        burn_in = 0, clean = 0,
                        smooth = c("none", "sma", "exp", "median"), window,
                        weighted = FALSE, y_down = FALSE, resolution = NULL,
                        edge_rule = c("centroid", "quantile"),
                        occupied_above = 0, jobs = NULL,
                        on_error = c("stop", "warn"), design = NULL,
                        ensemble = FALSE, group_by = NULL,
                        complete_years = FALSE) {
  settings <- table_settings(start_year, axis, share, burn_in, clean, smooth,
                             if (missing(window)) NULL else window,
                             weighted, y_down, resolution, edge_rule,
                             occupied_above)
  summary <- ensemble_request(ensemble, group_by, complete_years, design,
                              "range_edges")
  run_table("edges", files, design, NULL, settings, jobs, on_error, summary)
}

edge_members <- function(files = NULL, start_year = 1, axis = "y", share = 0.1,
                         burn_in = 0, clean = 0,
                         smooth = c("none", "sma", "exp", "median"), window,
                         weighted = FALSE, y_down = FALSE, resolution = NULL,
                         edge_rule = c("centroid", "quantile"),
                         occupied_above = 0, jobs = NULL,
                         on_error = c("stop", "warn"), design = NULL) {
  settings <- table_settings(start_year, axis, share, burn_in, clean, smooth,
                             if (missing(window)) NULL else window,
                             weighted, y_down, resolution, edge_rule,
                             occupied_above)
  run_table("members", files, design, NULL, settings, jobs, on_error)
}

year_measures <- function(files = NULL, start_year = 1, axis = "y",
                          share = 0.1, burn_in = 0, clean = 0,
                          smooth = c("none", "sma", "exp", "median"), window,
                          weighted = FALSE, y_down = FALSE, resolution = NULL,
                          edge_rule = c("centroid", "quantile"),
                          occupied_above = 0, aoo_cell = 2, jobs = NULL,
                          on_error = c("stop", "warn"), design = NULL,
                          ensemble = FALSE, group_by = NULL,
                          complete_years = FALSE) {
  settings <- table_settings(start_year, axis, share, burn_in, clean, smooth,
                             if (missing(window)) NULL else window,
                             weighted, y_down, resolution, edge_rule,
                             occupied_above)
  if (!is_number(aoo_cell) || !(aoo_cell > 0)) {
    bad_argument("aoo_cell", "a number of km above 0", aoo_cell)
  }
  settings$aoo_cell <- as.double(aoo_cell)
  summary <- ensemble_request(ensemble, group_by, complete_years, design,
                              "year_measures")
  run_table("years", files, design, NULL, settings, jobs, on_error, summary)
}

compare_scenarios <- function(baseline, files = NULL, start_year = 1,
                              axis = "y", share = 0.1, burn_in = 0, clean = 0,
                              smooth = c("none", "sma", "exp", "median"),
                              window, weighted = FALSE, y_down = FALSE,
                              resolution = NULL,
                              edge_rule = c("centroid", "quantile"),
                              occupied_above = 0, jobs = NULL,
                              on_error = c("stop", "warn"), design = NULL,
                              pair_by = NULL) {
  # A named value, c(scenario = "A"), names the baseline runs of a design:
  # each run is compared with its own partner among them.
  paired <- !is.null(names(baseline))
  if (!paired) baseline <- check_file_name(baseline, "baseline")
  settings <- table_settings(start_year, axis, share, burn_in, clean, smooth,
                             if (missing(window)) NULL else window,
                             weighted, y_down, resolution, edge_rule,
                             occupied_above)
  if (!paired) {
    if (!is.null(pair_by)) {
      stop(paste0("`pair_by` needs a baseline of the design, such as ",
                  "`baseline = c(scenario = \"A\")`"), call. = FALSE)
    }
    return(run_table("compare", files, design, baseline, settings, jobs,
                     on_error))
  }
  compare_pairs(baseline, pair_by, files, design, settings, jobs, on_error)
}

# compare_scenarios with `baseline = c(COLUMN = VALUE)`: every run of the
# design whose COLUMN is not VALUE against its partner, the one run whose
# COLUMN is VALUE and whose `pair_by` columns (default: every other
# factor) hold its own values, as zvx compare --design --baseline does.
compare_pairs <- function(baseline, pair_by, files, design, settings, jobs,
                          on_error) {
  if (is.factor(baseline)) baseline <- stats::setNames(as.character(baseline),
                                                       names(baseline))
  if (!is.character(baseline) || length(baseline) != 1L || is.na(baseline) ||
      is.na(names(baseline)) || names(baseline) == "") {
    bad_argument("baseline", paste0("one MP file, or one named value such ",
                                    "as c(scenario = \"A\")"), baseline)
  }
  if (is.null(design)) {
    stop(paste0("`baseline = c(", names(baseline), " = ...)` needs `design`: ",
                "the baseline runs are among its rows"), call. = FALSE)
  }
  if (!is.null(files)) {
    stop("give the MP files by `files` or by `design`, not both",
         call. = FALSE)
  }
  if (!is.null(pair_by)) {
    if (is.factor(pair_by)) pair_by <- as.character(pair_by)
    if (!is.character(pair_by) || anyNA(pair_by)) {
      bad_argument("pair_by", "NULL or the names of factor columns", pair_by)
    }
    pair_by <- enc2native(pair_by)
  }
  design <- read_design(design)
  check_factor_names(design, "compare")
  factors <- design_factors(design)
  column <- enc2native(names(baseline))
  value <- enc2native(unname(baseline))
  pairs <- .Call(C_zelvatrix_pairs, factors,
                 unname(lapply(factors, function(f) design[[f]])), column,
                 value, pair_by, design$file)
  if (!is.null(pairs$error)) {
    argument <- sub(":.*", "", pairs$error)
    given <- if (argument == "pair_by") paste(pair_by, collapse = ",") else
      paste0(column, "=", value)
    # As zvx: the design is named where the baseline value was sought.
    stop(sprintf("`%s` '%s': %s%s", argument, given,
                 sub("^[a-z_]+:", "", pairs$error),
                 if (argument == "baseline") {
                   paste0(" in ", attr(design, "where"))
                 } else {
                   ""
                 }), call. = FALSE)
  }
  compared <- which(is.na(pairs$partner) | pairs$partner != 0L)
  # A run without one partner has none here; it fails with its refusal.
  partners <- rep("", length(compared))
  found <- !is.na(pairs$partner[compared])
  partners[found] <- design$file[pairs$partner[compared][found]]
  # Each partner's own start year and resolution, from its row.
  partner_rows <- pairs$partner[compared]
  partner_rows[is.na(partner_rows)] <- 0L
  own <- file_settings(design, partner_rows)
  run_table("compare_paired", NULL, design,
            list(files = partners, paths = path.expand(partners),
                 refusals = pairs$refusal[compared],
                 start_years = own$start_years, resolutions = own$resolutions),
            settings, jobs, on_error, rows = compared)
}

# Rates are fitted to the positions as they are: there is no smoothing.
shift_rates <- function(files = NULL, start_year = 1, axis = "y", share = 0.1,
                        burn_in = 0, clean = 0, weighted = FALSE,
                        y_down = FALSE, resolution = NULL,
                        edge_rule = c("centroid", "quantile"),
                        occupied_above = 0, level = 0.95, jobs = NULL,
                        on_error = c("stop", "warn"), design = NULL,
                        ensemble = FALSE, group_by = NULL,
                        complete_years = FALSE, fit = c("ols", "ar1")) {
  settings <- table_settings(start_year, axis, share, burn_in, clean, "none",
                             NULL, weighted, y_down, resolution, edge_rule,
                             occupied_above)
  settings$fit <- choose_one(fit, c("ols", "ar1"), "fit")
  if (!is_number(level) || !(level > 0 && level < 1)) {
    bad_argument("level", "a number above 0 and below 1", level)
  }
  settings$level <- as.double(level)
  summary <- ensemble_request(ensemble, group_by, complete_years, design,
                              "shift_rates", years = FALSE)
  run_table("rates", files, design, NULL, settings, jobs, on_error, summary)
}

# The population model's own viability results, as zvx risk tables them.
# Only the start year counts among the range settings; the others are
# their defaults, which the results do not read.
viability <- function(files = NULL,
                      table = c("summary", "curves", "time", "occupancy"),
                      start_year = 1, jobs = NULL,
                      on_error = c("stop", "warn"), design = NULL,
                      ensemble = FALSE, group_by = NULL,
                      complete_years = FALSE) {
  table <- choose_one(table, c("summary", "curves", "time", "occupancy"),
                      "table")
  summary <- ensemble_request(ensemble, group_by, complete_years, design,
                              "viability", years = FALSE)
  if (!is.null(summary) && !table %in% c("summary", "curves")) {
    stop(sprintf(paste0("`ensemble = TRUE` is not available for table = ",
                        "\"%s\" (only \"summary\" and \"curves\")"), table),
         call. = FALSE)
  }
  settings <- table_settings(start_year, "y", 0.1, 0, 0, "none", NULL, FALSE,
                             FALSE, NULL, "centroid", 0)
  run_table(paste0("risk_", table), files, design, NULL, settings, jobs,
            on_error, summary)
}

# The doubles as zvx writes them, the shortest text that reads back to the
# same double ("NA" for NA and NaN); for the tests, which compare tables by
# it.
shortest_text <- function(x) .Call(C_zelvatrix_shortest, as.double(x))

# --- running -----------------------------------------------------------------

# The table `kind` of `files`, or of the files of `design` with its factor
# columns right after `file`, as zvx --design gives them; with `summary`
# (from ensemble_request, or the partition's), the summary across the
# files instead, per group of the design's columns `summary$by`.
run_table <- function(kind, files, design, baseline, settings, jobs,
                      on_error, summary = NULL, rows = NULL) {
  # Without a design every file takes the arguments' start year and
  # resolution.
  settings["file_start_years"] <- list(NULL)
  settings["file_resolutions"] <- list(NULL)
  if (!is.null(design)) {
    if (!is.null(files)) {
      stop("give the MP files by `files` or by `design`, not both",
           call. = FALSE)
    }
    design <- read_design(design)
    if (kind != "measures") check_factor_names(design, kind)
    if (is.null(rows)) rows <- seq_along(design$file)
    files <- design$file[rows]
    own <- file_settings(design, rows)
    settings["file_start_years"] <- list(own$start_years)
    settings["file_resolutions"] <- list(own$resolutions)
  } else if (is.null(files)) {
    stop("give the MP files by `files` or by `design`", call. = FALSE)
  }
  files <- check_file_names(files)
  jobs <- check_jobs(jobs)
  on_error <- choose_one(on_error, c("stop", "warn"), "on_error")
  # A file is opened with "~" expanded, as R's readers do, and named as
  # given in the table and the messages.
  if (!is.null(summary)) {
    summary$factors <- if (is.null(design)) character() else
      design_factors(design)
    summary$values <- unname(lapply(summary$factors,
                                    function(column) design[[column]]))
    summary$source <- if (is.null(design)) "the files" else
      attr(design, "where")
  }
  bar <- progress_bar(length(files))
  if (!is.null(bar)) on.exit(bar$close(), add = TRUE)
  result <- .Call(C_zelvatrix_table, kind, files, path.expand(files),
                  baseline,
                  if (is.character(baseline)) path.expand(baseline),
                  settings, jobs, on_error == "stop", summary, bar$update)
  if (!is.null(result$usage_error)) {
    what <- if (kind == "measures") "`by`" else "`group_by`"
    stop(sprintf("%s '%s': %s", what, paste(summary$by, collapse = ","),
                 result$usage_error), call. = FALSE)
  }
  if (!is.null(result$baseline_failure)) {
    # Without its baseline no scenario can be compared, whatever on_error.
    signal_file_failure(paste0(result$baseline_failure,
                               "; as the baseline failed, no file was compared"),
                        baseline, "stop")
  }
  for (k in seq_along(result$failed)) {
    signal_file_failure(result$failures[[k]], files[[result$failed[[k]]]],
                        on_error)
  }
  if (isTRUE(result$interrupted)) stop("interrupted", call. = FALSE)
  if (result$unknown_resolution > 0L) {
    signal_unknown_resolution(result$unknown_resolution)
  }
  if (result$unset_explosion > 0L) {
    signal_unset_explosion(result$unset_explosion)
  }
  if (result$late_assessment > 0L) {
    signal_late_assessment(result$late_assessment,
                           settings$redlist$assessment_year)
  }
  if (kind == "measures") {
    return(structure(result$table, notes = result$notes))
  }
  if (!is.null(summary)) return(result$table)
  if (is.null(design)) result$table else with_factors(result$table, design)
}

# The start years and resolutions that the design's rows `rows` give their
# files, NA where the argument's value counts (row 0: none).
file_settings <- function(design, rows) {
  pick <- function(column, na) {
    values <- design[[column]]
    if (is.null(values)) return(rep(na, length(rows)))
    out <- rep(na, length(rows))
    out[rows > 0L] <- values[rows[rows > 0L]]
    out
  }
  list(start_years = pick("start_year", NA_integer_),
       resolutions = pick("resolution", NA_real_))
}

# A progress bar over a run of `total` files, list(update = function(done),
# close = function()), or NULL: base R's text bar on standard error, shown
# in an interactive session over more than a few hundred files (200), or
# as option zelvatrix.progress says (TRUE: always, FALSE: never).
progress_bar <- function(total) {
  wanted <- getOption("zelvatrix.progress")
  shown <- if (is.null(wanted)) interactive() && total > 200L else
    isTRUE(wanted)
  if (!shown) return(NULL)
  bar <- utils::txtProgressBar(min = 0, max = total, style = 3,
                               file = stderr())
  list(update = function(done) utils::setTxtProgressBar(bar, done),
       close = function() close(bar))
}

# Once per call, as zvx says it at the end of a run: files without a
# resolution line give NA kilometres. A message of its own class, so that
# suppressMessages() or a handler can silence it; `count` holds the number.
signal_unknown_resolution <- function(count) {
  text <- sprintf(paste0("%d %s no resolution line, so kilometres are NA; ",
                         "give the kilometres per map unit with ",
                         "`resolution = KM`"),
                  count, if (count == 1L) "file has" else "files have")
  message(structure(
    class = c("zelvatrix_unknown_resolution", "message", "condition"),
    list(message = paste0(text, "\n"), call = NULL, count = count)))
}

# Once per call, as zvx says it: files whose population model set no
# explosion threshold (0 in the file) give NA explosion risks.
signal_unset_explosion <- function(count) {
  text <- sprintf(paste0("%d %s no explosion threshold (0 in the file), so ",
                         "the explosion risk is NA"),
                  count, if (count == 1L) "file has" else "files have")
  message(structure(
    class = c("zelvatrix_no_explosion_threshold", "message", "condition"),
    list(message = paste0(text, "\n"), call = NULL, count = count)))
}

# A failed file as a condition of class zelvatrix_file_error (or _warning)
# that carries the file's name, so that callers can handle it without
# reading the message.
signal_file_failure <- function(message, file, on_error) {
  type <- if (on_error == "stop") "error" else "warning"
  condition <- structure(
    class = c(paste0("zelvatrix_file_", type), type, "condition"),
    list(message = message, call = NULL, file = file))
  if (type == "error") stop(condition) else warning(condition)
}

# --- argument checks ---------------------------------------------------------

# The value as the caller gave it, short enough for a message.
shown <- function(x) {
  text <- paste(deparse(x, nlines = 1L), collapse = "")
  if (nchar(text) > 40L) text <- paste0(substr(text, 1L, 37L), "...")
  text
}

bad_argument <- function(name, requirement, x) {
  stop(sprintf("`%s` must be %s, not %s", name, requirement, shown(x)),
       call. = FALSE)
}

is_number <- function(x) {
  is.numeric(x) && length(x) == 1L && !is.na(x) && is.finite(x)
}

check_whole <- function(x, name, low, high, requirement) {
  if (!is_number(x) || x != trunc(x) || x < low || x > high) {
    bad_argument(name, requirement, x)
  }
  as.integer(x)
}

check_flag <- function(x, name) {
  if (!is.logical(x) || length(x) != 1L || is.na(x)) {
    bad_argument(name, "TRUE or FALSE", x)
  }
  x
}

# match.arg, with a message that names the argument.
choose_one <- function(x, choices, name) {
  requirement <- paste0("one of ", paste0("\"", choices, "\"", collapse = ", "))
  if (!is.character(x) || (!identical(x, choices) && length(x) != 1L)) {
    bad_argument(name, requirement, x)
  }
  tryCatch(match.arg(x, choices), error = function(e) {
    bad_argument(name, requirement, x)
  })
}

check_start_year <- function(start_year) {
  check_whole(start_year, "start_year", 1, 99999999,
              "a whole year from 1 to 99999999")
}

# File names as R's readers take them: character or factor.
# NULL (the file's resolution) or kilometres per map unit above 0.
check_resolution <- function(resolution) {
  if (is.null(resolution)) return(NULL)
  if (!is_number(resolution) || !(resolution > 0)) {
    bad_argument("resolution", "NULL (the file's) or a number above 0",
                 resolution)
  }
  as.double(resolution)
}

check_file_name <- function(x, name) {
  if (is.factor(x)) x <- as.character(x)
  if (!is.character(x) || length(x) != 1L || is.na(x)) {
    bad_argument(name, "the name of one MP file", x)
  }
  enc2native(x)
}

check_file_names <- function(files) {
  if (is.factor(files)) files <- as.character(files)
  if (!is.character(files) || length(files) == 0L || anyNA(files)) {
    bad_argument("files", "a character vector of MP file names", files)
  }
  enc2native(files)
}

check_jobs <- function(jobs) {
  if (is.null(jobs)) return(NULL)
  check_whole(jobs, "jobs", 1, 1024,
              "NULL (all hardware threads) or a whole number from 1 to 1024")
}

int32_max <- 2147483647

table_settings <- function(start_year, axis, share, burn_in, clean, smooth,
                           window, weighted, y_down, resolution, edge_rule,
                           occupied_above) {
  start_year <- check_start_year(start_year)
  if (!is.character(axis) || length(axis) != 1L || is.na(axis) ||
      !(tolower(axis) %in% c("x", "y"))) {
    bad_argument("axis", "\"x\" or \"y\"", axis)
  }
  if (!is_number(share) || !(share > 0 && share <= 1)) {
    bad_argument("share", "a number above 0 and at most 1", share)
  }
  burn_in <- check_whole(burn_in, "burn_in", 0, int32_max,
                         "a whole number of years, 0 or more")
  clean <- check_whole(clean, "clean", 0, int32_max,
                       "a whole number of years, 0 or more")
  smooth <- choose_one(smooth, c("none", "sma", "exp", "median"), "smooth")
  if (smooth == "none") {
    window <- 0L
  } else if (is.null(window)) {
    stop(sprintf("`window` must be given with smooth = \"%s\"", smooth),
         call. = FALSE)
  } else {
    window <- check_whole(window, "window", 1, int32_max,
                          "a whole number of years of at least 1")
  }
  weighted <- check_flag(weighted, "weighted")
  y_down <- check_flag(y_down, "y_down")
  resolution <- check_resolution(resolution)
  edge_rule <- choose_one(edge_rule, c("centroid", "quantile"), "edge_rule")
  if (weighted && edge_rule == "quantile") {
    stop(paste0("`weighted = TRUE` weighs edge centroids; it does not apply ",
                "to edge_rule = \"quantile\""), call. = FALSE)
  }
  if (!is_number(occupied_above) || !(occupied_above >= 0)) {
    bad_argument("occupied_above", "a number, 0 or more", occupied_above)
  }
  # -0 is 0: no threshold.
  occupied_above <- as.double(occupied_above) + 0
  list(start_year = start_year, axis = tolower(axis),
       share = as.double(share), burn_in = burn_in, clean = clean,
       smooth = smooth, window = window, weighted = weighted,
       y_down = y_down, resolution = resolution, edge_rule = edge_rule,
       occupied_above = occupied_above, level = 0.95, aoo_cell = 2,
       fit = "ols")
}
