# Both directions with R's haven: "write" makes the files dorir-wx loads, "check" reads the
# files dorir-wx saved and stops with an error when a value or label differs.
suppressMessages(library(haven))
args <- commandArgs(trailingOnly = TRUE)
expected <- function() {
  df <- data.frame(
    nn = c(1.5, -2.25, NA, 1e10),
    kk = c(1L, -70000L, 3L, NA),
    ss = c("a", "", "hello", "xyz"),
    stringsAsFactors = FALSE)
  df$gg <- labelled(c(1, 2, 1, 2), c(one = 1, two = 2))
  attr(df$nn, "label") <- "a number"
  df
}
if (args[1] == "write") {
  df <- expected()
  df$nn[3] <- tagged_na("a")
  write_dta(df, "r8.dta", version = 8, label = "from R")
  write_dta(df, "r10.dta", version = 10, label = "from R")
  write_dta(df, "r14.dta", version = 14, label = "from R")
} else {
  for (f in c("ours.dta", "ours113.dta")) {
    got <- read_dta(f)
    want <- expected()
    stopifnot(identical(as.numeric(got$nn[-3]), want$nn[-3]), is.na(got$nn[3]))
    stopifnot(is_tagged_na(got$nn[3], "a"))
    stopifnot(identical(as.numeric(got$kk), as.numeric(want$kk)))
    stopifnot(identical(as.character(got$ss), want$ss))
    stopifnot(identical(as.numeric(got$gg), c(1, 2, 1, 2)))
    stopifnot(identical(unname(attr(got$gg, "labels")), c(1, 2)))
    stopifnot(identical(names(attr(got$gg, "labels")), c("one", "two")))
    stopifnot(identical(attr(got$nn, "label"), "a number"))
    stopifnot(identical(attr(got, "label"), "from R"))
  }
  # "." for values that were no missing value: NA, and no tagged (extended) missing value
  got <- read_dta("canon.dta")
  stopifnot(is.na(got$a[1:2]), !is_tagged_na(got$a[1]), !is_tagged_na(got$a[2]), got$a[3] == 1.5)
  stopifnot(all(is.na(got$b)), !any(is_tagged_na(got$b)))
  got <- read_dta("novars.dta")
  stopifnot(nrow(got) == 0, ncol(got) == 0)
  cat("haven read the files back\n")
}
