# The tables of the transect example worked out by hand.
#
# transect.mp: four patches A (0, 0), B (2, 10), C (4, 20), D (6, 30), a map
# unit of 2.5 km, three years (start_year 1) with the populations
#            A   B   C   D   total
#   year 1  10  10  10  10    40
#   year 2   0  10  10  20    40
#   year 3   5   5  10   0    20
# With share 0.1 each edge gathers a tenth of the year's total, walking in
# from its end, past the empty patches:
#   north (from the largest y): year 1, 4 of D's 10, centroid D (6, 30);
#     year 2, 4 of D's 20, D (6, 30); year 3, D is empty, 2 of C's 10,
#     C (4, 20).
#   south (from the smallest y): year 1, A (0, 0); year 2, A is empty, B
#     (2, 10); year 3, A (0, 0).
# The reference is the first year: shift = reference - position, along =
# position - reference along y (positive north), step = position - the
# year before's; the km columns are the map units times 2.5.

transect_edges <- data.frame(
  file = "transect.mp",
  edge = rep(c("north", "south"), each = 3),
  year = rep(1:3, 2),
  x = c(6, 6, 4, 0, 2, 0),
  y = c(30, 30, 20, 0, 10, 0),
  shift_x = c(0, 0, 2, 0, -2, 0),
  shift_y = c(0, 0, 10, 0, -10, 0),
  shift_x_km = c(0, 0, 5, 0, -5, 0),
  shift_y_km = c(0, 0, 25, 0, -25, 0),
  step_x = c(NA, 0, -2, NA, 2, -2),
  step_y = c(NA, 0, -10, NA, 10, -10),
  along = c(0, 0, -10, 0, 10, 0),
  along_km = c(0, 0, -25, 0, 25, 0),
  stringsAsFactors = FALSE)

# The rates: with the years t = 1, 2, 3 (centred -1, 0, 1, sum of squares
# 2), one degree of freedom, and the positions p of each series:
#   north  p = 30, 30, 20, mean 80/3: slope (-30 + 20) / 2 = -5; residuals
#          -5/3, 10/3, -5/3, RSS = 150/9 = 50/3, se = sqrt(50/3 / 2)
#          = sqrt(25/3); TSS = 200/3, r^2 = 1 - 50/200 = 0.75; pairwise
#          slopes 0, -5, -10, Theil-Sen -5; displacement 20 - 30 = -10.
#   south  p = 0, 10, 0: slope 0; RSS = TSS = 200/3, se = sqrt(100/3),
#          r^2 = 0; pairwise slopes 10, 0, -10, Theil-Sen 0;
#          displacement 0.
#   centre the population-weighted y: (0 + 10 + 20 + 30) * 10 / 40 = 15,
#          (10 * 10 + 20 * 10 + 30 * 20) / 40 = 22.5,
#          (0 * 5 + 10 * 5 + 20 * 10) / 20 = 12.5, mean 50/3: slope
#          (-15 + 12.5) / 2 = -1.25; residuals -35/12, 70/12, -35/12,
#          RSS = 7350/144, se = sqrt(3675/144); TSS = 1950/36, r^2 =
#          1 - 7350/7800 = 3/52; pairwise slopes 7.5, -1.25, -10,
#          Theil-Sen -1.25; displacement -2.5.
# The interval is slope -/+ qt(0.975, 1) * se; km per decade is map units
# per year times 2.5 km times 10. Every series' residuals are r, -2r, r:
# lag-1 autocorrelation (-2r^2 - 2r^2) / 6r^2 = -2/3. at_landscape_end:
# the north's outermost patch D is occupied in years 1 and 2 (10, 20; 0 in
# year 3), the south's A in years 1 and 3 (10, 5): 2/3 each; NA for the
# centre. The least-squares fit (the package's default): no phi.
transect_rates <- function() {
  q <- qt(0.975, 1)
  se <- c(sqrt(25 / 3), sqrt(100 / 3), sqrt(3675 / 144))
  slope <- c(-5, 0, -1.25)
  data.frame(
    file = "transect.mp", edge = c("north", "south", "centre"),
    years = 3L, first_year = 1, last_year = 3, slope = slope,
    slope_se = se, slope_lower = slope - q * se, slope_upper = slope + q * se,
    r_squared = c(0.75, 0, 3 / 52), theil_sen = c(-5, 0, -1.25),
    displacement = c(-10, 0, -2.5), slope_km_decade = slope * 25,
    slope_km_decade_lower = (slope - q * se) * 25,
    slope_km_decade_upper = (slope + q * se) * 25,
    theil_sen_km_decade = c(-125, 0, -31.25),
    displacement_km = c(-25, 0, -6.25), at_landscape_end = c(2 / 3, 2 / 3, NA),
    fit = "ols", phi = NA_real_, residual_acf1 = -2 / 3,
    stringsAsFactors = FALSE)
}

test_that("the edges of the transect are those worked out by hand", {
  old <- setwd(dirname(example_file("transect.mp")))
  on.exit(setwd(old))
  # Every value is a small binary fraction: equal to the bit.
  expect_identical(range_edges("transect.mp"), transect_edges)
  # The members: the patches each edge walk passes and what it takes of
  # each; an empty patch on the way is listed with 0 taken.
  members <- edge_members("transect.mp")
  expect_identical(members$edge, rep(c("north", "south"), each = 4))
  expect_identical(members$year, c(1L, 2L, 3L, 3L, 1L, 2L, 2L, 3L))
  expect_identical(members$patch, c("D", "D", "D", "C", "A", "A", "B", "A"))
  expect_identical(members$population, c(10, 20, 0, 10, 10, 0, 10, 5))
  expect_identical(members$taken, c(4, 4, 0, 2, 4, 0, 4, 2))
})

test_that("the rates of the transect are those worked out by hand", {
  old <- setwd(dirname(example_file("transect.mp")))
  on.exit(setwd(old))
  # Three years: the least-squares fit worked by hand; the default AR(1)
  # fit needs five points and gives NA rather than falling back to it.
  ar1 <- shift_rates("transect.mp")
  expect_identical(ar1$fit, rep("ar1", 3))
  expect_true(all(is.na(ar1[c("slope", "slope_se", "slope_lower",
                              "slope_upper", "phi")])))
  expect_identical(ar1$theil_sen, c(-5, 0, -1.25))
  got <- shift_rates("transect.mp", fit = "ols")
  want <- transect_rates()
  exact <- c("file", "edge", "years", "first_year", "last_year", "slope",
             "theil_sen", "displacement", "theil_sen_km_decade",
             "displacement_km")
  expect_identical(got[exact], want[exact])
  expect_identical(got$slope_km_decade, c(-125, 0, -31.25))
  # The figures through a square root and Student's t: to rounding.
  expect_equal(got, want, tolerance = 1e-13)
})
