# The plot helpers: what they draw, by either engine, and their refusals.

study_tables <- function() {
  study <- example_file("ensemble", "design.csv")
  list(edges = range_edges(design = study, start_year = 2030),
       rates = shift_rates(design = study, start_year = 2030),
       curves = viability(design = study, table = "curves"))
}

test_that("with ggplot2 the helpers return ggplot objects of the table", {
  skip_if_not_installed("ggplot2")
  tables <- study_tables()
  edges <- plot_edges(tables$edges, colour = "scenario")
  expect_s3_class(edges, "ggplot")
  built <- ggplot2::ggplot_build(edges)
  # One line per file and edge, in km, coloured by the scenario.
  expect_identical(length(unique(built$data[[1]]$group)), 16L)
  expect_identical(sort(built$data[[1]]$y), sort(tables$edges$along_km))
  expect_identical(levels(factor(edges$data$key)), c("high", "low"))

  rates <- ggplot2::ggplot_build(plot_rates(tables$rates))
  points <- rates$data[[2]]
  expect_identical(sort(points$y), sort(tables$rates$slope_km_decade))
  expect_identical(sort(points$ymin), sort(tables$rates$slope_km_decade_lower))

  for (curve in c("interval", "terminal", "explosion")) {
    risk <- ggplot2::ggplot_build(plot_risk(tables$curves, curve))
    rows <- tables$curves[tables$curves$curve == curve, ]
    expect_identical(length(unique(risk$data[[1]]$group)), 8L)
    expect_true(all(risk$data[[1]]$y %in% rows$probability))
  }
})

test_that("base graphics draw the same tables and return NULL", {
  tables <- study_tables()
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  expect_null(plot_edges(tables$edges, engine = "base"))
  expect_null(plot_edges(tables$edges, colour = "gcm", engine = "base"))
  expect_null(plot_rates(tables$rates, colour = "scenario", engine = "base"))
  expect_null(plot_risk(tables$curves, "terminal", engine = "base"))
  # Without a resolution the pictures are in map units.
  unknown <- suppressMessages(range_edges(test_data("drift.mp")))
  expect_null(plot_edges(unknown, engine = "base"))
})

test_that("the helpers refuse what they cannot draw, naming it", {
  tables <- study_tables()
  bad <- list(
    list(quote(plot_edges(tables$rates)),
         "`edges` must be a data frame with the columns file, edge, year, along, along_km"),
    list(quote(plot_edges(tables$edges[0, ])), "`edges` has no rows"),
    list(quote(plot_edges(tables$edges, colour = "colour")),
         "`colour` must be NULL or the name of a column of the table, not \"colour\""),
    list(quote(plot_rates(tables$edges)), "`rates` must be a data frame"),
    list(quote(plot_risk(tables$curves, "median")),
         "`curve` must be one of \"interval\", \"terminal\", \"explosion\""),
    list(quote(plot_risk(tables$curves[tables$curves$curve == "interval", ],
                         "terminal")),
         "`curves` has no rows of the curve \"terminal\""),
    list(quote(plot_edges(tables$edges, engine = "lattice")),
         "`engine` must be one of \"auto\", \"ggplot2\", \"base\""))
  for (row in bad) {
    expect_error(eval(row[[1]]), row[[2]], fixed = TRUE,
                 label = deparse(row[[1]]))
  }
})

test_that("plot_bands and plot_map draw zvx's pictures in zvx's colours", {
  skip_if_not_installed("ggplot2")
  study <- example_file("ensemble", "design.csv")
  edges <- range_edges(design = study, start_year = 2030, ensemble = TRUE,
                       group_by = c("scenario", "gcm"))
  built <- ggplot2::ggplot_build(plot_bands(edges))
  # The groups in the design's order, in zvx's colours (zvx/TPalette.cpp:
  # blue, vermillion, bluish green, reddish purple).
  expect_identical(levels(built$plot$data$key),
                   c("low, g1", "low, g2", "high, g1", "high, g2"))
  scale <- built$plot$scales$get_scales("colour")
  expect_identical(unname(scale$map(levels(built$plot$data$key))),
                   c("#0072B2", "#D55E00", "#009E73", "#CC79A7"))
  # The median lines and the bands carry the table's numbers.
  expect_identical(sort(built$data[[2]]$y), sort(edges$median[!is.na(edges$median)]))
  expect_identical(sort(built$data[[1]]$ymax), sort(edges$upper[!is.na(edges$upper)]))
  curves <- viability(design = study, table = "curves", ensemble = TRUE,
                      group_by = "scenario")
  expect_s3_class(plot_bands(curves), "ggplot")
  rates <- shift_rates(design = study, start_year = 2030, ensemble = TRUE,
                       group_by = "gcm")
  expect_s3_class(plot_bands(rates), "ggplot")

  skink <- example_file("heath_skink.mp")
  mp <- read_mp(skink, start_year = 2030, resolution = 2)
  members <- edge_members(skink, start_year = 2030)
  map <- plot_map(mp, members, c(2030, 2049))
  expect_identical(map$labels$x, "easting (km)")
  drawn <- ggplot2::ggplot_build(map)
  occupied <- mp$populations[mp$populations$year %in% c(2030, 2049) &
                               mp$populations$population > 0, ]
  expect_identical(nrow(drawn$data[[2]]), nrow(occupied))
  expect_error(plot_map(mp, members, 1999), "`years` must be years the file holds")
})
