# Memory after calls that fail: an R error that unwound through the C++
# frames would skip their destructors and leak the whole parsed file.

# The growth of this process's memory over 30 calls of each function, after
# a first call for the allocations that stay (the library's code, R's
# caches).
memory_growth <- function(call, times = 30L) {
  tryCatch(call(), error = function(e) NULL)
  invisible(gc())
  before <- resident_mb()
  for (k in seq_len(times)) tryCatch(call(), error = function(e) NULL)
  invisible(gc())
  resident_mb() - before
}

test_that("failed calls on a large file leave the memory as it was", {
  nul <- grid_mp(20000L)
  calls <- list(
    read_mp = function() read_mp(nul),
    edge_members = function() edge_members(nul, jobs = 1),
    range_edges = function() range_edges(nul, jobs = 1),
    compare_scenarios = function() compare_scenarios(nul, nul, jobs = 1))
  # A call that skipped the C++ destructors would leak about 20 MB.
  for (name in names(calls)) {
    expect_lt(memory_growth(calls[[name]]), 50,
              label = sprintf("%s: memory growth in MB", name))
  }
})

test_that("R out of memory while the result is made leaves no C++ memory", {
  big <- grid_mp(20000L, years = 100L, nul_at = NA)  # 2,000,000 populations
  # R may hold no more than it holds now but 10 MB, less than either
  # result needs (read_mp's about 40 MB, edge_members' about 23 MB): the
  # error comes while the data frames are made, the parsed file alive.
  previous <- mem.maxVSize()
  on.exit(mem.maxVSize(previous))
  invisible(gc())
  memory <- gc()
  limit <- mem.maxVSize(memory[2, 4] + 1)
  filler <- numeric(max(0, limit - memory[2, 2] - 10) * 2^20 / 8)
  expect_error(read_mp(big), "vector memory exhausted")
  expect_lt(memory_growth(function() read_mp(big), times = 10L), 50,
            label = "read_mp: memory growth in MB")
  expect_error(edge_members(big, jobs = 1), "vector memory exhausted")
  expect_lt(memory_growth(function() edge_members(big, jobs = 1), times = 5L),
            50, label = "edge_members: memory growth in MB")
  # With the memory back, the same file reads.
  rm(filler)
  mem.maxVSize(previous)
  expect_identical(nrow(read_mp(big)$populations), 2000000L)
})
