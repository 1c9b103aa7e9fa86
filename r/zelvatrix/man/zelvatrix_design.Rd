\name{zelvatrix_design}
\alias{zelvatrix_design}
\title{The design of a study: its files and their factors}
\description{
A study runs the population model for a designed ensemble: emission
scenarios x climate models x replicates, one MP file each. Every function
of the package that takes \code{files} takes \code{design} instead, and its
table then holds the factor columns right after \code{file} (after
\code{baseline, file} in \code{\link{compare_scenarios}}), so that the
rows group by scenario or climate model without a join. The files are
analysed in the design's row order.
}
\section{A design table}{
\code{design = "study/design.csv"}: the path of a CSV table (RFC 4180:
fields separated by commas, double quotes around a field that holds a
comma, quote or line end, quotes doubled inside) whose header row names a
column \code{file} and one or more factor columns, whatever the study calls
them:
\preformatted{
scenario,gcm,replicate,file
rcp45,g1,1,runs/rcp45_g1_r1.mp
rcp85,g1,1,runs/rcp85_g1_r1.mp
}
Paths in \code{file} are relative to the table's folder unless absolute;
the tables name each file so (\file{study/runs/rcp45_g1_r1.mp}), as
\command{zvx --design} does. The table is read by \command{zvx}'s own
reader with its rules: a table without a \code{file} column or without a
factor column, a column named twice or without a name, a factor whose
name holds a comma (\command{zvx} names factors in lists split at
commas), a row with more or
fewer fields than the header, an empty cell, a file listed twice (also
under another spelling of its path, or through a link), or an unclosed
quote is refused, naming the table, the row (the header is row 1) and the
column. A table whose fields are separated by semicolons or tabs, as some
spreadsheets save CSV, is refused with a hint to save it comma-separated.
}
\section{Each file's start year and resolution}{
The columns \code{start_year} and \code{resolution} are reserved: they set
the start year and the resolution of their row's file, in place of the
function's \code{start_year} and \code{resolution}, which count where a
cell is empty (\code{""} or \code{NA}). So historical runs (1950) and
future runs (2030) are one study:
\preformatted{
file,period,scenario,start_year,resolution
hist_base.mp,historical,baseline,1950,
fut_base.mp,future,baseline,2030,0.5
}
They are settings, not factors: the tables do not carry them, and
\code{group_by}, \code{by}, \code{baseline} and \code{pair_by} do not
take them (add a factor such as \code{period}). A design may hold them
without any factor. A start year must be a whole year from 1 to 99999999,
a resolution a finite number of km per map unit above 0 (in a table,
written with a point for decimals); another value is refused naming the
row, the column and the value.
}
\section{Progress}{
Over more than 200 files, an interactive session shows a progress bar
(\code{\link[utils]{txtProgressBar}}) on standard error; a script or
\command{R CMD check} shows none. \code{options(zelvatrix.progress =
TRUE)} shows it always, \code{FALSE} never.
}
\section{A data frame}{
\code{design = data.frame(file = ..., scenario = ..., ...)}: a column
\code{file} of the files' names (character or factor, as given: relative
to the working folder) and one or more factor columns of any atomic type
(character, factor, numbers, logical), which the tables hold as text. The
same rules apply, rows numbered as R numbers them: no empty or \code{NA}
cell, no file twice.
}
\section{Errors}{
A refused design is an error of class \code{zelvatrix_design_error},
before any file is read; so is a factor named like a column of the table
(\code{year}, \code{edge}), which would give the table two columns of one
name. Giving both \code{files} and \code{design}, or neither, is an error.
}
\seealso{\code{\link{range_edges}}, \code{\link{shift_rates}},
\code{\link{viability}}}
\examples{
study <- system.file("extdata", "ensemble", "design.csv",
                     package = "zelvatrix")
read.csv(study)
rates <- shift_rates(design = study, start_year = 2030)
head(rates[, c("file", "scenario", "gcm", "replicate", "edge",
               "slope_km_decade")])

# The same study as a data frame: factor columns of any type.
runs <- dirname(study)
design <- data.frame(file = file.path(runs, c("low_g1_r1.mp",
                                              "high_g1_r1.mp")),
                     scenario = factor(c("low", "high")),
                     replicate = 1L)
shift_rates(design = design)[, c("scenario", "replicate", "edge", "slope")]
}
