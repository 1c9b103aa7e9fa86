# The occupied area must be the area that R's own convex hull gives:
# grDevices::chull on the occupied patches of each year, its outline
# measured by the shoelace formula. The real files lay their patches on
# grids, where many patches share a row or a column: the ties that a
# careless hull gets wrong.

shoelace <- function(x, y) {
  n <- length(x)
  if (n < 3L) return(0)
  following <- c(seq.int(2L, n), 1L)
  abs(sum(x * y[following] - x[following] * y)) / 2
}

# The shoelace sum on the coordinates scaled by a power of two (exact) to
# at most 1 and the area scaled back: an area beyond the doubles is then
# Inf, as it is, where the plain sum of such products gives Inf - Inf.
chull_area <- function(x, y) {
  if (length(x) == 0L) return(0)
  corners <- grDevices::chull(x, y)
  largest <- max(abs(c(x, y)))
  scale <- if (largest > 1) 2^-ceiling(log2(largest)) else 1
  shoelace(x[corners] * scale, y[corners] * scale) / scale / scale
}

test_that("the occupied area of every year is the area of R's chull", {
  files <- local_files()
  checked <- 0L
  for (file in files) {
    mp <- tryCatch(read_mp(file), error = function(e) NULL)
    if (is.null(mp) || nrow(mp$populations) == 0L) next
    measures <- year_measures(file)
    for (i in seq_len(nrow(measures))) {
      year <- measures$year[i]
      held <- mp$populations[mp$populations$year == year &
                               !is.na(mp$populations$population) &
                               mp$populations$population > 0, "patch"]
      at <- mp$patches[mp$patches$patch %in% held, ]
      expected <- chull_area(at$x, at$y)
      expect_equal(measures$area[i], expected, tolerance = 1e-12,
                   info = paste(basename(file), "year", year))
      checked <- checked + 1L
    }
  }
  # The package's files hold some 130 years with populations, the real
  # files some 400 more.
  expect_gt(checked, if (length(real_files()) > 0L) 400L else 100L)
})
