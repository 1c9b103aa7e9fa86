# zvx partition against R's own anova(lm()): for a balanced and an
# unbalanced design of generated MP files, every series' degrees of freedom
# and sequential sums of squares must agree to 1e-9 relative, and the shares
# be the sums over their total; with --interactions against
# anova(lm(y ~ a * b * ...)), and with --over-years per edge and year
# against anova(lm()) of that year's moves, over the years in which every
# file has one. The measures are read from zvx rates (zvx edges over the
# years), so that only the partition is under test.
#
# Usage: Rscript partition_check.R ZVX WORK_DIR

args <- commandArgs(trailingOnly = TRUE)
stopifnot(length(args) == 2)
zvx <- normalizePath(args[1])
work <- args[2]
unlink(work, recursive = TRUE)
dir.create(work, recursive = TRUE)

# One file of length(m) years: in year t only the south patch St (y s[t])
# and the north patch Nt (y 100 + m[t]) are occupied, so that the north is
# at 100 + m[t] and the south at s[t]; with two years and m[1] = s[1] = 0
# the north moves m[2], the south s[2] and the centre their mean in the
# year. An NA in m leaves that year empty: no edge.
write_mp <- function(path, m, s) {
  y <- function(v) sprintf("%.17g", v)
  years <- length(m)
  population <- function(t, alive) {
    ifelse(seq_len(years) == t & alive, "10 0 0 0", "0 0 0 0")
  }
  lines <- c("Generated for the partition check", "Grid 2.5 km",
             sprintf("S%d,%d,%s,s%d.KCH", seq_len(years), seq_len(years) - 1L,
                     y(s), seq_len(years)),
             sprintf("N%d,%d,%s,n%d.KCH", seq_len(years), seq_len(years) - 1L,
                     y(100 + ifelse(is.na(m), 0, m)), seq_len(years)),
             "Migration", "Pop. ALL", ifelse(is.na(m), "0 0 0 0", "20 0 0 0"))
  k <- 0
  for (alive in list(!is.na(m), !is.na(m))) {
    for (t in seq_len(years)) {
      k <- k + 1
      lines <- c(lines, paste("Pop.", k), population(t, alive[t]))
    }
  }
  writeLines(lines, path)
}

run_zvx <- function(...) {
  out <- system2(zvx, c(...), stdout = TRUE, stderr = FALSE)
  status <- attr(out, "status")
  if (!is.null(status) && status != 0) stop("zvx ", paste(...), ": ", status)
  read.csv(text = out, colClasses = c(edge = "character"),
           stringsAsFactors = FALSE)
}

failures <- 0
# Compares zvx's rows `mine` with R's anova table `table`; `what` names
# them. Sums of squares agree to 1e-9 relative (two exact zeros agree).
compare <- function(what, mine, table) {
  theirs <- data.frame(source = sub("^Residuals$", "residual",
                                    trimws(rownames(table))),
                       df = table$Df, sum_sq = table$`Sum Sq`)
  gap <- abs(mine$sum_sq - theirs$sum_sq)
  relative <- ifelse(gap == 0, 0, gap / abs(theirs$sum_sq))
  total <- sum(theirs$sum_sq)
  shares <- if (total > 0) abs(mine$share - theirs$sum_sq / total) else 0
  ok <- identical(mine$source, theirs$source) &&
    all(mine$df == theirs$df) && all(relative <= 1e-9) &&
    (total > 0 || all(is.na(mine$share))) && all(shares <= 1e-12)
  if (!ok) {
    cat(what, "DIFFERS\n")
    print(mine)
    print(theirs)
    failures <<- failures + 1
  }
  max(relative)
}

