# redlist(): the tables of zvx redlist to the bit (every cell as the text
# zvx writes), on the Red List fixtures and every real file, at two
# generation lengths and with the assessor's settings, per file and per
# group of the designed ensemble; and the same messages.

redlist_fixture <- function(...) {
  project_file("tests", "data", "zvx", "redlist", ...)
}

# zvx's options for redlist()'s arguments.
redlist_options <- function(args) {
  options <- character()
  for (name in names(args)) {
    value <- args[[name]]
    option <- paste0("--", gsub("_", "-", name))
    if (name == "fragmented") {
      options <- c(options, option, if (value) "yes" else "no")
    } else if (name == "group_by") {
      options <- c(options, option, paste(value, collapse = ","))
    } else if (is.logical(value)) {
      if (value) options <- c(options, option)
    } else {
      options <- c(options, option, format(value, digits = 17))
    }
  }
  options
}

# zvx's table, every cell as text, and its standard error.
redlist_zvx <- function(files, args) {
  output <- tempfile(fileext = ".csv")
  errors <- tempfile(fileext = ".txt")
  on.exit(unlink(c(output, errors)))
  status <- system2(zvx_binary(),
                    c("redlist", "--quiet", paste0("--output=", output),
                      shQuote(redlist_options(args)), "--", shQuote(files)),
                    stdout = FALSE, stderr = errors)
  list(status = status,
       table = read.csv(output, colClasses = "character",
                        na.strings = character()),
       messages = readLines(errors))
}

redlist_as_text <- function(table) {
  table <- as_written(table)
  table[] <- lapply(table, as.character)
  table
}

# The package's table and its messages, as zvx gives them.
redlist_r <- function(files, args) {
  said <- character()
  value <- withCallingHandlers(
    do.call(redlist, c(list(files), args, list(on_error = "warn"))),
    warning = function(w) {
      said <<- c(said, conditionMessage(w))
      invokeRestart("muffleWarning")
    },
    message = function(m) {
      said <<- c(said, sub("\n$", "", conditionMessage(m)))
      invokeRestart("muffleMessage")
    })
  list(value = value, messages = said)
}

test_that("the per-file tables are zvx redlist's", {
  # A missing file fails with zvx's message and adds no rows.
  files <- c(Sys.glob(redlist_fixture("*.mp")), real_files(),
             file.path(tempdir(), "no such file.mp"))
  expect_gt(length(files), 20L)
  settings <- list(
    list(generation_length = 1),
    list(generation_length = 7.5),
    list(generation_length = 2, resolution = 0.5, locations = 3,
         fragmented = FALSE, mature_share = 0.3),
    list(generation_length = 1, fragmented = TRUE, occupied_above = 10,
         aoo_cell = 1, start_year = 2001),
    list(generation_length = 1, assessment_year = 2))
  rows <- 0L
  for (setting in settings) {
    for (table in c("criteria", "summary")) {
      args <- c(setting, list(table = table))
      label <- paste(redlist_options(args), collapse = " ")
      want <- redlist_zvx(files, args)
      got <- redlist_r(files, args)
      expect_identical(redlist_as_text(got$value), want$table, label = label)
      # zvx's messages but its last line, which counts the failures, and
      # its command name.
      messages <- sub("^zvx redlist: ", "", want$messages)
      messages <- messages[!grepl("^[0-9]+ of [0-9]+ files? failed",
                                  messages)]
      expect_identical(sort(got$messages), sort(as_r_message(messages)),
                       label = label)
      expect_true(any(grepl("no such file.mp: cannot open", got$messages)),
                  label = label)
      expect_identical(want$status, 1L)
      rows <- rows + nrow(want$table)
    }
  }
  expect_gt(rows, 500L)
})

test_that("the ensemble's shares and plausible range are zvx's", {
  design <- redlist_fixture("design.csv")
  for (group_by in list(NULL, "scenario", c("gcm", "replicate"))) {
    for (setting in list(list(generation_length = 1, resolution = 1,
                              aoo_cell = 50),
                         list(generation_length = 3, mature_share = 0.1))) {
      args <- c(setting, list(ensemble = TRUE))
      if (!is.null(group_by)) args$group_by <- group_by
      want <- redlist_zvx(character(), c(list(design = design), args))
      got <- suppressMessages(do.call(redlist, c(list(design = design),
                                                 args)))
      expect_identical(want$status, 0L)
      expect_identical(redlist_as_text(got), want$table,
                       label = paste(redlist_options(args), collapse = " "))
    }
  }
})
