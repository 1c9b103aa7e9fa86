# The range in a GIS: as_sf() and export_layers() against the coordinate
# rule worked by hand and against each other, and the GeoPackage read back
# with sf::st_read. The fixture band2.mp has resolution 2 km and patches
# A (0,0), B (36,10), C (0,20), D (12,30); with EPSG:3035 (metres, k =
# 1000) and origin (500000, 6000000) a map point (x, y) lies at
# (500000 + 2000 x, 6000000 + 2000 y), or 6000000 - 2000 y with y_down.

origin <- c(500000, 6000000)

test_that("as_sf places members, edges and hulls by the coordinate rule", {
  skip_if_not_installed("sf")
  file <- test_data("band2.mp")
  for (y_down in c(FALSE, TRUE)) {
    s <- if (y_down) -1 else 1
    members <- edge_members(file, start_year = 2001, y_down = y_down)
    placed <- as_sf(members, crs = "EPSG:3035", origin = origin,
                    y_down = y_down)
    xy <- sf::st_coordinates(placed)
    expect_identical(unname(xy[, "X"]), 500000 + 2000 * members$x)
    expect_identical(unname(xy[, "Y"]), 6000000 + s * 2000 * members$y)
    expect_true(sf::st_crs(placed) == sf::st_crs("EPSG:3035"))
    # Patch D, the north edge in 2001 without y_down, by hand.
    d <- placed[placed$patch == "D", ][1, ]
    expect_equal(as.numeric(sf::st_coordinates(d)),
                 c(524000, 6000000 + s * 60000))

    edges <- range_edges(file, start_year = 2001, y_down = y_down)
    at <- sf::st_coordinates(as_sf(edges, crs = "EPSG:3035",
                                   origin = origin, y_down = y_down))
    expect_identical(unname(at[, "Y"]), 6000000 + s * 2000 * edges$y)

    # Hulls: valid polygons of area_km2 (2400 km2 in 2001 by hand).
    years <- year_measures(file, start_year = 2001, hull = TRUE)
    hulls <- as_sf(years, crs = "EPSG:3035", origin = origin,
                   y_down = y_down)
    expect_true(all(sf::st_is_valid(hulls)))
    expect_equal(as.numeric(sf::st_area(hulls)), years$area_km2 * 1e6)
    expect_equal(as.numeric(sf::st_area(hulls))[1], 2400e6)
    expect_false("hull" %in% names(hulls))
  }
})

test_that("as_sf equals the layers of export_layers and their GeoPackage", {
  skip_if_not_installed("sf")
  file <- test_data("band2.mp")
  dsn <- tempfile(fileext = ".gpkg")
  on.exit(unlink(dsn))
  for (y_down in c(FALSE, TRUE)) {
    unlink(dsn)
    layers <- export_layers(file, crs = "EPSG:3035", origin = origin,
                            start_year = 2001, y_down = y_down, dsn = dsn)
    expect_setequal(sf::st_layers(dsn)$name,
                    c("patches", "populations", "edges", "edge_members",
                      "hull", "aoo_cells"))
    same <- function(a, b) {
      expect_identical(sf::st_coordinates(a), sf::st_coordinates(b))
    }
    members <- as_sf(edge_members(file, start_year = 2001, y_down = y_down),
                     crs = "EPSG:3035", origin = origin, y_down = y_down)
    read <- sf::st_read(dsn, "edge_members", quiet = TRUE)
    same(members, read)
    same(members, layers$edge_members)
    expect_identical(read$taken, members$taken)
    expect_true(sf::st_crs(read) == sf::st_crs("EPSG:3035"))
    hulls <- as_sf(year_measures(file, start_year = 2001, hull = TRUE),
                   crs = "EPSG:3035", origin = origin, y_down = y_down)
    same(hulls, sf::st_read(dsn, "hull", quiet = TRUE))
    edges <- as_sf(range_edges(file, start_year = 2001, y_down = y_down),
                   crs = "EPSG:3035", origin = origin, y_down = y_down)
    same(edges, sf::st_read(dsn, "edges", quiet = TRUE))
    expect_identical(layers$hull$date[1], as.Date("2001-01-01"))
  }
  # The AOO cells: as many squares of 4 km2 per year as aoo_km2 / 4.
  cells <- export_layers(file, crs = "EPSG:3035", origin = origin,
                         start_year = 2001, layers = "aoo_cells")$aoo_cells
  years <- year_measures(file, start_year = 2001)
  expect_equal(as.numeric(table(cells$year)), years$aoo_km2 / 4)
  expect_equal(unique(as.numeric(sf::st_area(cells))), 4e6)
})

test_that("as_sf and export_layers refuse what they cannot place", {
  skip_if_not_installed("sf")
  file <- test_data("band2.mp")
  expect_error(as_sf(year_measures(file), crs = "EPSG:4326"),
               "not a projected reference system")
  expect_error(as_sf(data.frame(file = "a", z = 1)), "`table`")
  expect_error(as_sf(range_edges(test_data("quantile.mp"),
                                 edge_rule = "quantile"), crs = "EPSG:3035"),
               "export_layers")
  expect_error(export_layers(file, layers = "hulls"), "`layers`")
  expect_error(export_layers(file, origin = 1), "`origin`")
  expect_error(year_measures(file, hull = TRUE, ensemble = TRUE),
               "does not apply")
  # Without a reference system: map units, no crs.
  plain <- as_sf(edge_members(file))
  expect_true(is.na(sf::st_crs(plain)))
  expect_identical(unname(sf::st_coordinates(plain)[, "X"]),
                   edge_members(file)$x)
})
