# plot_partition() and plot_redlist(): the shares stacked as zvx plot
# --partition and --redlist stack them, in zvx's colours, and their
# refusals.

# What a picture of the partition draws: the areas (layer 2) and the bars
# of years alone (layer 3) as one table of panel, year, bottom, top and
# fill; and that it renders.
partition_drawn <- function(picture) {
  built <- ggplot2::ggplot_build(picture)
  expect_no_error(ggplot2::ggplotGrob(picture))
  areas <- built$data[[2]]
  bars <- built$data[[3]]
  rbind(data.frame(panel = as.integer(areas$PANEL), year = areas$x,
                   lower = areas$ymin, upper = areas$ymax, fill = areas$fill,
                   alone = rep(FALSE, nrow(areas))),
        data.frame(panel = as.integer(bars$PANEL),
                   year = (bars$xmin + bars$xmax) / 2, lower = bars$ymin,
                   upper = bars$ymax, fill = bars$fill,
                   alone = bars$xmax - bars$xmin == 0.5))
}

test_that("plot_partition leaves a gap where the table leaves out years", {
  # Years 1, 2, 4 and 5: year 3 has no partition (some file had no
  # position), so the areas stop at 2 and start again at 4, as zvx's do;
  # a step of 5 years (2030, 2035, 2045) leaves a gap at 2040 likewise.
  for (years in list(c(1L, 2L, 4L, 5L), c(2030L, 2035L, 2045L, 2050L))) {
    partition <- data.frame(edge = "north", year = rep(years, each = 2L),
                            source = rep(c("a", "residual"), 4L),
                            share = rep(c(0.25, 0.75), 4L),
                            stringsAsFactors = FALSE)
    built <- ggplot2::ggplot_build(plot_partition(partition))
    areas <- built$data[[2]]
    expect_no_error(ggplot2::ggplotGrob(plot_partition(partition)))
    for (colour in c("#0072B2", "#BBBBBB")) {
      at <- areas[areas$fill == colour, ]
      groups <- tapply(at$x, at$group, function(x) sort(x))
      expect_identical(unname(lapply(groups, as.numeric)),
                       list(as.numeric(years[1:2]), as.numeric(years[3:4])))
    }
  }
})

