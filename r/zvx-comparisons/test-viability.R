# viability(): the tables of zvx risk to the bit.

risk_fixture <- function() test_data("risk.mp")

cases <- list(
  list(table = "summary"),
  list(table = "summary", start_year = 2030),
  list(table = "curves"),
  list(table = "time"),
  list(table = "time", start_year = 1990),
  list(table = "occupancy", start_year = 2001))

for (case in cases) {
  label <- paste(names(case), case, sep = "=", collapse = " ")
  test_that(paste("the data frame is zvx risk's table:", label), {
    # The fixture, the real files (one without results) and a missing file:
    # the failed files warn with zvx's message and add no rows.
    files <- c(risk_fixture(), real_files(),
               file.path(tempdir(), "no such file.mp"))
    got <- with_warnings(do.call(viability, c(list(files), case,
                                               list(on_error = "warn"))))
    want <- zvx_table("risk", files, case, viability_classes[[case$table]])

    expect_gt(nrow(want$table), 0L)
    # Every file with results has rows.
    expect_identical(sort(unique(got$value$file)),
                     sort(files[!grepl("noresults|no such", files)]))
    expect_identical(vapply(got$value, class, ""),
                     viability_classes[[case$table]])
    expect_same_table(got$value, want$text)
    expect_equal(got$value, want$table, tolerance = 4 * .Machine$double.eps)
    messages <- zvx_messages(want$messages)
    expect_length(messages$failures, 2L)
    expect_identical(got$messages, messages$failures)
    expect_identical(got$resolution, character())
    expect_identical(want$status, 1L)
  })
}

