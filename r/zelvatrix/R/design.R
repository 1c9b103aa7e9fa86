# A study's design: the MP files of an ensemble with the factors each
# belongs to (scenario, climate model, replicate, ...). Every function that
# takes files takes a design instead, and its table carries the factor
# columns right after `file`, as zvx --design writes them, so that a study
# groups its rows without a join. The reserved columns `start_year` and
# `resolution` set those values for each file (an empty cell or NA: the
# function's argument); they are settings, not factors.

reserved_columns <- c("start_year", "resolution")

# The factor columns of a design read by read_design.
design_factors <- function(design) {
  setdiff(names(design), c("file", reserved_columns))
}

# The design as a data frame: `file` first (each file as it is opened and
# named in the tables), then the factor columns, all character, then the
# reserved columns the design has (start_year integer, resolution double,
# NA where the argument's value counts). `design` is
# a data frame with a column `file`, or the path of a design table (CSV),
# read by zvx's own reader with zvx's rules. Refusals are errors of class
# zelvatrix_design_error.
read_design <- function(design) {
  # Read already (partition_uncertainty reads it before the run).
  if (is.data.frame(design) && !is.null(attr(design, "where"))) return(design)
  if (is.data.frame(design)) {
    return(structure(design_from_frame(design), where = "`design`"))
  }
  if (is.factor(design)) design <- as.character(design)
  if (!is.character(design) || length(design) != 1L || is.na(design)) {
    bad_argument("design", paste0("a data frame with a column `file`, or ",
                                  "the path of a design table"), design)
  }
  design <- enc2native(design)
  result <- .Call(C_zelvatrix_design, design, path.expand(design))
  if (!is.null(result$error)) design_error(result$error)
  values <- result$values
  names(values) <- result$factors
  settings <- list(start_year = result$start_year,
                   resolution = result$resolution)[result$reserved]
  structure(as_frame(c(list(file = result$files), values, settings)),
            where = sprintf("design table '%s'", design))
}

# A data frame design, checked by the rules of a design table: a column
# `file` of names, at least one factor or reserved column, no empty cell
# but in the reserved columns, whose values are checked as zvx checks
# them, no file twice. Its rows are numbered as R numbers them, and its files are
# named as given.
design_from_frame <- function(design) {
  columns <- names(design)
  where <- "`design`"
  if (is.null(columns) || any(is.na(columns) | columns == "")) {
    design_error(paste0(where, ": every column must have a name"))
  }
  twice <- columns[duplicated(columns)]
  if (length(twice) > 0L) {
    design_error(sprintf("%s: the column '%s' is named twice", where,
                         twice[[1]]))
  }
  if (!"file" %in% columns) {
    design_error(paste0(where, ": no column 'file' naming the MP files"))
  }
  factors <- design_factors(design)
  settings <- intersect(columns, reserved_columns)
  if (length(factors) == 0L && length(settings) == 0L) {
    design_error(paste0(where, ": no factor column beside 'file' ",
                        "(a scenario, a climate model, ...)"))
  }
  if (nrow(design) == 0L) design_error(paste0(where, ": it lists no file"))
  frame <- list()
  for (column in c("file", factors)) {
    values <- design[[column]]
    if (!is.atomic(values) || !is.null(dim(values))) {
      design_error(sprintf("%s: the column '%s' is not a column of values",
                           where, column))
    }
    values <- as.character(values)
    empty <- which(is.na(values) | values == "")
    if (length(empty) > 0L) {
      design_error(sprintf("%s: row %d, column '%s' is empty", where,
                           empty[[1]], column))
    }
    frame[[column]] <- enc2native(values)
  }
  for (column in settings) {
    frame[[column]] <- design_setting(design[[column]], column, where)
  }
  # A file listed twice, also under another spelling of its path or
  # through a link, would count one run twice.
  files <- frame$file
  same <- match(files, files)
  real <- ifelse(file.exists(path.expand(files)),
                 normalizePath(path.expand(files), mustWork = FALSE),
                 NA_character_)
  same_real <- ifelse(is.na(real), NA_integer_, match(real, real))
  for (row in seq_along(files)) {
    if (same[[row]] != row) {
      design_error(sprintf(
        "%s: row %d, column 'file': '%s' is in row %d already",
        where, row, files[[row]], same[[row]]))
    }
    if (!is.na(same_real[[row]]) && same_real[[row]] != row) {
      design_error(sprintf(
        paste("%s: row %d, column 'file': '%s' is the file of row %d",
              "under another name"),
        where, row, files[[row]], same_real[[row]]))
    }
  }
  as_frame(frame)
}

# A reserved column of a data frame design as the library takes it: the
# start years as integers, the resolutions as doubles, NA (or an empty
# text) for the function's argument. A value out of range, or a text that
# is not wholly a number, is refused naming its row as zvx does.
design_setting <- function(values, column, where) {
  if (is.factor(values)) values <- as.character(values)
  if (!(is.numeric(values) || is.character(values) ||
        (is.logical(values) && all(is.na(values)))) ||
      !is.null(dim(values))) {
    design_error(sprintf("%s: the column '%s' is not a column of values",
                         where, column))
  }
  given <- !is.na(values) & !(is.character(values) & values == "")
  text <- as.character(values)
  numbers <- rep(NA_real_, length(values))
  if (is.character(values)) {
    shape <- if (column == "start_year") "^[0-9]+$" else
      "^[+]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$"
    ok <- given & grepl(shape, values)
    numbers[ok] <- as.numeric(values[ok])
  } else {
    numbers[given] <- as.double(values[given])
  }
  valid <- if (column == "start_year") {
    !is.na(numbers) & numbers == trunc(numbers) & numbers >= 1 &
      numbers <= 99999999
  } else {
    !is.na(numbers) & is.finite(numbers) & numbers > 0
  }
  bad <- which(given & !valid)
  if (length(bad) > 0L) {
    row <- bad[[1]]
    design_error(sprintf(
      "%s: row %d, column '%s': '%s' is not %s", where, row, column,
      text[[row]],
      if (column == "start_year") "a whole year from 1 to 99999999" else
        paste("a number of kilometres per map unit above 0 (digits, with",
              "a point for decimals)")))
  }
  numbers[!given] <- NA_real_
  if (column == "start_year") as.integer(numbers) else numbers
}

as_frame <- function(columns) {
  structure(columns, class = "data.frame",
            row.names = .set_row_names(length(columns[[1]])))
}

design_error <- function(message) {
  stop(structure(class = c("zelvatrix_design_error", "error", "condition"),
                 list(message = message, call = NULL)))
}

# A factor named like a column of the table would give the table two
# columns of one name: refused before any file is read, as zvx does.
check_factor_names <- function(design, kind) {
  columns <- .Call(C_zelvatrix_columns, kind)
  clash <- intersect(design_factors(design), columns)
  if (length(clash) > 0L) {
    design_error(sprintf(paste0("%s: its column '%s' is named like a ",
                                "column of the table; rename it"),
                         attr(design, "where"), clash[[1]]))
  }
}

# `table` with the factor values of each row's file inserted right after
# its column `file` (the reserved columns are settings, not carried).
with_factors <- function(table, design) {
  rows <- match(table$file, design$file)
  at <- match("file", names(table))
  factors <- lapply(as.list(design)[design_factors(design)],
                    function(values) values[rows])
  columns <- c(as.list(table)[seq_len(at)], factors,
               as.list(table)[-seq_len(at)])
  structure(columns, class = "data.frame",
            row.names = .set_row_names(nrow(table)))
}