test_that("plot_partition stacks each edge's terms in zvx's colours", {
  # Two edges, the terms in the table's order. North: year 3 has no spread
  # (every share NA), a gap; the table leaves out year 2, so that years 1
  # and 4 stand alone. South: year 2 lacks b's share, which leaves b and
  # those above it without a top that year, a below it kept; the table
  # has no year 3 there either, a gap, so that a's year 4 stands alone.
  partition <- data.frame(
    edge = rep(c("north", "south"), each = 12L),
    year = rep(rep(c(1L, 2L, 4L), each = 4L), 2L),
    source = rep(c("a", "b", "a:b", "residual"), 6L),
    share = c(0.5, 0.25, 0.125, 0.125,   0.25, 0.25, 0.25, 0.25,
              1, 0, 0, 0,                0.125, 0.125, 0.25, 0.5,
              0.5, NA, 0.25, 0.25,       0, 0, 0, 1),
    stringsAsFactors = FALSE)
  partition <- partition[!(partition$edge == "north" &
                           partition$year == 2L), ]
  partition <- rbind(partition, data.frame(
    edge = "north", year = 3L, source = c("a", "b", "a:b", "residual"),
    share = NA_real_))
  partition <- partition[order(partition$edge, partition$year), ]
  picture <- plot_partition(partition)
  drawn <- partition_drawn(picture)
  # Okabe-Ito without black for the factors and their interaction, grey
  # for the residual (zvx/TPartitionPlot.cpp); per edge the years drawn,
  # each with the term's bottom and top, and whether it stands alone.
  cases <- list(
    list(term = "a", colour = "#0072B2",
         north = list(years = c(1, 4), lower = c(0, 0), upper = c(0.5, 1),
                      alone = c(TRUE, TRUE)),
         south = list(years = c(1, 2, 4), lower = c(0, 0, 0),
                      upper = c(0.125, 0.5, 0),
                      alone = c(FALSE, FALSE, TRUE))),
    list(term = "b", colour = "#D55E00",
         north = list(years = c(1, 4), lower = c(0.5, 1), upper = c(0.75, 1),
                      alone = c(TRUE, TRUE)),
         south = list(years = c(1, 4), lower = c(0.125, 0),
                      upper = c(0.25, 0), alone = c(TRUE, TRUE))),
    list(term = "a:b", colour = "#009E73",
         north = list(years = c(1, 4), lower = c(0.75, 1),
                      upper = c(0.875, 1), alone = c(TRUE, TRUE)),
         south = list(years = c(1, 4), lower = c(0.25, 0),
                      upper = c(0.5, 0), alone = c(TRUE, TRUE))),
    list(term = "residual", colour = "#BBBBBB",
         north = list(years = c(1, 4), lower = c(0.875, 1), upper = c(1, 1),
                      alone = c(TRUE, TRUE)),
         south = list(years = c(1, 4), lower = c(0.5, 0), upper = c(1, 1),
                      alone = c(TRUE, TRUE))))
  for (case in cases) {
    for (panel in 1:2) {
      edge <- c("north", "south")[[panel]]
      at <- drawn[drawn$fill == case$colour & drawn$panel == panel, ]
      at <- at[order(at$year), ]
      label <- paste(case$term, edge)
      expect_identical(at$year, case[[edge]]$years, label = label)
      expect_identical(at$lower, case[[edge]]$lower, label = label)
      expect_identical(at$upper, case[[edge]]$upper, label = label)
      expect_identical(at$alone, case[[edge]]$alone, label = label)
    }
  }
  # Every term in the key, in the table's order; panels titled per edge,
  # the value axis 0 to 1.
  built <- ggplot2::ggplot_build(picture)
  fill <- built$plot$scales$get_scales("fill")
  expect_identical(fill$get_limits(), c("a", "b", "a:b", "residual"))
  expect_identical(as.character(built$layout$layout$edge), c("north", "south"))
  expect_identical(built$layout$panel_params[[1]]$y.range, c(0, 1))
})

test_that("plot_partition's colours repeat after seven, the residual grey", {
  # Nine terms and the residual, the residual first in this table; a
  # tenth term without a share in any year, in the key but not drawn.
  terms <- c("residual", paste0("t", 1:10))
  partition <- data.frame(edge = "north", year = rep(1:2, each = 11L),
                          source = terms,
                          share = rep(c(rep(0.1, 10L), NA), 2L))
  drawn <- partition_drawn(plot_partition(partition))
  built <- ggplot2::ggplot_build(plot_partition(partition))
  want <- c(residual = "#BBBBBB", t1 = "#0072B2", t2 = "#D55E00",
            t3 = "#009E73", t4 = "#CC79A7", t5 = "#E69F00", t6 = "#56B4E9",
            t7 = "#F0E442", t8 = "#0072B2", t9 = "#D55E00", t10 = "#009E73")
  fill <- built$plot$scales$get_scales("fill")
  expect_identical(fill$map(terms), unname(want))
  # Stacked in the table's order: the residual at the bottom here, t9 at
  # the top, t10 nowhere.
  expect_identical(drawn$lower[drawn$fill == "#BBBBBB"], c(0, 0))
  expect_equal(drawn$upper[drawn$fill == "#BBBBBB"], c(0.1, 0.1))
  expect_equal(range(drawn$upper), c(0.1, 1))
  expect_identical(nrow(drawn), 20L)
})

test_that("plot_partition draws the package's partition over the years", {
  study <- example_file("ensemble", "design.csv")
  for (interactions in c(FALSE, TRUE)) {
    partition <- partition_uncertainty(study, c("scenario", "gcm"),
                                       start_year = 2030, over_years = TRUE,
                                       interactions = interactions)
    drawn <- partition_drawn(plot_partition(partition))
    want <- c(scenario = "#0072B2", gcm = "#D55E00", "scenario:gcm" = "#009E73",
              residual = "#BBBBBB")
    if (!interactions) want <- want[-3L]
    for (term in names(want)) {
      rows <- drawn[drawn$fill == want[[term]], ]
      table <- partition[partition$source == term, ]
      # Each area as high as the term's share, in the years with spread.
      expect_equal(nrow(rows), sum(is.finite(table$share)), label = term)
      expect_equal(sort(rows$upper - rows$lower),
                   sort(table$share[is.finite(table$share)]),
                   tolerance = 1e-12, label = term)
    }
  }
})

