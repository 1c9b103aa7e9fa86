# Summaries across the files of an ensemble (per group of a design's
# factors and year; the shares of the spread that each factor explains),
# beside the design they group by (design.R). The figures are the
# library's, made by the very code zvx runs with --ensemble, --group-by,
# --complete-years and by zvx partition.

# The summary request for run_table: NULL for the per-file table, else
# the grouping columns and whether only complete years count, checked as
# zvx checks --group-by and --complete-years. `caller` names the function
# in messages; `years` says whether its summary has years.
ensemble_request <- function(ensemble, group_by, complete_years, design,
                             caller, years = TRUE) {
  ensemble <- check_flag(ensemble, "ensemble")
  complete_years <- check_flag(complete_years, "complete_years")
  if (!is.null(group_by)) {
    if (is.factor(group_by)) group_by <- as.character(group_by)
    if (!is.character(group_by) || length(group_by) == 0L ||
        anyNA(group_by) || any(group_by == "")) {
      bad_argument("group_by", "NULL or the names of factor columns of the design",
                   group_by)
    }
    if (!ensemble) {
      stop("`group_by` needs `ensemble = TRUE`: it groups the summary",
           call. = FALSE)
    }
    if (is.null(design)) {
      stop("`group_by` needs `design`: the groups are its columns",
           call. = FALSE)
    }
    if ("file" %in% group_by) {
      stop(paste0("`group_by`: the column 'file' names each file, not a ",
                  "group; group by the factor columns of the design"),
           call. = FALSE)
    }
    reserved <- intersect(group_by, reserved_columns)
    if (length(reserved) > 0L) {
      stop(sprintf(paste0("`group_by`: the column '%s' sets each file's own ",
                          "value, it is not a factor; add a factor column ",
                          "(a period, ...) to the design to group by"),
                   reserved[[1]]), call. = FALSE)
    }
  }
  if (complete_years) {
    if (!years) {
      stop(sprintf(paste0("`complete_years` is not available for %s(): its ",
                          "ensemble table has no years"), caller),
           call. = FALSE)
    }
    if (!ensemble) {
      stop(paste0("`complete_years = TRUE` needs `ensemble = TRUE`: it ",
                  "chooses the years summarised"), call. = FALSE)
    }
  }
  if (!ensemble) return(NULL)
  list(by = if (is.null(group_by)) character() else enc2native(group_by),
       complete_years = complete_years, measure = "", interactions = FALSE,
       over_years = FALSE)
}

partition_uncertainty <- function(design, by,
                                  measure = c("slope_km_decade", "slope",
                                              "displacement_km",
                                              "final_along_km", "along_km",
                                              "along"),
                                  start_year = 1, axis = "y", share = 0.1,
                                  burn_in = 0, clean = 0, weighted = FALSE,
                                  y_down = FALSE, resolution = NULL,
                                  edge_rule = c("centroid", "quantile"),
                                  occupied_above = 0, jobs = NULL,
                                  on_error = c("stop", "warn"),
                                  fit = c("ar1", "ols"), interactions = FALSE,
                                  over_years = FALSE) {
  interactions <- check_flag(interactions, "interactions")
  over_years <- check_flag(over_years, "over_years")
  fit_given <- !missing(fit)
  fit <- choose_one(fit, c("ar1", "ols"), "fit")
  rates <- c("slope_km_decade", "slope", "displacement_km", "final_along_km")
  moves <- c("along_km", "along")
  # Over the years the measure is a move, along_km unless another is named;
  # rates are partitioned otherwise, slope_km_decade by default.
  if (missing(measure)) {
    measure <- if (over_years) "along_km" else "slope_km_decade"
  }
  measure <- choose_one(measure, c(rates, moves), "measure")
  if (over_years && measure %in% rates) {
    stop(sprintf(paste0("`measure` \"%s\" is a rate, one per file: ",
                        "`over_years = TRUE` partitions the edge's move in ",
                        "each year, measure = \"along_km\" or \"along\""),
                 measure), call. = FALSE)
  }
  if (!over_years && measure %in% moves) {
    stop(sprintf(paste0("`measure` \"%s\" is the move in each year: it ",
                        "needs `over_years = TRUE`"), measure), call. = FALSE)
  }
  if (over_years && fit_given) {
    stop(paste0("`fit` chooses the line fitted to each series: ",
                "`over_years = TRUE` partitions the positions themselves, ",
                "fitting none"), call. = FALSE)
  }
  settings <- table_settings(start_year, axis, share, burn_in, clean, "none",
                             NULL, weighted, y_down, resolution, edge_rule,
                             occupied_above)
  settings$fit <- fit
  if (missing(design) || is.null(design)) {
    stop("`design` must be given: its factor columns are what the spread is shared by",
         call. = FALSE)
  }
  if (is.factor(by)) by <- as.character(by)
  if (!is.character(by) || length(by) == 0L || anyNA(by)) {
    bad_argument("by", "the names of factor columns of the design", by)
  }
  read <- read_design(design)
  factors <- design_factors(read)
  given <- paste(by, collapse = ",")
  for (k in seq_along(by)) {
    column <- by[[k]]
    if (!column %in% factors) {
      stop(sprintf("`by` '%s': '%s' is not a factor column of %s (%s)", given,
                   column, attr(read, "where"), paste(factors, collapse = ", ")),
           call. = FALSE)
    }
    if (column %in% by[seq_len(k - 1L)]) {
      stop(sprintf("`by` '%s': '%s' is named twice", given, column),
           call. = FALSE)
    }
    if (column == "residual") {
      stop(sprintf(paste0("`by` '%s': a factor named 'residual' cannot be ",
                          "told from the residual row; rename the column"),
                   given), call. = FALSE)
    }
  }
  summary <- list(by = enc2native(by), complete_years = FALSE,
                  measure = measure, interactions = interactions,
                  over_years = over_years)
  result <- run_table("measures", NULL, read, NULL, settings, jobs, on_error,
                      summary)
  for (note in attr(result, "notes")) {
    warning(note, call. = FALSE)
  }
  attr(result, "notes") <- NULL
  result
}
