# Summaries across the files of an ensemble (per group of a design's
# factors and year; the shares of the spread that each factor explains)
# belong here, beside the design they group by (design.R).
