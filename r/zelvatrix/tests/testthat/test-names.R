# Texts R cannot hold, and file names as R's readers take them.

test_that("a patch name with a NUL byte fails its file, naming file and patch", {
  nul <- grid_mp(400L)
  good <- example_file("transect.mp")
  want <- paste0(nul, ": the patch \"Patch\\x00Bad\" holds a NUL byte, ",
                 "which R's character strings cannot hold")
  error <- tryCatch(read_mp(nul), error = identity)
  expect_s3_class(error, "zelvatrix_file_error")
  expect_identical(conditionMessage(error), want)
  expect_identical(error$file, nul)
  # The edge walk takes the patch (row 0 of the grid is the south edge): the
  # file fails as any file does, and the others go on.
  got <- with_warnings(edge_members(c(nul, good), on_error = "warn"))
  expect_identical(got$messages, want)
  expect_identical(got$value, edge_members(good))
  # The tables without patch names hold the file as any other.
  expect_identical(nrow(range_edges(nul)), 20L)
  expect_identical(unique(compare_scenarios(nul, nul)$diff_y), 0)
})

test_that("a file name starting with ~ is the home folder's, named as typed", {
  home <- tempfile("home")
  dir.create(home)
  old_home <- Sys.getenv("HOME", unset = NA)
  on.exit({
    if (is.na(old_home)) Sys.unsetenv("HOME") else Sys.setenv(HOME = old_home)
    unlink(home, recursive = TRUE)
  })
  Sys.setenv(HOME = home)
  fixture <- file.path(home, "fixture.mp")
  file.copy(example_file("transect.mp"), fixture)
  typed <- "~/fixture.mp"

  expect_identical(read_mp(typed), read_mp(fixture))
  # The tables name the file as typed, and are otherwise the file's.
  as_typed <- function(table) {
    for (column in intersect(c("file", "baseline"), names(table))) {
      table[[column]] <- sub(fixture, typed, table[[column]], fixed = TRUE)
    }
    table
  }
  expect_identical(range_edges(typed), as_typed(range_edges(fixture)))
  expect_identical(edge_members(typed), as_typed(edge_members(fixture)))
  expect_identical(year_measures(typed), as_typed(year_measures(fixture)))
  expect_identical(compare_scenarios(typed, typed),
                   as_typed(compare_scenarios(fixture, fixture)))

  # Messages name the file as typed, wherever they name it.
  failures <- list(
    list(quote(read_mp("~/absent.mp")), "~/absent.mp",
         "^~/absent\\.mp: cannot open the MP file"),
    list(quote(range_edges("~/absent.mp")), "~/absent.mp",
         "^~/absent\\.mp: cannot open the MP file"),
    list(quote(compare_scenarios("~/absent.mp", typed)), "~/absent.mp",
         "^~/absent\\.mp: cannot open the MP file"),
    list(quote(year_measures(typed, clean = 50)), typed,
         "^~/fixture\\.mp: .* removed every patch of ~/fixture\\.mp"))
  for (row in failures) {
    error <- tryCatch(eval(row[[1]]), error = identity)
    expect_s3_class(error, "zelvatrix_file_error")
    expect_identical(error$file, row[[2]])
    expect_match(conditionMessage(error), row[[3]], label = deparse(row[[1]]))
    expect_false(grepl(home, conditionMessage(error), fixed = TRUE))
  }
})
