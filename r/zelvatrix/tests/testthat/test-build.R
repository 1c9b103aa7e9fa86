# The build: the library compiled as zvx's, without contraction of a*b+c
# into fused multiply-adds, which would change the last bits of the tables
# on hardware that has them. configure tests the compiler for the flag and
# defines ZELVATRIX_FP_CONTRACT_OFF with it; the package reports it.

test_that("the library was compiled with floating-point contraction off", {
  info <- .Call(zelvatrix:::C_zelvatrix_build_info)
  expect_identical(info, list(fp_contract_off = TRUE))
})
