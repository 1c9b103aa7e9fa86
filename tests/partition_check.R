# zvx partition against R's own anova(lm()): for a balanced and an
# unbalanced design of generated MP files, every series' degrees of freedom
# and sequential sums of squares must agree to 1e-9 relative, and the shares
# be the sums over their total. The measures are read from zvx rates, so
# that only the partition is under test.
#
# Usage: Rscript partition_check.R ZVX WORK_DIR

args <- commandArgs(trailingOnly = TRUE)
stopifnot(length(args) == 2)
zvx <- normalizePath(args[1])
work <- args[2]
unlink(work, recursive = TRUE)
dir.create(work, recursive = TRUE)

# One file: the south patch S1 (y 0) and the north patch N1 (y 100) occupied
# in year 1, S2 (y s) and N2 (y 100 + m) in year 2, so that the north moves
# m, the south s and the centre (m + s) / 2 map units in the year.
write_mp <- function(path, m, s) {
  y <- function(v) sprintf("%.17g", v)
  lines <- c("Generated for the partition check", "Grid 2.5 km",
             paste0("S1,0,0,s1.KCH"), paste0("S2,1,", y(s), ",s2.KCH"),
             paste0("N1,0,100,n1.KCH"), paste0("N2,1,", y(100 + m), ",n2.KCH"),
             "Migration", "Pop. ALL", "20 0 0 0", "20 0 0 0",
             "Pop. 1", "10 0 0 0", "0 0 0 0",
             "Pop. 2", "0 0 0 0", "10 0 0 0",
             "Pop. 3", "10 0 0 0", "0 0 0 0",
             "Pop. 4", "0 0 0 0", "10 0 0 0")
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
check <- function(name, design, by) {
  folder <- file.path(work, name)
  dir.create(folder)
  design$file <- sprintf("run%02d.mp", seq_len(nrow(design)))
  # Scenario and model shift the north, and noise everything.
  for (i in seq_len(nrow(design))) {
    m <- 5 * match(design$scenario[i], c("s1", "s2", "s3")) +
      3 * match(design$gcm[i], c("g1", "g2", "g3")) + rnorm(1, sd = 2)
    write_mp(file.path(folder, design$file[i]), m, rnorm(1, sd = 4))
  }
  path <- file.path(folder, "design.csv")
  write.csv(design, path, row.names = FALSE, quote = FALSE)
  rates <- run_zvx("rates", "-q", "--fit", "ols", "--design", path)
  ours <- run_zvx("partition", "-q", "--fit", "ols", "--design", path, "--by",
                  paste(by, collapse = ","))
  for (series in c("north", "south", "centre")) {
    data <- rates[rates$edge == series, ]
    data[by] <- lapply(data[by], factor)
    table <- anova(lm(reformulate(by, "slope_km_decade"), data = data))
    theirs <- data.frame(source = c(by, "residual"), df = table$Df,
                         sum_sq = table$`Sum Sq`)
    mine <- ours[ours$edge == series, ]
    relative <- abs(mine$sum_sq - theirs$sum_sq) / abs(theirs$sum_sq)
    shares <- abs(mine$share - theirs$sum_sq / sum(theirs$sum_sq))
    ok <- identical(mine$source, theirs$source) &&
      all(mine$df == theirs$df) && all(relative <= 1e-9) &&
      all(shares <= 1e-12)
    cat(sprintf("%-10s %-7s largest relative difference %.3g: %s\n", name,
                series, max(relative), if (ok) "ok" else "DIFFERS"))
    if (!ok) {
      print(mine)
      print(theirs)
      failures <<- failures + 1
    }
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
if (failures > 0) stop(failures, " series differ from R's anova(lm())")
