# The transport files of the exchange test with R: "write" makes one with haven's write_xpt
# (version 5); "check" reads dorir-wx's with haven's read_xpt and foreign's read.xport, and its
# dataset files with haven's read_dta.
suppressMessages({library(haven); library(foreign)})
args <- commandArgs(trailingOnly = TRUE)
if (args[1] == "write") {
  df <- data.frame(id = c(1, 2, 3), name = c("first", "", "third"), stringsAsFactors = FALSE)
  df$day <- as.Date(c("2006-03-15", NA, "1959-12-31"))
  df$score <- c(2.5, tagged_na("C"), -1e-5)
  attr(df$score, "label") <- "the score"
  write_xpt(df, "theirs.xpt", version = 5, name = "THEIRS")
} else {
  h <- read_xpt("ours.xpt")
  stopifnot(identical(names(h), c("MAKE", "PRICE", "WEIGHT", "X", "DAY", "RATED")))
  stopifnot(identical(h$MAKE[c(1, 3)], c("a<b & \"c\"", "plain")))
  stopifnot(identical(as.numeric(h$PRICE[c(1, 2, 4)]), c(4100, 4099, 1)))
  stopifnot(is_tagged_na(h$PRICE[3], "b"), is_tagged_na(h$X[2], "z"), is_tagged_na(h$DAY[2], "a"))
  stopifnot(abs(h$WEIGHT[1] - 0.100000001490116) < 1e-15, is.na(h$WEIGHT[4]), !is_tagged_na(h$WEIGHT[4]))
  stopifnot(h$X[1] == -118.625, abs(h$X[3] / 1e70 - 1) < 1e-15, abs(h$X[4] / 1e-30 - 1) < 1e-15)
  stopifnot(identical(as.Date(h$DAY[1]), as.Date("2006-03-15")))
  stopifnot(identical(attr(h$PRICE, "label"), "the price"))
  f <- read.xport("ours.xpt")
  stopifnot(identical(as.numeric(f$PRICE[c(1, 2, 4)]), c(4100, 4099, 1)), is.na(f$PRICE[3]))
  stopifnot(identical(f$MAKE[3], "plain"), f$X[1] == -118.625, is.na(f$X[2]))
  stopifnot(f$DAY[1] == as.numeric(as.Date("2006-03-15") - as.Date("1960-01-01")))
  # the value labels as a formats dataset
  fm <- read.xport("formats.xpf")
  stopifnot("FMTNAME" %in% names(fm), "LABEL" %in% names(fm))
  stopifnot(identical(sort(trimws(as.character(fm$LABEL))), c("one star", "two stars")))
  # dataset files: "." where a value was no missing value, the codes kept
  d <- read_dta("canon.dta")
  stopifnot(is.na(d$a[1]), !is_tagged_na(d$a[1]), is_tagged_na(d$a[2], "b"), d$a[3] == 2.5)
  stopifnot(all(is.na(d$b)), !any(is_tagged_na(d$b)))
  d <- read_dta("novars.dta")
  stopifnot(nrow(d) == 0, ncol(d) == 0)
  # text outside ASCII, read as the README says: with encoding = "UTF-8" (the formats name no
  # encoding, and haven takes them as Windows-1252 otherwise)
  names <- c("caf\u00e9", "Z\u00fcrich", "Dvo\u0159\u00e1k", "\u00c5ngstr\u00f6m", "\u00de\u00f3rsh\u00f6fn")
  towns <- c("Gen\u00e8ve", "Z\u00fcrich", "\u00dast\u00ed \u2013 Dvo\u0159\u00e1k", "\u00c1vila", "\u00de\u00f3rsh\u00f6fn")
  for (f in c("accents.dta", "accents113.dta")) {
    d <- read_dta(f, encoding = "UTF-8")
    stopifnot(identical(as.character(d$name), names), identical(as.numeric(d$town), as.numeric(1:5)))
    stopifnot(identical(names(attr(d$town, "labels")), towns), identical(as.numeric(attr(d$town, "labels")), as.numeric(1:5)))
    stopifnot(identical(attr(d$name, "label"), "ville (\u00e9t\u00e9)"))
    stopifnot(identical(attr(d, "label"), "Donn\u00e9es d'\u00c5ngstr\u00f6m"))
  }
  cat("haven and foreign read back what dorir-wx wrote\n")
}
