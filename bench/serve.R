# The R side of the benchmarks run turn by turn (bench/interleave.sh): each line of standard
# input is "run EXPR" (evaluated; answers "ok") or "time EXPR" (evaluated and timed; answers its
# milliseconds); an error answers "error" and its message. data.table runs on one thread.
suppressMessages(library(data.table))
setDTthreads(1)
con <- file("stdin", "r")
repeat {
  l <- readLines(con, n = 1)
  if (length(l) == 0) break
  kind <- sub(" .*", "", l)
  code <- sub("^[a-z]+ ", "", l)
  answer <- tryCatch({
    t0 <- Sys.time()
    eval(parse(text = code), globalenv())
    ms <- as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000
    if (kind == "time") sprintf("%.2f", ms) else if (kind == "run") "ok" else paste("error: ", l)
  }, error = function(e) paste("error", conditionMessage(e)))
  cat(answer, "\n", sep = "")
  flush(stdout())
}
