# The IUCN Red List criteria A to E applied to every run, as zvx redlist
# applies them: the same library code (TRedlistTables) on the same tables
# of zvx years and zvx risk --table time.

redlist <- function(files = NULL, generation_length, assessment_year = NULL,
                    mature_share = 1, locations = NULL, fragmented = NA,
                    table = c("summary", "criteria"), start_year = 1,
                    resolution = NULL, occupied_above = 0, clean = 0,
                    aoo_cell = 2, jobs = NULL, on_error = c("stop", "warn"),
                    design = NULL, ensemble = FALSE, group_by = NULL) {
  if (missing(generation_length)) {
    stop(paste0("`generation_length` must be given: the periods of ",
                "criteria A, C and E are counted in generations"),
         call. = FALSE)
  }
  if (!is_number(generation_length) || !(generation_length > 0)) {
    bad_argument("generation_length", "a number of years above 0",
                 generation_length)
  }
  if (!is.null(assessment_year)) {
    assessment_year <- check_whole(assessment_year, "assessment_year", 1,
                                   99999999,
                                   "NULL or a whole year from 1 to 99999999")
  }
  if (!is_number(mature_share) || !(mature_share > 0 && mature_share <= 1)) {
    bad_argument("mature_share", "a number above 0 and at most 1",
                 mature_share)
  }
  if (!is.null(locations)) {
    locations <- check_whole(locations, "locations", 1, int32_max,
                             "NULL (unknown) or a whole number, 1 or more")
  }
  if (!is.logical(fragmented) || length(fragmented) != 1L) {
    bad_argument("fragmented", "TRUE, FALSE or NA (unknown)", fragmented)
  }
  table <- choose_one(table, c("summary", "criteria"), "table")
  summary <- ensemble_request(ensemble, group_by, FALSE, design, "redlist",
                              years = FALSE)
  if (!is.null(summary) && table == "criteria") {
    stop(paste0("`ensemble = TRUE` is not available for table = ",
                "\"criteria\" (only \"summary\")"), call. = FALSE)
  }
  settings <- table_settings(start_year, "y", 0.1, 0, clean, "none", NULL,
                             FALSE, FALSE, resolution, "centroid",
                             occupied_above)
  if (!is_number(aoo_cell) || !(aoo_cell > 0)) {
    bad_argument("aoo_cell", "a number of km above 0", aoo_cell)
  }
  settings$aoo_cell <- as.double(aoo_cell)
  # 0 stands for what is not given: years and locations start at 1.
  settings$redlist <- list(
    generation_length = as.double(generation_length),
    assessment_year = if (is.null(assessment_year)) 0L else assessment_year,
    mature_share = as.double(mature_share),
    locations = if (is.null(locations)) 0L else locations,
    fragmented = if (is.na(fragmented)) "unknown" else
      if (fragmented) "yes" else "no")
  run_table(paste0("redlist_", table), files, design, NULL, settings, jobs,
            on_error, summary)
}

# Once per call, as zvx says it: files whose criterion E is NA because the
# assessment year is not their first simulated year.
signal_late_assessment <- function(count, year) {
  text <- sprintf(paste0("criterion E is NA in %d %s: the model's extinction ",
                         "risks run from the first simulated year, which is ",
                         "not the assessment year %d"),
                  count, if (count == 1L) "file" else "files", year)
  message(structure(
    class = c("zelvatrix_late_assessment", "message", "condition"),
    list(message = paste0(text, "\n"), call = NULL, count = count)))
}
