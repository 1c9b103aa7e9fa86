# The MP reader's small example: two patches, three years, resolution 2.5.
example_lines <- c(
  "Model input", "Grid 2.5 km",
  "North Wood,10.0,20.0,0,wood.KCH", "South Marsh,12.5,8.0,0,marsh.KCH",
  "Migration", "0,1",
  "Pop. ALL", "40.0 0 0", "42.0 0 0", "45.0 0 0",
  "Pop. 1", "25.0 0 0", "26.0 0 0", "27.0 0 0",
  "Pop. 2", "15.0 0 0", "16.0 0 0", "18.0 0 0")

write_mp <- function(lines) {
  file <- tempfile(fileext = ".mp")
  writeLines(lines, file)
  file
}

test_that("read_mp reads the patches, their populations and the resolution", {
  mp <- read_mp(write_mp(example_lines), start_year = 2000)
  expect_identical(mp$patches, data.frame(
    patch = c("North Wood", "South Marsh"), x = c(10, 12.5), y = c(20, 8),
    stringsAsFactors = FALSE))
  expect_identical(mp$populations, data.frame(
    patch = rep(c("North Wood", "South Marsh"), each = 3),
    year = rep(2000:2002, 2), population = c(25, 26, 27, 15, 16, 18),
    stringsAsFactors = FALSE))
  expect_identical(mp$resolution, 2.5)
  # The first simulated year is year 1 unless told otherwise.
  expect_identical(read_mp(write_mp(example_lines))$populations$year,
                   rep(1:3, 2))
  # Without a resolution line the size of a map unit is unknown, not 1 km.
  no_line <- example_lines
  no_line[[2]] <- "No resolution line"
  expect_identical(read_mp(write_mp(no_line))$resolution, NA_real_)
})

test_that("read_mp fails naming the file and the line at fault", {
  missing <- file.path(tempdir(), "absent.mp")
  expect_error(read_mp(missing),
               paste0("^", missing, ": cannot open the MP file"),
               class = "zelvatrix_file_error")
  # A block cut short: the reader says where.
  truncated <- write_mp(head(example_lines, -1))
  error <- tryCatch(read_mp(truncated), error = identity)
  expect_identical(error$file, truncated)
  expect_match(conditionMessage(error), paste0("^", truncated, ": line "))
})

# What the reader refuses, in read_mp and in every table: a repeated patch
# name (the later patch would replace the earlier and a block go unread),
# an empty name, x or y field (the next field would take its place), a
# resolution line that gives no positive number, and a negative population.
refused_files <- function() {
  three <- function(a, b, c) {
    c("Grid 2.5 km", paste0(a, ",0,0,a.KCH"), paste0(b, ",0,5"),
      paste0(c, ",0,10"), "Migration", "Pop. ALL", "15 0", "15 0",
      "Pop. 1", "10 0", "5 0", "Pop. 2", "0 0", "0 0", "Pop. 3", "5 0",
      "10 0")
  }
  edited <- function(line, text) {
    lines <- example_lines
    lines[[line]] <- text
    lines
  }
  list(
    list(three("A", "A", "B"),
         "lines 2 and 3 both name the patch \"A\"; patch names must differ"),
    list(three("A", "B", "A"), "lines 2 and 4 both name the patch \"A\""),
    list(edited(4, "South Marsh,12.5,,8.0,marsh.KCH"),
         "line 4: malformed patch line .*: its y field \\(field 3\\) is empty"),
    list(edited(4, ",12.5,8.0,0,marsh.KCH"),
         "line 4: .*its name field \\(field 1\\) is empty"),
    list(c("Skinks of Parkmore reserve", example_lines),
         paste0("line 1: the resolution line \"Skinks of Parkmore reserve\" ",
                "gives 0 km per map unit, which is not a positive number.*",
                "give the kilometres per map unit with the argument ",
                "`resolution`, which leaves this line unread")),
    list(edited(2, "item 3 km"),
         "line 2: the resolution line \"item 3 km\" gives 0 km"),
    list(edited(17, "-16.0 0 0"),
         paste0("line 17: the population \"-16.0\" of patch \"South Marsh\" ",
                "in block \"Pop. 2\" is negative")))
}

test_that("read_mp and the tables refuse a file the reader cannot trust", {
  for (case in refused_files()) {
    file <- write_mp(case[[1]])
    for (read in list(function(f) read_mp(f),
                      function(f) range_edges(f),
                      function(f) year_measures(f),
                      function(f) edge_members(f),
                      function(f) shift_rates(f),
                      function(f) compare_scenarios(f, f))) {
      error <- tryCatch(read(file), error = identity)
      expect_s3_class(error, "zelvatrix_file_error")
      expect_match(conditionMessage(error), paste0("^", file, ": ", case[[2]]))
    }
  }
})

test_that("a resolution given leaves the file's resolution line unread", {
  for (line in c("Skinks of Parkmore reserve", "item 3 km")) {
    lines <- example_lines
    lines[[1]] <- line
    lines[[2]] <- "no resolution here"
    file <- write_mp(lines)
    mp <- read_mp(file, start_year = 2000, resolution = 2)
    expect_identical(mp$resolution, 2)
    expect_identical(nrow(mp$patches), 2L)
    edges <- range_edges(file, start_year = 2000, resolution = 2)
    expect_identical(edges$along_km, 2 * edges$along)
  }
  expect_error(read_mp(write_mp(example_lines), resolution = 0),
               "`resolution` must be NULL \\(the file's\\) or a number above 0")
})