# A grouped ensemble table as redlist(ensemble = TRUE) gives it: a group
# of every kind of share, one all NA, one with no files.
redlist_shares <- function() {
  data.frame(scenario = c("low", "low", "high", "high"),
             gcm = c("g1", "g2", "g1", "g2"),
             n = c(8L, 1000L, 8L, 0L),
             share_CR = c(0.125, 0, 0, NaN),
             share_EN = c(0.25, 0.5, 0, NaN),
             share_VU = c(0.125, 0.25, 0, NaN),
             share_LC_NT = c(0.5, 0.125, 0, NaN),
             share_NA = c(0, 0.125, 1, NaN),
             median_category = c("VU", "EN", "NA", "NA"),
             lower_category = c("CR", "EN", "NA", "NA"),
             upper_category = c("LC/NT", "LC/NT", "NA", "NA"),
             stringsAsFactors = FALSE)
}

test_that("plot_redlist stacks each group's categories in IUCN colours", {
  picture <- plot_redlist(redlist_shares())
  expect_no_error(ggplot2::ggplotGrob(picture))
  built <- ggplot2::ggplot_build(picture)
  bars <- built$data[[1]]
  colours <- c(CR = "#D81E05", EN = "#FC7F3F", VU = "#F9E814",
               "LC/NT" = "#60C659", "NA" = "#C1B5A5")
  # Per group (first at the top, y = 4) the categories from the left, as
  # [left, right] of the share of files; a zero share has no area, the
  # group without files none at all.
  cases <- list(
    list(y = 4, fill = colours[c("CR", "EN", "VU", "LC/NT")],
         left = c(0, 0.125, 0.375, 0.5), right = c(0.125, 0.375, 0.5, 1)),
    list(y = 3, fill = colours[c("EN", "VU", "LC/NT", "NA")],
         left = c(0, 0.5, 0.75, 0.875), right = c(0.5, 0.75, 0.875, 1)),
    list(y = 2, fill = colours["NA"], left = 0, right = 1),
    list(y = 1, fill = character(), left = numeric(), right = numeric()))
  for (case in cases) {
    bar <- bars[round((bars$ymin + bars$ymax) / 2) == case$y, ]
    bar <- bar[order(bar$xmin), ]
    expect_identical(bar$fill, unname(case$fill), label = case$y)
    expect_identical(bar$xmin, case$left, label = case$y)
    expect_identical(bar$xmax, case$right, label = case$y)
  }
  # Every category in the key, from the most threatened.
  fill <- built$plot$scales$get_scales("fill")
  expect_identical(fill$get_limits(), names(colours))
  expect_identical(fill$map(names(colours)), unname(colours))
  # The groups named on the y axis, first at the top, and n beside each
  # bar, right of its end.
  y <- built$layout$panel_params[[1]]$y
  expect_identical(y$get_labels()[order(y$breaks)],
                   c("high, g2", "high, g1", "low, g2", "low, g1"))
  labels <- built$data[[2]]
  expect_identical(labels$label[order(-labels$y)],
                   c("n = 8", "n = 1000", "n = 8", "n = 0"))
  expect_true(all(labels$x > 1))
  expect_identical(built$plot$labels$x, "share of files")
})

test_that("plot_redlist draws the package's ensemble table, ungrouped too", {
  study <- example_file("ensemble", "design.csv")
  for (group_by in list(NULL, "scenario", c("scenario", "gcm"))) {
    shares <- redlist(design = study, generation_length = 2,
                      start_year = 2030, ensemble = TRUE,
                      group_by = group_by)
    built <- ggplot2::ggplot_build(plot_redlist(shares))
    bars <- built$data[[1]]
    label <- paste(group_by, collapse = ",")
    # Each bar's areas add up to the whole, one bar per group.
    widths <- tapply(bars$xmax - bars$xmin, bars$ymin, sum)
    expect_equal(as.vector(widths), rep(1, nrow(shares)), label = label)
    y <- built$layout$panel_params[[1]]$y
    keys <- if (is.null(group_by)) "all files" else
      do.call(paste, c(unname(shares[group_by]), sep = ", "))
    expect_identical(rev(y$get_labels()[order(y$breaks)]), keys,
                     label = label)
  }
})

