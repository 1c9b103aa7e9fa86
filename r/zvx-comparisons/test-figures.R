# The package's pictures against zvx's: plot_partition() fills each term
# of the partition over the years in the colour zvx plot --partition fills
# its area with, on the same designs, with and without interactions.

# Each term's fill in zvx's SVG: its areas are groups of class "band"
# carrying the term (data-series) and the colour (fill), one per panel.
zvx_partition_fills <- function(design, by, interactions) {
  svg <- tempfile(fileext = ".svg")
  errors <- tempfile(fileext = ".txt")
  on.exit(unlink(c(svg, errors)))
  status <- system2(zvx_binary(),
                    c("plot", "--partition", "--quiet",
                      paste0("--design=", design),
                      paste0("--by=", paste(by, collapse = ",")),
                      if (interactions) "--interactions",
                      paste0("--output=", svg)),
                    stdout = FALSE, stderr = errors)
  expect_identical(status, 0L, label = paste(readLines(errors), collapse = "\n"))
  text <- paste(readLines(svg, warn = FALSE), collapse = "\n")
  bands <- regmatches(text, gregexpr("<g class=\"band\"[^>]*>", text))[[1]]
  term <- sub(".* data-series=\"([^\"]*)\".*", "\\1", bands)
  fill <- sub(".* fill=\"([^\"]*)\".*", "\\1", bands)
  # The same term in every panel in the same colour.
  expect_identical(anyDuplicated(unique(data.frame(term, fill))$term), 0L)
  stats::setNames(fill[!duplicated(term)], term[!duplicated(term)])
}

test_that("plot_partition colours each term as zvx plot --partition", {
  # The designed fixture by two and three factors, and by four with a
  # made-up period: fifteen terms, so that the colours wrap past seven.
  design <- project_file("tests", "data", "zvx", "design", "design.csv")
  rows <- read.csv(design, colClasses = "character")
  rows$file <- file.path(dirname(design), rows$file)
  rows$period <- paste0("p", seq_len(nrow(rows)) %% 3L)
  wide <- tempfile(fileext = ".csv")
  on.exit(unlink(wide))
  write.csv(rows, wide, row.names = FALSE)
  cases <- list(
    list(design = design, by = c("scenario", "gcm")),
    list(design = design, by = c("gcm", "scenario")),
    list(design = design, by = c("scenario", "gcm", "replicate")),
    list(design = project_file("tests", "data", "zvx",
                               "partition_design.csv"),
         by = c("scenario", "gcm")),
    list(design = wide, by = c("scenario", "gcm", "replicate", "period")))
  terms <- 0L
  for (case in cases) {
    for (interactions in c(FALSE, TRUE)) {
      label <- paste(basename(case$design), paste(case$by, collapse = ","),
                     if (interactions) "--interactions")
      want <- zvx_partition_fills(case$design, case$by, interactions)
      partition <- suppressWarnings(
        partition_uncertainty(case$design, case$by, over_years = TRUE,
                              interactions = interactions))
      built <- ggplot2::ggplot_build(plot_partition(partition))
      fill <- built$plot$scales$get_scales("fill")
      # The same terms in the same order, each in the same colour.
      expect_identical(fill$get_limits(), names(want), label = label)
      expect_identical(toupper(fill$map(names(want))), toupper(unname(want)),
                       label = label)
      # And the areas and the bars of years alone drawn in those colours.
      drawn <- c(built$data[[2]]$fill, built$data[[3]]$fill)
      expect_gt(length(drawn), 0L)
      expect_true(all(drawn %in% want), label = label)
      terms <- terms + length(want)
    }
  }
  expect_gt(terms, 40L)
})

test_that("a data.table of zvx's tables draws as its data frame does", {
  # data.table's [ joins where a data frame's selects columns: zvx's
  # grouped Red List shares and edge summaries, read with fread, must give
  # the pictures read.csv's data frames give.
  design <- file.path(project_root(), "tests", "data", "zvx", "redlist",
                      "design.csv")
  tables <- list(
    list(plot_redlist, c("redlist", "--ensemble", "--generation-length", "1",
                         "--resolution", "1", "--aoo-cell", "50",
                         "--group-by", "scenario,gcm")),
    list(plot_bands, c("edges", "--ensemble", "--group-by", "scenario")))
  for (case in tables) {
    csv <- system2(zvx_binary(), c(case[[2]], "-q", paste0("--design=", design)),
                   stdout = TRUE)
    frame <- utils::read.csv(text = csv, check.names = FALSE,
                             stringsAsFactors = FALSE)
    table <- data.table::fread(text = paste(csv, collapse = "\n"))
    from_frame <- ggplot2::ggplot_build(case[[1]](frame))
    from_table <- ggplot2::ggplot_build(case[[1]](table))
    expect_no_error(ggplot2::ggplotGrob(case[[1]](table)))
    expect_equal(from_table$data, from_frame$data)
  }
})
