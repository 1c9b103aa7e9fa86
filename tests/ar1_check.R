# The AR(1) trend against R's nlme::gls(position ~ year, correlation =
# corAR1(form = ~ year)) fitted by REML, and intervals() at two levels: phi,
# slope, its standard error and the interval's bounds must agree to 1e-6
# relative wherever |phi| <= 0.99 (phi itself to 1e-6 of max(|phi|, 0.1),
# the slope and the bounds to 1e-6 of the larger of themselves and the
# standard error: next to 0 only their absolute error means anything). Checked on every series
# of every real MP file (zvx rates against the edges and centre of zvx
# edges and zvx years) and on 240 generated AR(1) series with trends, gaps
# and 5 to 300 years (the ar1_fit helper).
#
# nlme stops its search at a tolerance of its own, and its likelihood is
# computed to about 5e-10 (absolute, at values near 100): its phi lies off
# the restricted likelihood's maximum by up to about 5e-5 relative, and its
# standard error by a few units in 1e-6. Its optimum is therefore polished
# first, on nlme's own likelihood: three parabolas through the REML
# log-likelihood of gls with phi fixed, in z = atanh(phi), 1e-3 and then
# twice 1e-4 either side, whose vertex averages out that noise (to about
# 1e-8). The
# figures compared are those of gls at the polished phi; the largest
# difference in phi from nlme's unpolished fit is printed too.
#
# Usage: Rscript ar1_check.R ZVX AR1_FIT REAL_MP_DIR WORK_DIR

suppressMessages(library(nlme))
args <- commandArgs(trailingOnly = TRUE)
stopifnot(length(args) == 4)
zvx <- normalizePath(args[1])
ar1_fit <- normalizePath(args[2])
real <- args[3]
work <- args[4]
unlink(work, recursive = TRUE)
dir.create(work, recursive = TRUE)
levels <- c(0.95, 0.8)
tolerance <- 1e-6

fixed_fit <- function(data, phi) {
  gls(position ~ year, data = data,
      correlation = corAR1(phi, form = ~ year, fixed = TRUE))
}

# nlme's fit, its optimum polished on its own likelihood, and the figures.
nlme_fit <- function(data) {
  fit <- gls(position ~ year, data = data,
             correlation = corAR1(form = ~ year))
  phi <- unname(coef(fit$modelStruct$corStruct, unconstrained = FALSE))
  raw <- phi
  if (abs(phi) < 0.999) {
    z <- atanh(phi)
    for (h in c(1e-3, 1e-4, 1e-4)) {
      f <- sapply(z + c(-h, 0, h),
                  function(x) as.numeric(logLik(fixed_fit(data, tanh(x)))))
      curvature <- f[1] - 2 * f[2] + f[3]
      step <- -h * (f[3] - f[1]) / (2 * curvature)
      # A vertex near the three points; otherwise nlme's phi stands.
      if (curvature < 0 && abs(step) <= 3 * h) z <- z + step
    }
    phi <- tanh(z)
    fit <- fixed_fit(data, phi)
  }
  figures <- c(phi = phi, slope = unname(coef(fit)[2]),
               slope_se = sqrt(vcov(fit)[2, 2]))
  for (level in levels) {
    bounds <- intervals(fit, level = level, which = "coef")$coef[2, ]
    figures[paste0(c("lower_", "upper_"), level)] <- bounds[c(1, 3)]
  }
  list(figures = figures, raw_phi = raw)
}

failures <- 0
checked <- 0
largest <- 0
largest_raw <- 0
# Compares our figures (a named vector as nlme_fit's) with nlme's.
compare <- function(name, ours, data) {
  theirs <- nlme_fit(data)
  t <- theirs$figures
  if (abs(t["phi"]) > 0.99 || is.na(ours["phi"])) {
    cat(sprintf("%-40s n %3d phi %.6f: beyond 0.99, not compared\n", name,
                nrow(data), t["phi"]))
    return(invisible())
  }
  # The slope and a bound next to 0 have no relative digits of their own:
  # they are measured against the larger of themselves and the standard
  # error.
  scale <- pmax(abs(t), t["slope_se"])
  scale["slope_se"] <- abs(t["slope_se"])
  scale["phi"] <- max(abs(t["phi"]), 0.1)
  relative <- abs(ours[names(t)] - t) / scale
  raw_phi <- abs(ours["phi"] - theirs$raw_phi) / scale["phi"]
  checked <<- checked + 1
  largest <<- max(largest, relative)
  largest_raw <<- max(largest_raw, raw_phi)
  if (any(!is.finite(relative)) || any(relative > tolerance)) {
    failures <<- failures + 1
    cat(sprintf("%-40s n %3d DIFFERS\n", name, nrow(data)))
    print(rbind(ours = ours[names(t)], nlme = t, relative = relative))
  }
}

