# Writes the bundled example ensemble, examples/ensemble/: a designed study
# of 8 small MP files (2 scenarios x 2 climate models x 2 replicates) and its
# design table, design.csv, which the README's Quick start runs and the R
# package carries a copy of (r/zelvatrix/inst/extdata/ensemble/). Run from
# the project folder, then refresh the package's copy:
#
#   Rscript r/make-example-ensemble.R && r/sync-sources.sh
#
# The files are made up, not runs of the population model: five patches in
# a column 5 map units apart (2 km each), twelve years, a population whose
# centre moves north by a rate that the scenario, the climate model and the
# replicate add up to, and viability results below the population blocks in
# the population model's layout. Everything is arithmetic on the factors:
# the same files on every machine.

out <- file.path("examples", "ensemble")
dir.create(out, recursive = TRUE, showWarnings = FALSE)

years <- 12L
replications <- 10L
step <- 2L
patch_y <- c(0, 5, 10, 15, 20)
scenario_rate <- c(low = 0.4, high = 0.9)
gcm_rate <- c(g1 = 0, g2 = 0.3)
replicate_rate <- c("1" = 0, "2" = 0.1)
scenario_loss <- c(low = 0.01, high = 0.04)

number <- function(x) format(round(x, 2), trim = TRUE, nsmall = 0)

mp_lines <- function(scenario, gcm, replicate) {
  rate <- scenario_rate[[scenario]] + gcm_rate[[gcm]] +
    replicate_rate[[replicate]]
  t <- seq_len(years) - 1
  centre <- 5 + rate * t
  # Mean population of each patch and year: a bell around the centre,
  # shrinking by the scenario's yearly loss.
  mean <- sapply(patch_y, function(y) {
    round(80 * exp(-((y - centre) / 6)^2) * (1 - scenario_loss[[scenario]])^t)
  })
  total <- rowSums(mean)
  block <- function(m) {
    sprintf("%s %s %s %s", number(m), number(0.15 * m), number(floor(0.7 * m)),
            number(ceiling(1.3 * m)))
  }
  occupied <- rowSums(mean > 0)
  # The replications' minimum, maximum and final totals, each column
  # sorted on its own, as the model writes them.
  spread <- seq(0.75, 1.25, length.out = replications)
  minimum <- sort(round(min(total) * spread * 0.9))
  maximum <- sort(round(max(total) * spread * 1.1))
  final <- sort(round(total[[years]] * spread))
  quasi <- 60
  explosion <- 400
  intervals <- ceiling(years / step)
  # Replications first below the quasi-extinction threshold: the lowest
  # minima, placed in the last intervals.
  below <- sum(minimum < quasi)
  crossings <- integer(intervals)
  if (below > 0L) crossings[[intervals]] <- below
  c(sprintf("Example ensemble: scenario %s, climate model %s, replicate %s",
            scenario, gcm, replicate),
    "Grid 2 km",
    sprintf("P%d,0,%s,p%d.KCH", seq_along(patch_y), number(patch_y),
            seq_along(patch_y)),
    "Migration",
    "FALSE",
    "1 (pop mgmnt)",
    "0 1 1 1 1 1 1 0 0 5 0.0000 1 1 0 0 0 0 0.0000 0 0 0 0",
    number(quasi), number(explosion), as.character(step),
    "Simulation results 1/1/2026 00:00:00",
    sprintf("%d replications", replications),
    " Mean  StDev Min Max",
    "Pop. ALL", block(total),
    unlist(lapply(seq_along(patch_y), function(k) {
      c(sprintf("Pop. %d", k), block(mean[, k]))
    })),
    "Occupancy",
    sprintf("%d 0 %d %d", occupied, occupied, occupied),
    "Local Occupancy",
    sprintf("%d 0 %d %d", colSums(mean > 0), colSums(mean > 0),
            colSums(mean > 0)),
    "Min.  Max.  Ter.",
    sprintf("%d %d %d", minimum, maximum, final),
    "Time to cross",
    sprintf("%d 0", crossings),
    "Final stage abundances",
    sprintf("%s 0 %s %s", number(mean(final)), number(min(final)),
            number(max(final))),
    "-End of file-")
}

design <- expand.grid(replicate = names(replicate_rate),
                      gcm = names(gcm_rate), scenario = names(scenario_rate),
                      stringsAsFactors = FALSE)[, c("scenario", "gcm",
                                                    "replicate")]
design$file <- sprintf("%s_%s_r%s.mp", design$scenario, design$gcm,
                       design$replicate)
for (row in seq_len(nrow(design))) {
  writeLines(mp_lines(design$scenario[[row]], design$gcm[[row]],
                      design$replicate[[row]]),
             file.path(out, design$file[[row]]))
}
utils::write.csv(design[, c("file", "scenario", "gcm", "replicate")],
                 file.path(out, "design.csv"), row.names = FALSE,
                 quote = FALSE)
