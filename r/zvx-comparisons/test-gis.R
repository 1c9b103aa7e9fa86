# as_sf() and export_layers() against the GeoPackage zvx export writes of
# the same fixture, read with sf::st_read: the same layers, the same
# coordinates to the bit, the same reference system.

test_that("as_sf and export_layers equal zvx export's GeoPackage", {
  skip_if_not_installed("sf")
  zvx <- zvx_binary()
  file <- test_data("band2.mp")
  origin <- c(500000, 6000000)
  for (y_down in c(FALSE, TRUE)) {
    gpkg <- tempfile(fileext = ".gpkg")
    status <- system2(zvx, c("export", "--crs", "EPSG:3035", "--origin",
                             "500000,6000000", "--start-year", "2001",
                             if (y_down) "--y-down", "--output", gpkg, file))
    expect_equal(status, 0L)
    layers <- export_layers(file, crs = "EPSG:3035", origin = origin,
                            start_year = 2001, y_down = y_down)
    for (name in c("patches", "edges", "edge_members", "hull",
                   "aoo_cells")) {
      read <- sf::st_read(gpkg, name, quiet = TRUE)
      expect_identical(sf::st_coordinates(read),
                       sf::st_coordinates(layers[[name]]), info = name)
      expect_true(sf::st_crs(read) == sf::st_crs("EPSG:3035"))
    }
    populations <- sf::st_read(gpkg, "populations", quiet = TRUE)
    expect_equal(populations$population, layers$populations$population)
    hulls <- as_sf(year_measures(file, start_year = 2001, hull = TRUE),
                   crs = "EPSG:3035", origin = origin, y_down = y_down)
    expect_identical(sf::st_coordinates(hulls),
                     sf::st_coordinates(sf::st_read(gpkg, "hull",
                                                    quiet = TRUE)))
    members <- as_sf(edge_members(file, start_year = 2001, y_down = y_down),
                     crs = "EPSG:3035", origin = origin, y_down = y_down)
    expect_identical(sf::st_coordinates(members),
                     sf::st_coordinates(sf::st_read(gpkg, "edge_members",
                                                    quiet = TRUE)))
    unlink(gpkg)
  }
})