test_that("plot_partition and plot_redlist refuse tables they cannot draw", {
  study <- example_file("ensemble", "design.csv")
  partition <- partition_uncertainty(study, "scenario", start_year = 2030,
                                     over_years = TRUE)
  per_file <- redlist(design = study, generation_length = 2,
                      start_year = 2030)
  shares <- redlist_shares()
  bad <- list(
    list(quote(plot_partition(partition[names(partition) != "share"])),
         paste0("`partition` must be a data frame with the columns edge, ",
                "year, source, share; it has no column 'share'")),
    list(quote(plot_partition(partition[c("edge", "source", "share")])),
         "it has no column 'year'"),
    list(quote(plot_partition(partition[0, ])), "`partition` has no rows"),
    list(quote(plot_partition(as.list(partition))),
         "`partition` must be a data frame with the columns"),
    list(quote(plot_redlist(shares[names(shares) != "share_NA"])),
         paste0("`shares` must be a data frame with the columns n, ",
                "share_CR, share_EN, share_VU, share_LC_NT, share_NA; it ",
                "has no column 'share_NA'")),
    # The per-file table is not the ensemble's.
    list(quote(plot_redlist(per_file)),
         paste0("it has no columns 'n', 'share_CR', 'share_EN', ",
                "'share_VU', 'share_LC_NT', 'share_NA'")),
    list(quote(plot_redlist(shares[0, ])), "`shares` has no rows"))
  for (row in bad) {
    expect_error(eval(row[[1]]), row[[2]], fixed = TRUE,
                 label = deparse(row[[1]]))
  }
})

test_that("plot_redlist names groups by the columns before n", {
  # An extra column after the table's own is no group. (A data.table, whose
  # [ joins, is tried in r/zvx-comparisons on zvx's own table.)
  shares <- data.frame(scenario = c("A", "B"), n = c(2L, 4L),
                       share_CR = c(0.5, 0), share_EN = c(0.5, 0.25),
                       share_VU = c(0, 0.25), share_LC_NT = c(0, 0.5),
                       share_NA = c(0, 0), median_category = c("CR", "VU"),
                       lower_category = c("EN", "LC/NT"),
                       upper_category = c("CR", "EN"), note = "hand-made",
                       stringsAsFactors = FALSE)
  picture <- plot_redlist(shares)
  expect_no_error(ggplot2::ggplotGrob(picture))
  y <- ggplot2::ggplot_build(picture)$layout$panel_params[[1]]$y
  expect_setequal(y$get_labels(), c("A", "B"))
  expect_identical(picture$labels$y, "scenario")
})

test_that("plot_partition and plot_redlist name the column a table gets wrong", {
  partition <- data.frame(edge = "north", year = c(1L, 2L),
                          source = "residual", share = 1,
                          stringsAsFactors = FALSE)
  shares <- data.frame(n = 2L, share_CR = 1, share_EN = 0, share_VU = 0,
                       share_LC_NT = 0, share_NA = 0)
  cases <- list(
    list(plot_partition, transform(partition, year = c("1", "2")),
         "column 'year' must hold numbers"),
    list(plot_partition, transform(partition, year = c(1L, NA)),
         "column 'year' holds NA"),
    list(plot_partition, transform(partition, share = c(1, -0.5)),
         "column 'share' holds values outside 0 to"),
    list(plot_partition, transform(partition, source = NA_character_),
         "column 'source' holds NA"),
    list(plot_redlist, transform(shares, share_CR = 1.5),
         "column 'share_CR' holds values outside 0 to"),
    list(plot_redlist, transform(shares, n = -1L),
         "column 'n' holds values outside 0"))
  for (case in cases) {
    expect_error(case[[1]](case[[2]]), case[[3]], fixed = TRUE)
  }
})