check <- function(name, design, by) {
  folder <- file.path(work, name)
  dir.create(folder)
  design$file <- sprintf("run%02d.mp", seq_len(nrow(design)))
  # Scenario and model shift the north, and noise everything.
  for (i in seq_len(nrow(design))) {
    m <- 5 * match(design$scenario[i], c("s1", "s2", "s3")) +
      3 * match(design$gcm[i], c("g1", "g2", "g3")) + rnorm(1, sd = 2)
    write_mp(file.path(folder, design$file[i]), c(0, m), c(0, rnorm(1, sd = 4)))
  }
  path <- file.path(folder, "design.csv")
  write.csv(design, path, row.names = FALSE, quote = FALSE)
  rates <- run_zvx("rates", "-q", "--fit", "ols", "--design", path)
  ours <- run_zvx("partition", "-q", "--fit", "ols", "--design", path, "--by",
                  paste(by, collapse = ","))
  crossed <- run_zvx("partition", "-q", "--fit", "ols", "--design", path,
                     "--by", paste(by, collapse = ","), "--interactions")
  for (series in c("north", "south", "centre")) {
    data <- rates[rates$edge == series, ]
    data[by] <- lapply(data[by], factor)
    worst <- c(
      compare(paste(name, series), ours[ours$edge == series, ],
              anova(lm(reformulate(by, "slope_km_decade"), data = data))),
      # Every interaction of the three factors leaves no residual (one file
      # per cell): R warns that F-tests mean nothing, which is no matter.
      compare(paste(name, series, "interactions"),
              crossed[crossed$edge == series, ],
              suppressWarnings(anova(lm(
                reformulate(paste(by, collapse = " * "), "slope_km_decade"),
                data = data)))))
    cat(sprintf("%-10s %-7s largest relative difference %.3g\n", name,
                series, max(worst)))
  }
}

# Over the years: files of six years whose north and south wander at
# random, so that every year's moves have their own spread; `missing`
# names files (by row) whose year 4 is empty, which leaves year 4 out.
check_years <- function(name, design, by, missing = integer()) {
  folder <- file.path(work, name)
  dir.create(folder)
  design$file <- sprintf("run%02d.mp", seq_len(nrow(design)))
  for (i in seq_len(nrow(design))) {
    trend <- match(design$scenario[i], c("s1", "s2", "s3")) +
      0.5 * match(design$gcm[i], c("g1", "g2", "g3"))
    m <- cumsum(c(0, trend + rnorm(5, sd = 1)))
    if (i %in% missing) m[4] <- NA
    write_mp(file.path(folder, design$file[i]), m, rnorm(6, sd = 3))
  }
  path <- file.path(folder, "design.csv")
  write.csv(design, path, row.names = FALSE, quote = FALSE)
  edges <- run_zvx("edges", "-q", "--design", path)
  for (interactions in c(FALSE, TRUE)) {
    ours <- run_zvx("partition", "-q", "--design", path, "--by",
                    paste(by, collapse = ","), "--over-years",
                    if (interactions) "--interactions")
    formula <- reformulate(paste(by, collapse = if (interactions) " * "
                                 else " + "), "along_km")
    worst <- 0
    for (series in c("north", "south")) {
      for (year in sort(unique(edges$year))) {
        data <- edges[edges$edge == series & edges$year == year, ]
        mine <- ours[ours$edge == series & ours$year == year, ]
        if (nrow(data) < nrow(design) || anyNA(data$along_km)) {
          if (nrow(mine) > 0) {
            cat(name, series, year, "has rows, but not every file a value\n")
            failures <<- failures + 1
          }
          next
        }
        data[by] <- lapply(data[by], factor)
        worst <- max(worst, compare(paste(name, series, year), mine,
                                    anova(lm(formula, data = data))))
      }
    }
    cat(sprintf("%-10s over the years%s: largest relative difference %.3g\n",
                name, if (interactions) ", interactions" else "", worst))
  }
}

set.seed(20)
balanced <- expand.grid(replicate = c("1", "2"), gcm = c("g1", "g2", "g3"),
                        scenario = c("s1", "s2", "s3"),
                        stringsAsFactors = FALSE)[, 3:1]
check("balanced", balanced, c("scenario", "gcm", "replicate"))
# s3 lacks g3, s1 has three runs of g1, and the replicates are uneven.
unbalanced <- balanced[!(balanced$scenario == "s3" & balanced$gcm == "g3"), ]
unbalanced <- rbind(unbalanced,
                    data.frame(scenario = "s1", gcm = "g1", replicate = "3"))
check("unbalanced", unbalanced, c("scenario", "gcm", "replicate"))
# Rows shuffled, so that levels come in another order than R's sorted
# ones, and the factors in another order: other sums, the same agreement.
check("reordered", unbalanced[sample(nrow(unbalanced)), ],
      c("gcm", "replicate", "scenario"))
check_years("years", balanced, c("scenario", "gcm"))
check_years("years-unbalanced", unbalanced[sample(nrow(unbalanced)), ],
            c("gcm", "scenario"), missing = 3)
if (failures > 0) stop(failures, " series differ from R's anova(lm())")