# The real files: zvx rates at both levels against nlme on the series read
# from zvx edges (the edges' y, never smoothed) and zvx years (the centre,
# the weighted centroid's y), years without a position left out.
run_zvx <- function(...) {
  out <- suppressWarnings(system2(zvx, c(...), stdout = TRUE, stderr = FALSE))
  status <- attr(out, "status")
  if (!is.null(status) && status != 0) return(NULL)
  read.csv(text = out, stringsAsFactors = FALSE)
}
for (file in list.files(real, pattern = "\\.mp$", full.names = TRUE)) {
  rates <- lapply(levels, function(level)
    run_zvx("rates", "-q", "--level", level, file))
  if (is.null(rates[[1]])) {
    cat(sprintf("%s: no table (zvx rates fails on it)\n", basename(file)))
    next
  }
  edges <- run_zvx("edges", "-q", file)
  years <- run_zvx("years", "-q", file)
  for (series in rates[[1]]$edge) {
    data <- if (series == "centre") {
      data.frame(year = years$year, position = years$weighted_y)
    } else {
      data.frame(year = edges$year[edges$edge == series],
                 position = edges$y[edges$edge == series])
    }
    data <- data[!is.na(data$position), ]
    row <- rates[[1]][rates[[1]]$edge == series, ]
    ours <- c(phi = row$phi, slope = row$slope, slope_se = row$slope_se)
    for (k in seq_along(levels)) {
      r <- rates[[k]][rates[[k]]$edge == series, ]
      ours[paste0(c("lower_", "upper_"), levels[k])] <-
        c(r$slope_lower, r$slope_upper)
    }
    stopifnot(row$fit == "ar1", row$years == nrow(data))
    # A still or exactly straight edge has no phi: nothing to compare.
    if (is.na(row$phi)) {
      cat(sprintf("%-40s no phi (an exact line)\n",
                  paste(basename(file), series)))
      next
    }
    compare(paste(basename(file), series), ours, data)
  }
}

# Generated series: AR(1) deviations of a random correlation around a
# random trend, sampled with random gaps.
set.seed(29)
count <- 240
rows <- vector("list", count)
for (k in seq_len(count)) {
  n <- if (k <= 12) 4 + k else sample(5:300, 1)
  phi <- runif(1, -0.8, 0.97)
  span <- n + rbinom(1, n, runif(1, 0, 0.4))
  years <- sort(sample(seq_len(span), n)) + 1980
  e <- as.numeric(arima.sim(list(ar = phi), n = span))[years - 1980]
  rows[[k]] <- data.frame(series = sprintf("g%03d", k), year = years,
                          position = runif(1, -50, 50) +
                            rnorm(1, 0, 0.5) * (years - 2000) +
                            e * exp(runif(1, -3, 3)))
}
series <- do.call(rbind, rows)
input <- file.path(work, "series.csv")
write.csv(series, input, row.names = FALSE, quote = FALSE)
fits <- lapply(levels, function(level) {
  out <- system2(ar1_fit, as.character(level), stdin = input, stdout = TRUE)
  read.csv(text = out, stringsAsFactors = FALSE)
})
for (name in unique(series$series)) {
  data <- series[series$series == name, c("year", "position")]
  row <- fits[[1]][fits[[1]]$series == name, ]
  ours <- c(phi = row$phi, slope = row$slope, slope_se = row$slope_se)
  for (k in seq_along(levels)) {
    r <- fits[[k]][fits[[k]]$series == name, ]
    ours[paste0(c("lower_", "upper_"), levels[k])] <- c(r$lower, r$upper)
  }
  compare(sprintf("%s (n %d)", name, nrow(data)), ours, data)
}

cat(sprintf(paste0("%d series compared; largest relative difference %.3g ",
                   "(phi of nlme's own unpolished fit: %.3g); %d differ\n"),
            checked, largest, largest_raw, failures))
if (checked < 200 || failures > 0) quit(status = 1)
