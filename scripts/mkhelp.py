#!/usr/bin/env python3
"""Writes the help files of the system directory (sysdir/ado/base/<letter>/<name>.kvhlp), the
alias file of each letter (<letter>help_alias.maint) and the keyword file dorir1.key from the
table below: one entry a command. Run it after changing the table; the files it writes are
kept in the tree.

An entry: name, title, syntax lines (zazi), description, options [(option, text)], keywords.
Words that share a help file are listed in ALIASES (word -> help file)."""
import os
import sys

E = []


def cmd(name, title, syntax, desc, opts=(), keys=""):
    E.append((name, title, syntax if isinstance(syntax, list) else [syntax], desc, list(opts), keys))


V = "{it:varlist}"
IFIN = "[{it:if}] [{it:in}]"
FN = "{it:filename}"

# ---- data ----------------------------------------------------------------------------------------
cmd("append", "add observations from a dataset file",
    "{cmd:append using} " + FN + " [{cmd:,} {opt nol:abel}]",
    "Adds the observations of the dataset in the file to the end of the data in memory; "
    "variables are matched by name, and variables new to memory are added.",
    [("{opt nolabel}", "does not copy value labels from the file.")], "dataset combine add-observations")
cmd("compress", "store variables in their smallest type",
    "{cmd:compress} [" + V + "]",
    "Changes the storage type of each variable to the smallest type that holds all of its values exactly.",
    keys="storage type memory")
cmd("count", "count observations",
    "{cmd:count} " + IFIN,
    "Shows the number of observations that satisfy the condition and stores it in {cmd:r(N)}.",
    keys="observations number")
cmd("decode", "make a string variable from value labels",
    "{cmd:decode} {it:varname} " + IFIN + "{cmd:,} {opt g:enerate(newvar)}",
    "Creates a string variable holding the value label of each value of a labelled numeric variable.",
    [("{opt generate(newvar)}", "names the new string variable; required.")], "value labels string")
cmd("drop", "remove variables or observations",
    ["{cmd:drop} " + V, "{cmd:drop} " + IFIN],
    "Removes the variables listed, or the observations that satisfy the condition, from the data in memory.",
    keys="delete variables observations")
cmd("keep", "keep variables or observations",
    ["{cmd:keep} " + V, "{cmd:keep} " + IFIN],
    "Keeps only the variables listed, or only the observations that satisfy the condition.",
    keys="delete variables observations")
cmd("encode", "make a labelled numeric variable from a string",
    "{cmd:encode} {it:varname} " + IFIN + "{cmd:,} {opt g:enerate(newvar)} [{opt l:abel(name)}]",
    "Creates a numeric variable whose values stand for the distinct strings, with a value label "
    "that maps them back.",
    [("{opt generate(newvar)}", "names the new variable; required."),
     ("{opt label(name)}", "names the value label to use or create.")], "value labels string")
cmd("expand", "duplicate observations",
    "{cmd:expand} {it:exp} " + IFIN,
    "Replaces each observation by as many copies as the expression gives; values below 1 keep one copy.",
    keys="duplicate observations")
cmd("generate", "create a variable",
    "{cmd:generate} [{it:type}] {it:newvar} {cmd:=} {it:exp} " + IFIN,
    "Creates a variable whose values are the expression evaluated in each observation; "
    "observations outside the condition get missing values.",
    keys="new variable create expression")
cmd("replace", "change the values of a variable",
    "{cmd:replace} {it:varname} {cmd:=} {it:exp} " + IFIN + " [{cmd:,} {opt nop:romote}]",
    "Changes the values of an existing variable; the storage type is promoted when the new values need it.",
    [("{opt nopromote}", "keeps the storage type even when values are lost.")], "change variable values")
cmd("inspect", "a quick look at variables",
    "{cmd:inspect} [" + V + "] " + IFIN,
    "Shows for each variable the counts of negative, zero, positive and missing values, "
    "integers and nonintegers, and the number of distinct values.", keys="describe values")
cmd("list", "show the values of variables",
    "{cmd:list} [" + V + "] " + IFIN + " [{cmd:,} {it:options}]",
    "Shows the values of the variables observation by observation.",
    [("{opt noobs}", "leaves out the observation numbers."),
     ("{opt clean}", "shows the values without a table.")], "show values browse")
cmd("order", "move variables to the front",
    "{cmd:order} " + V,
    "Puts the variables listed at the front of the dataset in the order given.", keys="variable order")
cmd("rename", "rename a variable",
    "{cmd:rename} {it:old} {it:new}",
    "Gives a variable a new name.", keys="variable name")
cmd("sort", "sort the observations",
    "{cmd:sort} " + V + " " + IFIN + " [{cmd:,} {opt stable}]",
    "Sorts the observations in ascending order of the variables.",
    [("{opt stable}", "keeps the order of observations whose values are equal.")], "sort order")
cmd("input", "type in data",
    "{cmd:input} [{it:type}] {it:varlist}",
    "Reads observations typed line by line until a line holding {cmd:end}.", keys="data entry")
cmd("char", "characteristics of variables and the dataset",
    ["{cmd:char} {it:name}{cmd:[}{it:charname}{cmd:]} [{it:text}]", "{cmd:char list} [{it:name}]",
     "{cmd:char rename} {it:old} {it:new}"],
    "Defines, lists and renames characteristics: named texts attached to a variable or to {cmd:_dta}.",
    keys="characteristics notes")
cmd("describe", "describe the data in memory or in a file",
    "{cmd:describe} [" + V + "] [{cmd:using} " + FN + "] [{cmd:,} {it:options}]",
    "Shows the number of observations and variables and, for each variable, its storage type, "
    "display format, value label and variable label.",
    [("{opt short}", "shows only the summary lines."), ("{opt simple}", "lists only the names.")],
    "describe variables dataset")
cmd("label", "labels of the dataset, variables and values",
    ["{cmd:label data} [{cmd:\"}{it:text}{cmd:\"}]", "{cmd:label variable} {it:varname} [{cmd:\"}{it:text}{cmd:\"}]",
     "{cmd:label define} {it:lblname} {it:#} {cmd:\"}{it:text}{cmd:\"} [...] [{cmd:,} {opt add} {opt modify}]",
     "{cmd:label values} {it:varname} [{it:lblname}]", "{cmd:label list} [{it:lblname}]",
     "{cmd:label drop} {it:lblname}"],
    "Attaches labels to the dataset and to variables, and defines value labels that map numbers to texts.",
    [("{opt add}", "adds mappings to an existing value label."),
     ("{opt modify}", "changes mappings of an existing value label.")], "value-labels variable-labels")
cmd("merge", "join observations from a dataset file",
    "{cmd:merge} [{it:varlist}] {cmd:using} " + FN + " [{cmd:,} {it:options}]",
    "Joins the observations of a dataset file to those in memory, one to one by position or "
    "matched by the key variables, and records the source of each observation in {cmd:_merge}.",
    [("{opt nokeep}", "drops observations found only in the file."),
     ("{opt update}", "fills missing values in memory from the file.")], "dataset combine join")
cmd("preserve", "keep a copy of the data",
    "{cmd:preserve}",
    "Saves a copy of the data so that {cmd:restore}, or the end of the program, brings it back.",
    keys="save restore")
cmd("restore", "bring back preserved data",
    "{cmd:restore} [{cmd:,} {opt not} {opt preserve}]",
    "Replaces the data in memory by the copy made with {cmd:preserve}.",
    [("{opt not}", "drops the copy without restoring it."), ("{opt preserve}", "keeps the copy after restoring.")],
    "save restore")
cmd("use", "load a dataset",
    "{cmd:use} " + FN + " [{cmd:,} {opt clear}]",
    "Loads the dataset in the file into memory.",
    [("{opt clear}", "replaces the data in memory even when it has changed.")], "dataset load open")
cmd("save", "save the dataset",
    "{cmd:save} [" + FN + "] [{cmd:,} {opt replace} {opt old}]",
    "Writes the data in memory to a dataset file.",
    [("{opt replace}", "lets an existing file be overwritten."),
     ("{opt old}", "writes the file format of the previous release.")], "dataset write")
cmd("memory", "memory use",
    "{cmd:memory}",
    "Shows how the memory of the data area and of other objects is used.", keys="memory size")
cmd("datatimer", "time the reading of the data",
    "{cmd:datatimer}",
    "Reports how long a pass over the data in memory takes.")
# ---- files and text data ------------------------------------------------------------------------
cmd("infile", "read text data",
    ["{cmd:infile} " + V + " {cmd:using} " + FN + " " + IFIN + " [{cmd:,} {opt clear}]",
     "{cmd:infile using} {it:dictionary} [{cmd:,} {opt using(filename)} {opt clear}]"],
    "Reads data separated by blanks, or laid out by a dictionary, from a text file.",
    [("{opt clear}", "replaces the data in memory.")], "text import read")
cmd("infix", "read text data in fixed columns",
    "{cmd:infix} {it:specifications} {cmd:using} " + FN + " " + IFIN + " [{cmd:,} {opt clear}]",
    "Reads variables from fixed column ranges of a text file.", [("{opt clear}", "replaces the data in memory.")],
    "text import columns")
cmd("insheet", "read a spreadsheet text file",
    "{cmd:insheet} [" + V + "] {cmd:using} " + FN + " [{cmd:,} {it:options}]",
    "Reads a file whose values are separated by tabs or commas; the first line may name the variables.",
    [("{opt comma}", "values are separated by commas."), ("{opt tab}", "values are separated by tabs."),
     ("{opt clear}", "replaces the data in memory.")], "text import csv spreadsheet")
cmd("outfile", "write text data",
    "{cmd:outfile} [" + V + "] {cmd:using} " + FN + " " + IFIN + " [{cmd:,} {it:options}]",
    "Writes the values of the variables to a text file, one observation a line.",
    [("{opt comma}", "separates values by commas."), ("{opt replace}", "lets an existing file be overwritten.")],
    "text export write")
cmd("outsheet", "write a spreadsheet text file",
    "{cmd:outsheet} [" + V + "] {cmd:using} " + FN + " " + IFIN + " [{cmd:,} {it:options}]",
    "Writes the variables to a file with values separated by tabs or commas and the names on the first line.",
    [("{opt comma}", "separates values by commas."), ("{opt replace}", "lets an existing file be overwritten.")],
    "text export csv spreadsheet")
cmd("filefilter", "copy a file changing byte sequences",
    "{cmd:filefilter} {it:oldfile} {it:newfile} {cmd:,} {opt f:rom(string)} {opt t:o(string)} [{opt replace}]",
    "Copies a file, replacing every occurrence of one byte sequence by another.",
    [("{opt from(string)}", "the sequence to find."), ("{opt to(string)}", "the sequence put in its place."),
     ("{opt replace}", "lets an existing new file be overwritten.")], "file convert line-ends")
cmd("file", "read and write files",
    ["{cmd:file open} {it:handle} {cmd:using} " + FN + "{cmd:,} {cmd:read}|{cmd:write} [{cmd:text}|{cmd:binary}] [{opt replace} {opt append}]",
     "{cmd:file read} {it:handle} {it:macroname}", "{cmd:file write} {it:handle} {it:directives}",
     "{cmd:file close} {it:handle}|{cmd:_all}", "{cmd:file query}"],
    "Opens files by handle and reads or writes them line by line, or as binary values.",
    keys="file input output read write")
cmd("postfile", "build a dataset one observation at a time",
    "{cmd:postfile} {it:postname} {it:newvarlist} {cmd:using} " + FN + " [{cmd:,} {opt replace}]",
    "Declares a dataset file to which {cmd:post} adds observations and {cmd:postclose} closes.",
    [("{opt replace}", "lets an existing file be overwritten.")], "results dataset simulation")
cmd("post", "add an observation to a postfile",
    "{cmd:post} {it:postname} {cmd:(}{it:exp}{cmd:)} [{cmd:(}{it:exp}{cmd:)} ...]",
    "Adds one observation, the values of the expressions, to the file declared by {cmd:postfile}.")
cmd("postclose", "close a postfile",
    "{cmd:postclose} {it:postname}", "Closes the file declared by {cmd:postfile}.")
cmd("postutil", "list or clear postfiles",
    ["{cmd:postutil dir}", "{cmd:postutil clear}"], "Lists the open postfiles, or closes them all.")
cmd("checksum", "checksum of a file",
    "{cmd:checksum} " + FN + " [{cmd:,} {opt save} {opt replace}]",
    "Computes the length and checksum of a file and stores them in {cmd:r()}.",
    [("{opt save}", "writes them to a file of suffix .sum beside it.")], "file checksum")
cmd("erase", "delete a file",
    "{cmd:erase} " + FN, "Deletes a file.", keys="delete file")
cmd("dir", "list files",
    "{cmd:dir} [{it:pattern}] [{cmd:,} {opt w:ide}]",
    "Lists the files of a directory that match the pattern.", keys="files directory")
cmd("chdir", "change the working directory",
    "{cmd:cd} [{it:directory}]",
    "Changes the working directory, or shows it when none is given.", keys="directory working")
cmd("pwd", "show the working directory", "{cmd:pwd}", "Shows the working directory.", keys="directory working")
cmd("type", "show a file",
    "{cmd:type} " + FN + " [{cmd:,} {opt asis} {opt zazi} {opt showtabs}]",
    "Shows the contents of a text file.",
    [("{opt asis}", "shows the text without interpreting zazi directives."),
     ("{opt zazi}", "renders the file as zazi."), ("{opt showtabs}", "shows tabs as {cmd:<T>}.")], "file show")
cmd("which", "find a program's file",
    "{cmd:which} {it:name} [{cmd:,} {opt all}]",
    "Tells whether a command is built in, or where its ado-file is found along the ado path, "
    "with its version line.", [("{opt all}", "lists every file of that name along the path.")],
    "ado-path program file")
cmd("hexdump", "show the bytes of a file",
    "{cmd:hexdump} " + FN + " [{cmd:,} {it:options}]",
    "Shows the bytes of a file in hexadecimal, 16 a row, or with {opt analyze} reports its line ends, "
    "line lengths, character classes and format.",
    [("{opt analyze}", "reports instead of dumping."), ("{opt tabulate}", "adds the frequency of every byte value."),
     ("{opt results}", "stores the count of every byte value in {cmd:r()}."),
     ("{opt noextended}", "counts bytes above 160 as nonprintable."),
     ("{opt from(#)}", "the first byte shown, counted from 1."), ("{opt to(#)}", "the last byte shown.")],
    "file bytes hex dump binary line-ends")
cmd("datasignature", "signature of the data",
    "{cmd:_datasignature} [" + V + "]",
    "Computes a checksum of the data that changes when the data change, for checking that data are unchanged.")
# ---- expressions, display, results --------------------------------------------------------------
cmd("display", "show text and values",
    "{cmd:display} [{it:directive} [{it:directive} ...]]",
    "Shows strings and the values of expressions; directives set the colour, column and format.",
    keys="show print expression calculator")
cmd("format", "set display formats",
    "{cmd:format} " + V + " {it:%fmt}",
    "Sets the display format of variables.", keys="display format")
cmd("summarize", "summary statistics",
    "{cmd:summarize} [" + V + "] " + IFIN + " [{it:weight}] [{cmd:,} {opt d:etail} {opt mean:only}]",
    "Shows the number of observations, mean, standard deviation, minimum and maximum of each variable.",
    [("{opt detail}", "adds percentiles, variance, skewness and kurtosis."),
     ("{opt meanonly}", "shows nothing and only stores the results.")], "statistics mean standard-deviation")
cmd("tabulate", "tables of frequencies",
    ["{cmd:tabulate} {it:varname} " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
     "{cmd:tabulate} {it:var1} {it:var2} " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]"],
    "Shows one-way tables of frequencies, or two-way tables of counts with tests of independence.",
    [("{opt chi2}", "adds Pearson's chi-squared test."), ("{opt exact}", "adds Fisher's exact test."),
     ("{opt missing}", "counts missing values as a category.")], "frequency table crosstab chi2")
cmd("tabdisp", "display tables of values",
    "{cmd:tabdisp} {it:rowvar} [{it:colvar}] " + IFIN + "{cmd:,} {opt c:ellvar(varlist)}",
    "Shows the values of variables in a table laid out by row and column variables.")
cmd("correlate", "correlations",
    "{cmd:correlate} [" + V + "] " + IFIN + " [{it:weight}] [{cmd:,} {opt cov:ariance}]",
    "Shows the correlation (or covariance) matrix of the variables.",
    [("{opt covariance}", "shows covariances instead of correlations.")], "correlation covariance")
cmd("oneway", "one-way analysis of variance",
    "{cmd:oneway} {it:response} {it:factor} " + IFIN + " [{it:weight}]",
    "Compares the means of the response across the groups of the factor.", keys="anova means groups")
cmd("regress", "linear regression",
    "{cmd:regress} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits a linear model by least squares and shows the coefficient table.",
    [("{opt noconstant}", "fits no intercept."), ("{opt robust}", "robust (sandwich) standard errors."),
     ("{opt level(#)}", "the confidence level of the intervals.")], "reg-ress linear least-squares ols")
cmd("anova", "analysis of variance",
    "{cmd:anova} {it:depvar} {it:termlist} " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits an analysis-of-variance model of categorical terms, their interactions ({cmd:a*b}) and "
    "nested terms ({cmd:a|b}), and shows the table of sums of squares with the F test of each term.",
    [("{opt continuous(varlist)}", "terms that are continuous, not categorical."),
     ("{opt repeated(varlist)}", "repeated-measures variables."),
     ("{opt partial}", "partial sums of squares (the default)."), ("{opt sequential}", "sequential sums of squares."),
     ("{opt regress}", "shows the regression table instead.")], "anova variance factorial")
cmd("predict", "predictions after estimation",
    "{cmd:predict} [{it:type}] {it:newvar} " + IFIN + " [{cmd:,} {it:statistic}]",
    "Creates a variable of predictions or residuals from the last estimation.",
    [("{opt xb}", "the linear prediction (the default)."), ("{opt residuals}", "the residuals."),
     ("{opt stdp}", "the standard error of the prediction.")], "fitted residuals")
cmd("regriv_p", "predictions after instrumental-variables regression",
    "{cmd:predict} [{it:type}] {it:newvar} " + IFIN + " [{cmd:,} {it:statistic}]",
    "The program {cmd:predict} runs after {cmd:regress} with an instrument list: the linear "
    "prediction, residuals and standard errors of the two-stage fit.", keys="instrumental-variables predict")
cmd("test", "tests of coefficients",
    "{cmd:test} {it:exp} {cmd:=} {it:exp} [{cmd:,} {opt accum}]",
    "Wald tests of linear hypotheses about the coefficients of the last estimation.",
    [("{opt accum}", "tests the hypothesis jointly with the previous ones.")], "hypothesis wald")
cmd("estimates", "stored estimation results",
    "{cmd:estimates} {it:subcommand} ...",
    "Shows, stores and restores estimation results.", keys="estimation results")
cmd("ereturn", "post estimation results",
    ["{cmd:ereturn list}", "{cmd:ereturn post} [{it:b} [{it:V}]] [{cmd:,} {it:options}]",
     "{cmd:ereturn scalar} {it:name} {cmd:=} {it:exp}", "{cmd:ereturn local} {it:name} {it:text}",
     "{cmd:ereturn matrix} {it:name} [{cmd:=}] {it:matname}", "{cmd:ereturn clear}"],
    "Lists the e() results, or posts them from a program.", keys="results e()")
cmd("return", "stored results of programs",
    ["{cmd:return list}", "{cmd:return scalar} {it:name} {cmd:=} {it:exp}", "{cmd:return local} {it:name} {it:text}",
     "{cmd:return matrix} {it:name} [{cmd:=}] {it:matname}", "{cmd:return clear}"],
    "Lists the r() results, or sets them from a program.", keys="results r()")
cmd("sreturn", "results of parsing programs",
    ["{cmd:sreturn list}", "{cmd:sreturn local} {it:name} {it:text}", "{cmd:sreturn clear}"],
    "Lists or sets the s() results.", keys="results s()")
cmd("creturn", "system values",
    "{cmd:creturn list}", "Lists the c() values: settings, limits, dates and the state of the system.",
    keys="settings system values")
cmd("scalar", "scalars",
    ["{cmd:scalar} [{cmd:define}] {it:name} {cmd:=} {it:exp}", "{cmd:scalar list} [{it:names}]",
     "{cmd:scalar drop} {it:names}"],
    "Defines, lists and drops named scalars.", keys="scalar constant")
cmd("matrix", "matrices",
    ["{cmd:matrix} [{cmd:define}] {it:name} {cmd:=} {it:matrix_exp}", "{cmd:matrix input} {it:name} {cmd:=} {cmd:(}{it:numbers}{cmd:)}",
     "{cmd:matrix list} {it:name}", "{cmd:matrix drop} {it:names}", "{cmd:matrix accum} {it:name} {cmd:=} " + V],
    "Creates, lists, combines and decomposes matrices with row and column names.", keys="matrix algebra")
cmd("mat_put_rr", "put values into a matrix", "{cmd:mat_put_rr} {it:matname}",
    "Stores values into a matrix row by row (used by programs).")
cmd("fft", "discrete Fourier transform of a time series",
    "{cmd:fft} {it:varname} [{it:varname}] " + IFIN + "{cmd:,} {opt gen:erate(newre newim)} [{opt idft} {opt n(#)}]",
    "Computes the discrete Fourier transform of a real series, or of a complex series given as its real and "
    "imaginary parts, held in one contiguous run of observations of data declared a time series with "
    "{cmd:tsset}: coefficient m is the sum over n of z_n(cos(2 pi m n/N) - i sin(2 pi m n/N)), unscaled, "
    "stored in observation m + 1 of the run in two new double variables.",
    [("{opt generate(newre newim)}", "names the new variables of the real and imaginary parts; required."),
     ("{opt idft}", "computes the inverse transform (exponent sign +, no division by N)."),
     ("{opt n(#)}", "computes the first # coefficients only; the other observations of the run are missing.")],
    "fourier frequency spectrum time-series")
cmd("clist", "compact listing", "{cmd:clist} [" + V + "] " + IFIN,
    "Lists values without a table frame.")
cmd("haver", "read a time-series database", "{cmd:haver} {it:subcommand} ...",
    "Reads series from a time-series database file.")
cmd("pctile", "percentiles", "{cmd:_pctile} {it:varname} " + IFIN + " [{it:weight}] [{cmd:,} {opt p(numlist)} {opt n:quantiles(#)}]",
    "Computes percentiles of a variable and stores them in {cmd:r()}.", keys="percentiles quantiles")
cmd("ktau", "Kendall's tau", "{cmd:_ktau} {it:var1} {it:var2} " + IFIN,
    "Computes Kendall's rank correlation of two variables.")
cmd("rmcoll", "remove collinear variables", "{cmd:_rmcoll} " + V + " " + IFIN + " [{it:weight}]",
    "Finds the variables of a list that are collinear and returns the rest in {cmd:r(varlist)}.")
cmd("natscale", "nice axis values", "{cmd:_natscale} {it:#min} {it:#max} {it:#n}",
    "Returns round axis labels spanning the range.")
cmd("tsnatscale", "nice time axis values", "{cmd:_tsnatscale} {it:#min} {it:#max} {it:#n}",
    "Returns round axis labels for a time axis.")
cmd("repart", "split a string", "{cmd:_repart} {it:text}", "Splits a text into parts (used by programs).")
cmd("probit", "probit regression",
    "{cmd:probit} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits a probit model of a binary outcome by maximum likelihood.",
    [("{opt noconstant}", "fits no intercept."), ("{opt robust}", "robust standard errors."),
     ("{opt level(#)}", "the confidence level of the intervals.")], "binary outcome maximum-likelihood")
cmd("logit", "logistic regression",
    "{cmd:logit} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits a logistic model of a binary outcome by maximum likelihood.",
    [("{opt noconstant}", "fits no intercept."), ("{opt robust}", "robust standard errors."),
     ("{opt level(#)}", "the confidence level of the intervals.")], "logistic binary outcome maximum-likelihood")
cmd("oprobit", "ordered probit regression",
    "{cmd:oprobit} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits an ordered probit model of an outcome with ordered categories, with its cut points.",
    [("{opt robust}", "robust standard errors."), ("{opt level(#)}", "the confidence level of the intervals.")],
    "ordered categories ordinal")
cmd("ologit", "ordered logistic regression",
    "{cmd:ologit} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits an ordered logistic model of an outcome with ordered categories, with its cut points.",
    [("{opt robust}", "robust standard errors."), ("{opt level(#)}", "the confidence level of the intervals.")],
    "ordered categories ordinal logistic")
cmd("tobit", "censored regression",
    "{cmd:tobit} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}]{cmd:,} {opt ll(#)} {opt ul(#)} [{it:options}]",
    "Fits a linear model of an outcome censored from below, above or both, by maximum likelihood.",
    [("{opt ll(#)}", "the lower censoring limit."), ("{opt ul(#)}", "the upper censoring limit.")],
    "censored limits")
cmd("cnreg", "censored-normal regression",
    "{cmd:cnreg} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}]{cmd:,} {opt c:ensored(varname)}",
    "Fits a linear model whose observations are each censored as a variable tells: -1 from below, 1 from above, 0 not.",
    [("{opt censored(varname)}", "the variable that tells the censoring; required.")], "censored")
cmd("mleval", "maximum-likelihood evaluator utilities",
    ["{cmd:mleval} {it:newvar} {cmd:=} {it:vecname} [{cmd:,} {opt eq(#)}]",
     "{cmd:mlsum} {it:scalarname} {cmd:=} {it:exp} " + IFIN,
     "{cmd:mlvecsum} {it:scalarname} {it:rowvecname} {cmd:=} {it:exp} [{cmd:,} {opt eq(#)}]",
     "{cmd:mlmatsum} {it:scalarname} {it:matrixname} {cmd:=} {it:exp} [{cmd:,} {opt eq(#)}]",
     "{cmd:mlmatbysum} {it:scalarname} {it:matrixname} {it:varname_a} {it:varname_b} [{cmd:,} {opt by(varname)}]"],
    "Helpers of likelihood evaluators: the linear prediction of an equation, and sums of the "
    "log likelihood, its gradient and its Hessian over the estimation sample.", keys="likelihood evaluator")
cmd("probit_internal", "binary models (built-in)", "{cmd:_probit} ...", "The built-in part of {help probit}.")
cmd("logit_internal", "logistic model (built-in)", "{cmd:_logit} ...", "The built-in part of {help logit}.")
cmd("oprobit_internal", "ordered models (built-in)", "{cmd:_oprobit} ...", "The built-in part of {help oprobit}.")
cmd("ologit_internal", "ordered logistic model (built-in)", "{cmd:_ologit} ...", "The built-in part of {help ologit}.")
cmd("tobit_internal", "censored models (built-in)", "{cmd:_tobit} ...", "The built-in part of {help tobit}.")
cmd("cnreg_internal", "censored-normal model (built-in)", "{cmd:_cnreg} ...", "The built-in part of {help cnreg}.")
cmd("mlmatbysum_internal", "panel Hessian sums (built-in)", "{cmd:_mlmatbysum} ...",
    "The built-in part of {help mleval:mlmatbysum}.")
# ---- programming ----------------------------------------------------------------------------------
cmd("program", "define programs",
    ["{cmd:program} [{cmd:define}] {it:name} [{cmd:,} {opt rclass} {opt eclass} {opt sclass} {opt byable(recall|onecall)}]",
     "{cmd:program drop} {it:names}|{cmd:_all}", "{cmd:program list} [{it:names}]", "{cmd:program dir}"],
    "Defines a program, made of the lines up to {cmd:end}, that runs as a command; lists and drops programs.",
    keys="program ado-file define")
cmd("syntax", "parse a program's arguments",
    "{cmd:syntax} {it:description_of_syntax}",
    "Parses the command line of a program by the standard syntax and puts its parts in local macros.",
    keys="parse arguments program")
cmd("args", "name a program's arguments", "{cmd:args} {it:names}",
    "Puts the arguments of a program into local macros of the given names.", keys="arguments program")
cmd("parse", "parse a program's arguments (old form)", "{cmd:parse} {cmd:\"}{it:description}{cmd:\"}",
    "Parses a command line by an older syntax description.")
cmd("gettoken", "take a token from a string",
    "{cmd:gettoken} {it:emname} [{it:emname2}] {cmd::} {it:emname3} [{cmd:,} {opt p:arse(chars)} {opt q:uotes}]",
    "Takes the first token off a macro's text, leaving the rest.", keys="parse tokens macro")
cmd("tokenize", "split text into numbered macros", "{cmd:tokenize} [{it:text}] [{cmd:,} {opt p:arse(chars)}]",
    "Splits the text into the local macros 1, 2, 3, ....", keys="parse tokens macro")
cmd("macro", "macros",
    ["{cmd:global} {it:name} [{cmd:=}{it:exp} | {it:text}]", "{cmd:local} {it:name} [{cmd:=}{it:exp} | {it:text}]",
     "{cmd:macro list} [{it:names}]", "{cmd:macro drop} {it:names}", "{cmd:macro shift} [{it:#}]"],
    "Defines global and local macros, whose names in the command line are replaced by their text.",
    keys="macro global local")
cmd("c_local", "set a local macro of the caller", "{cmd:c_local} {it:name} {it:text}",
    "Sets a local macro of the program that called the running one.")
cmd("tempvar", "temporary names", ["{cmd:tempvar} {it:names}", "{cmd:tempname} {it:names}", "{cmd:tempfile} {it:names}"],
    "Gives local macros unique names for variables, objects and files that are removed when the program ends.",
    keys="temporary variables files")
cmd("mark", "mark the sample of a command",
    ["{cmd:marksample} {it:name}", "{cmd:mark} {it:newvar} " + IFIN, "{cmd:markout} {it:markvar} " + V,
     "{cmd:markin} " + IFIN],
    "Creates a variable that is 1 for the observations a command should use and 0 for the others.",
    keys="sample touse")
cmd("foreach", "loop over a list",
    "{cmd:foreach} {it:name} {cmd:in}|{cmd:of} [{it:listtype}] {it:list} {cmd:{c -(}} ... {cmd:{c )-}}",
    "Runs the lines between the braces once for each element of the list.", keys="loop iterate")
cmd("forvalues", "loop over numbers",
    "{cmd:forvalues} {it:name} {cmd:=} {it:range} {cmd:{c -(}} ... {cmd:{c )-}}",
    "Runs the lines between the braces once for each number of the range.", keys="loop iterate")
cmd("while", "loop while a condition holds",
    "{cmd:while} {it:exp} {cmd:{c -(}} ... {cmd:{c )-}}",
    "Runs the lines between the braces as long as the expression is true.", keys="loop")
cmd("if", "run lines when a condition holds",
    ["{cmd:if} {it:exp} {cmd:{c -(}} ... {cmd:{c )-}}", "{cmd:else} {cmd:{c -(}} ... {cmd:{c )-}}"],
    "Runs the lines between the braces only when the expression is true; {cmd:else} runs the others.",
    keys="condition branch")
cmd("continue", "next round of a loop", "{cmd:continue} [{cmd:,} {opt break}]",
    "Goes on with the next round of the loop, or with {opt break} leaves it.", keys="loop")
cmd("exit", "leave a program or the session",
    "{cmd:exit} [{it:#}] [{cmd:,} {opt clear}]",
    "Ends the running do-file or program with the return code given, or at the top level ends the session.",
    [("{opt clear}", "ends the session even when the data have changed.")], "quit end")
cmd("error", "stop with a return code", "{cmd:error} {it:#}",
    "Shows the standard message of the return code and stops with it.", keys="return-code message")
cmd("assert", "check a condition", "{cmd:assert} {it:exp} " + IFIN + " [{cmd:,} {opt r:c0} {opt n:ull}]",
    "Checks that the expression is true in every observation, and stops with an error when it is not.",
    keys="check verify")
cmd("confirm", "check names and numbers",
    ["{cmd:confirm} [{cmd:new}] {cmd:file} " + FN, "{cmd:confirm} [{cmd:numeric}|{cmd:string}] {cmd:variable} " + V,
     "{cmd:confirm} {cmd:number}|{cmd:integer number} {it:text}"],
    "Checks that a file, variable, number or name exists or has the right form, and stops otherwise.",
    keys="check verify")
cmd("capture", "run a command and keep its return code", "{cmd:capture} {it:command}",
    "Runs a command without its output and stores its return code in {cmd:_rc}; the command itself never stops the program.",
    keys="error handling")
cmd("quietly", "run a command without output", "{cmd:quietly} {it:command}",
    "Runs a command, showing only its error messages.", keys="output silent")
cmd("noisily", "show output inside quietly", "{cmd:noisily} {it:command}",
    "Shows the output of a command even inside {cmd:quietly}.", keys="output")
cmd("nobreak", "run a command that Break cannot stop", "{cmd:nobreak} {it:command}",
    "Runs a command with Break held until it ends.")
cmd("break", "let Break stop a command", "{cmd:break} {it:command}",
    "Runs a command that Break may stop, inside {cmd:nobreak}.")
cmd("by", "repeat a command for groups",
    ["{cmd:by} " + V + "{cmd::} {it:command}", "{cmd:bysort} " + V + "{cmd::} {it:command}"],
    "Runs the command separately for each group of observations with equal values of the variables; "
    "{cmd:bysort} sorts first.", keys="groups repeat")
cmd("do", "run a do-file",
    ["{cmd:do} " + FN + " [{it:arguments}] [{cmd:,} {opt nostop}]", "{cmd:run} " + FN + " [{it:arguments}]",
     "{cmd:include} " + FN],
    "Runs the commands of a do-file; {cmd:run} does so without output, and {cmd:include} runs the lines as if typed here.",
    [("{opt nostop}", "goes on after a command fails.")], "do-file script batch")
cmd("version", "version control", "{cmd:version} [{it:#}] [{cmd:,} {opt born(date)}]",
    "Shows the version of the command interpreter, or sets it so that old programs keep their behaviour.",
    keys="version compatibility")
cmd("numlist", "expand a number list", "{cmd:numlist} {cmd:\"}{it:numlist}{cmd:\"} [{cmd:,} {it:options}]",
    "Expands a number list such as {cmd:1/5 10(5)30} into its numbers in {cmd:r(numlist)}.", keys="numbers list")
cmd("unabcmd", "the full name of an abbreviated command", "{cmd:unabcmd} {it:word}",
    "Returns the full name of a built-in command typed as an abbreviation in {cmd:r(cmd)}.")
cmd("tsrevar", "variables for time-series operators", "{cmd:tsrevar} " + V + " [{cmd:,} {opt list}]",
    "Makes temporary variables for the time-series operators of a list and returns the plain list.",
    keys="time-series lag lead")
cmd("fvdescribe", "describe a factor-variable list",
    "{cmd:fvdescribe} " + V + " " + IFIN + " [{it:weight}] [{cmd:,} {opt im:plicit}]",
    "Shows the levels of each factor and interaction of a factor-variable list with their weighted shares, "
    "and the mean of each variable term, over the sample; also stored in {cmd:r()}.",
    [("{opt implicit}", "also builds and shows the implicit variables.")], "factor-variables levels")
cmd("testfv", "parse a factor-variable list", "{cmd:testfv} " + V,
    "Parses a factor-variable list (a debugging command; {cmd:dumpfv} shows the result).")
cmd("dumpfv", "show a parsed factor-variable list", "{cmd:dumpfv}",
    "Shows the records of the last factor-variable list (a debugging command).")
cmd("debug", "debugging reports", "{cmd:debug} {it:subcommand}",
    "Reports internal state of the system for debugging.")
cmd("timer", "timers", ["{cmd:timer on} {it:#}", "{cmd:timer off} {it:#}", "{cmd:timer list} [{it:#}]",
                        "{cmd:timer clear} [{it:#}]"],
    "Measures elapsed time between {cmd:timer on} and {cmd:timer off}.", keys="time measure")
cmd("sleep", "wait", "{cmd:sleep} {it:#}", "Waits the number of milliseconds given.")
cmd("beep", "sound the bell", "{cmd:beep}", "Sounds the terminal's bell.")
cmd("more", "wait for a key", "{cmd:more}", "Shows the --more-- prompt and waits for a key.")
cmd("discard", "forget programs loaded from files", "{cmd:discard}",
    "Drops the programs loaded from ado-files, and the classes and graphs in memory, so that changed files are read again.",
    keys="ado-file reload")
cmd("describe_internal", "describe the data (built-in)", "{cmd:_describe} [" + V + "]",
    "The built-in part of {help describe}.")
# ---- settings and system -------------------------------------------------------------------------
cmd("set", "change settings",
    "{cmd:set} {it:setting} {it:value} [{cmd:,} {opt perm:anently}]",
    "Changes a setting of the system; {cmd:query} shows them.",
    [("{opt permanently}", "also records the setting for later sessions.")], "settings preferences")
cmd("query", "show settings", "{cmd:query} [{it:group}]",
    "Shows the current settings, grouped by subject.", keys="settings")
cmd("pref", "the preference store", "{cmd:pref} {it:subcommand} ...",
    "Reads and writes keyed texts of the preference store (used by programs).")
cmd("sysdir", "system directories",
    ["{cmd:sysdir} [{cmd:list}]", "{cmd:sysdir set} {it:codeword} {it:path}", "{cmd:adopath} ..."],
    "Lists and sets the system directories that make up the ado path.", keys="ado-path directories")
cmd("log", "logs of the session",
    ["{cmd:log using} " + FN + " [{cmd:,} {opt append} {opt replace} {opt text}|{opt zazi} {opt name(name)}]",
     "{cmd:log close} [{it:name}]", "{cmd:log off}|{cmd:on} [{it:name}]", "{cmd:log query} [{it:name}]",
     "{cmd:log translate} {it:source} [{it:target}] [{cmd:,} {opt replace} {opt ll(#)}]",
     "{cmd:log texman}|{cmd:html}|{cmd:webhtml} {it:source} [{it:target}] [{cmd:,} {it:options}]"],
    "Records the session's output in a text or zazi log; turns zazi logs into plain text, TeX or HTML.",
    [("{opt replace}", "lets an existing file be overwritten."), ("{opt ll(#)}", "the line width of a translation, 40 to 255."),
     ("{opt yebf}", "result text in bold (TeX and HTML)."), ("{opt whbf}", "echoed commands in bold (TeX and HTML)."),
     ("{opt links}", "links underlined (TeX)."), ("{opt book}", "the book form of the TeX output."),
     ("{opt helpcgi(text)}", "the address help links point at (webhtml)."),
     ("{opt searchcgi(text)}", "the address search links point at (webhtml).")], "log record session html tex")
cmd("cmdlog", "log of the commands typed",
    ["{cmd:cmdlog using} " + FN + " [{cmd:,} {opt append} {opt replace}]", "{cmd:cmdlog close}", "{cmd:cmdlog off}|{cmd:on}"],
    "Records the command lines typed in a text file.", keys="log commands")
cmd("translate", "translate files to text or PostScript",
    "{cmd:translate} {it:input} {it:output}|{cmd:__PRINT} [{cmd:,} {opt translator(name)} {opt replace} {it:options}]",
    "Turns a zazi file, log, text file or graph into plain text, PostScript or EPS, and in the window "
    "program also the Results window ({cmd:@Results}) or a Viewer ({cmd:@Viewer}); the translator is "
    "named by the option or built from the two file extensions (see {help transmap}).",
    [("{opt translator(name)}", "the translator to use; {cmd:translator query} lists them."),
     ("{opt name(window)}", "the Viewer (or graph) to translate instead of the front one."),
     ("{opt replace}", "lets an existing output file be overwritten."),
     ("{opt linesize(#)}", "text: the width of the text, 40 to 255."), ("{opt lmargin(#)}", "the left margin."),
     ("{opt header(on|off)}", "PostScript: the page header."), ("{opt scheme(name)}", "zazi to PostScript: the colour scheme.")],
    "translate print postscript text convert")
cmd("translator", "settings of the translators",
    ["{cmd:translator query} [{it:name}]", "{cmd:translator set} {it:name} {it:setting} {it:value}",
     "{cmd:translator reset} {it:name}"],
    "Lists the translators, shows and changes their stored settings, and restores their defaults.",
    keys="translate settings")
cmd("transmap", "map file extensions for translate",
    ["{cmd:transmap query} [{it:.ext}]", "{cmd:transmap define} {it:.ext1} [{it:.ext2}]"],
    "Lets an extension stand for another when {cmd:translate} builds a translator's name; "
    "{cmd:.kvhlp} stands for {cmd:.zazi} from the start.", keys="translate extension")
cmd("printer", "define printers",
    ["{cmd:printer define} {it:name} [{it:output_kind} [{cmd:\"}{it:command}{cmd:\"}]]", "{cmd:printer query} [{it:name}]"],
    "Defines the shell commands that print files, used by {cmd:translate} with {cmd:__PRINT}.", keys="print")
cmd("shell", "run an operating-system command",
    ["{cmd:shell} [{it:command}]", "{cmd:!}{it:command}", "{cmd:xshell} [{it:command}]", "{cmd:winexec} {it:program}"],
    "Runs a command of the operating system, or starts a shell.", keys="shell system")
cmd("net", "install packages from the web",
    ["{cmd:net from} {it:site}", "{cmd:net cd} {it:path}", "{cmd:net describe} {it:package}",
     "{cmd:net install} {it:package} [{cmd:,} {opt replace}]", "{cmd:net get} {it:package}",
     "{cmd:net uninstall} {it:criterion}", "{cmd:net news}", "{cmd:net search} {it:words} [{cmd:,} {it:options}]"],
    "Browses download sites and installs packages of ado-files and help files; {cmd:net search} "
    "asks the search script of a site for packages that match the words.",
    [("{opt or}", "{cmd:net search}: a package matches any of the words, not all of them."),
     ("{opt errnone}", "{cmd:net search}: no match is error 111."),
     ("{opt f:ilenames} {opt e:verywhere}", "{cmd:net search}: match file names only, or everything."),
     ("{opt toc} {opt tocpkg} {opt pkg}", "{cmd:net search}: search tables of contents, both, or packages."),
     ("{opt noqbn} {opt noqx}", "{cmd:net search}: leave out the bulletin and the journal."),
     ("{opt eng:ine(address)}", "{cmd:net search}: the site whose search script answers.")],
    keys="install package download search")
cmd("ado", "list, describe and uninstall installed packages",
    ["{cmd:ado} [{cmd:dir}] [{it:criterion}] [{cmd:,} {opt f:ind(text)} {opt fr:om(dir)}]",
     "{cmd:ado} {cmdab:d:escribe} [{it:criterion}] [{cmd:,} {opt f:ind(text)} {opt fr:om(dir)}]",
     "{cmd:ado uninstall} {it:criterion} [{cmd:,} {opt fr:om(dir)}]"],
    "Lists the packages that {cmd:net install} recorded, describes them in full, or uninstalls one: its "
    "files that no other package lists are erased. A criterion is {cmd:[}{it:#}{cmd:]} (a position in "
    "the list), {cmd:[*}{it:#}{cmd:]} (an installation number), or a package name, optionally followed "
    "by {cmd:from} and the site it came from.",
    [("{opt find(text)}", "lists the packages whose name, site, files, description or date contain the text."),
     ("{opt from(dir)}", "the installation directory; PLUS by default.")],
    keys="install package uninstall")
cmd("news", "the news of the home site", "{cmd:news}",
    "Shows the news file of the home download site, or (no news).", keys="news")
cmd("copy", "copy a file", "{cmd:copy} {it:from} {it:to} [{cmd:,} {opt replace} {opt append} {opt pub:lic} {opt t:ext}]",
    "Copies a file, or downloads an address, to a new file.",
    [("{opt replace}", "replaces an existing target."), ("{opt append}", "adds the copy to the end of the target."),
     ("{opt public}", "makes a new target readable by everybody."),
     ("{opt text}", "gives a text file this system's line ends.")], keys="file copy download")
cmd("mkdir", "create a directory", "{cmd:mkdir} {it:directory} [{cmd:,} {opt pub:lic}]",
    "Creates a directory; with {opt public} everybody may read it.", keys="directory folder")
cmd("rmdir", "remove an empty directory", "{cmd:rmdir} {it:directory}",
    "Removes a directory that holds no files.", keys="directory folder")
cmd("plugin", "define a plug-in", "{cmd:program} {it:name}{cmd:, plugin} [{opt using(filename)}]",
    "Loads a compiled plug-in library and defines it as a command.", keys="plugin compiled")
cmd("help", "show the help of a command",
    "{cmd:help} [{it:topic}]",
    "Shows the help file of a topic found along the ado path; without a topic, this file. "
    "At --more-- the key {cmd:b} backs up a page. In batch mode help is shown only with {cmd:set loghelp on}.",
    keys="help documentation manual")
cmd("search", "search the keyword files",
    "{cmd:search} {it:words} [{cmd:,} {it:options}]",
    "Lists the entries of the keyword files whose keywords match every word given; {cmd:lookup} is the same.",
    [("{opt or}", "lists entries that match any word."), ("{opt exact}", "words must be whole keywords."),
     ("{opt author}", "matches the authors instead."), ("{opt entry}", "matches the entry names instead."),
     ("{opt nodetail}", "lists the entry lines only."), ("{opt historical}", "includes historical entries."),
     ("{opt using(file)}", "searches only that keyword file.")], "search lookup keyword documentation")
cmd("view", "view a file", "{cmd:view} " + FN, "Shows a file in a viewer; the terminal program has none.")
cmd("inviewer", "is output going to a viewer", "{cmd:inviewer}",
    "Tells programs whether their output goes to a viewer.")
cmd("push", "add a line to the review", "{cmd:push} {it:text}",
    "Puts a line into the command history as if typed.")
cmd("vuro", "the Vuro matrix language",
    ["{cmd:vuro}", "{cmd:vuro:} {it:statement}", "{cmd:vuro clear}", "{cmd:vuro describe}", "{cmd:vuro drop} {it:names}"],
    "Enters the Vuro matrix language, or runs one statement; the housekeeping words list, drop and describe its functions.",
    keys="matrix language programming")
cmd("m", "one Vuro statement", "{cmd:m} {it:statement}", "Runs one statement of the Vuro matrix language.")
cmd("class", "classes and class objects",
    ["{cmd:class} {it:subcommand} ...", "{cmd:.}{it:objectname}{cmd:.}{it:member} ..."],
    "Creates and works with objects of the class system.", keys="class object programming")
cmd("cls", "class utilities", "{cmd:_cls} {it:subcommand}", "Class-system utilities used by programs.")
cmd("stypop", "style popup", "{cmd:stypop} ...", "A class-system helper of the graph styles.")
cmd("gdi", "graph drawing instructions", "{cmd:gdi} {it:instruction}",
    "Draws into the graph record: lines, text, symbols and scatters of sersets (used by graph programs).",
    keys="graph draw")
cmd("gprefs", "graph preferences", ["{cmd:gprefs query}", "{cmd:gprefs set} ..."],
    "Shows and sets the preferences of graph output.", keys="graph preferences")
cmd("serset", "data sets of graphs", "{cmd:serset} {it:subcommand} ...",
    "Creates and uses sersets: copies of variables kept for drawing graphs.", keys="graph")
cmd("graph7", "the old graph command",
    "{cmd:graph7} " + V + " " + IFIN + " [{cmd:,} {it:type} {it:options}]",
    "Draws a graph of the older kind: a two-way scatter by default, or a one-way, matrix, box, "
    "bar, pie, star or histogram graph; the graph goes into the graph record, from where "
    "{cmd:translate} writes it. {cmd:graph} is the same under version control before 8.",
    [("{opt saving(filename)}", "also saves the graph file."),
     ("{opt twoway} {opt oneway} {opt matrix} {opt box} {opt bar} {opt pie} {opt star} {opt histogram}",
      "the type of graph.")], "graph plot old scatter histogram")
cmd("plot", "a text-mode plot",
    "{cmd:plot} {it:yvar1} [{it:yvar2} [{it:yvar3}]] {it:xvar} " + IFIN + " [{cmd:,} {opt c:olumns(#)} {opt l:ines(#)}]",
    "Draws a scatter plot of the variables with characters in the results.",
    [("{opt columns(#)}", "the width of the plot."), ("{opt lines(#)}", "the height of the plot.")],
    "plot scatter text")
cmd("gph", "graph file primitives", "{cmd:gph} {it:subcommand} ...",
    "Opens a graph file and draws into it with lines, text, boxes and points (under version "
    "control before 8).", keys="graph")
cmd("asis", "replay a graph file", "{cmd:_asis use} " + FN,
    "Replays an as-is graph file into the graph record.")
cmd("gedi", "graph editor", "{cmd:_gedi} ...", "The graph editor's commands; without graph windows they do nothing.")
cmd("showpoint", "show a point", "{cmd:showpoint} ...", "A helper of graph programs.")
cmd("di_g", "display in a graph window", "{cmd:di_g} ...", "A helper of graph programs.")
cmd("sortmapj", "sort map", "{cmd:sortmapj}", "A helper that reports the sort map (debugging).")
cmd("flist", "list functions", "{cmd:flist}", "Lists the expression functions.")
cmd("predict_internal", "predictions (built-in)", "{cmd:_predict} ...", "The built-in part of {help predict}.")
cmd("regress_internal", "linear regression (built-in)", "{cmd:_regress} ...", "The built-in part of {help regress}.")
cmd("test_internal", "tests (built-in)", "{cmd:_test} ...", "The built-in part of {help test}.")
cmd("estimates_internal", "estimates (built-in)", "{cmd:_estimates} ...", "The built-in part of {help estimates}.")
cmd("label_internal", "labels (built-in)", "{cmd:_label} ...", "The built-in part of {help label}.")
cmd("merge_internal", "merge (built-in)", "{cmd:_merge} ...", "The built-in part of {help merge}.")
cmd("move", "move a variable", "{cmd:_move} {it:var1} {it:var2}", "Moves a variable before another.")
cmd("return_internal", "return (built-in)", "{cmd:_return} {it:subcommand}",
    "Holds and restores r() results (used by programs).")
cmd("findhlpalias", "the alias of a help topic", "{cmd:_findhlpalias} {it:topic}",
    "Returns in {cmd:r(name)} the help file a topic is an alias of.")
cmd("parse_internal", "parse helper", "{cmd:_parse} {it:subcommand} ...",
    "Parses comma lists, expansions and combinations for programs.")

# Words that share a help file: word -> file.
ALIASES = {
    "cd": "chdir", "cp": "copy", "ls": "dir", "rm": "erase", "cat": "type", "lookup": "search",
    "man": "help", "chelp": "help", "global": "macro", "local": "macro", "tempname": "tempvar",
    "tempfile": "tempvar", "marksample": "mark", "markout": "mark", "markin": "mark", "bysort": "by",
    "else": "if", "run": "do", "include": "do", "xshell": "shell", "winexec": "shell", "correlate": "correlate",
    "vuro_clear": "vuro", "vuro_describe": "vuro", "vuro_drop": "vuro", "vuro_memory": "vuro",
    "vuro_rename": "vuro", "vuro_which": "vuro", "_describe": "describe_internal",
    "_datasignature": "datasignature", "_pctile": "pctile", "_ktau": "ktau", "_rmcoll": "rmcoll",
    "_natscale": "natscale", "_tsnatscale": "tsnatscale", "_repart": "repart", "_cls": "cls",
    "_asis": "asis", "_gedi": "gedi", "_predict": "predict_internal", "_regress": "regress_internal",
    "_test": "test_internal", "_estimates": "estimates_internal", "_label": "label_internal",
    "_merge": "merge_internal", "_move": "move", "_return": "return_internal",
    "_findhlpalias": "findhlpalias", "graph": "graph7", "gr7": "graph7", "mlsum": "mleval", "mlvecsum": "mleval", "mlmatsum": "mleval",
    "mlmatbysum": "mleval", "_probit": "probit_internal", "_logit": "logit_internal",
    "_oprobit": "oprobit_internal", "_ologit": "ologit_internal", "_tobit": "tobit_internal",
    "_cnreg": "cnreg_internal", "_mlmatbysum": "mlmatbysum_internal", "_parse": "parse_internal", "post": "post", "adopath": "sysdir",
}


def wrap_zazi(text):
    return text


def helpfile(name, title, syntax, desc, opts):
    lines = ["{zazi}", "{* *! version 1.0.0}{...}", "{title:Title}", "",
             "{p 4 8}{cmd:%s} {hline 2} %s{p_end}" % (name, title), "", "{title:Syntax}", ""]
    for s in syntax:
        lines.append("{p 8 12}%s{p_end}" % s)
        lines.append("")
    lines += ["{title:Description}", "", "{p 4 4}%s{p_end}" % desc, ""]
    if opts:
        lines += ["{title:Options}", ""]
        for o, t in opts:
            lines.append("{p 4 8}%s %s{p_end}" % (o, t))
        lines.append("")
    return "\n".join(lines) + "\n"


def main():
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sysdir", "ado", "base")
    names = {}
    for name, title, syntax, desc, opts, keys in E:
        if name in names:
            sys.exit("twice: " + name)
        names[name] = (title, syntax, desc, opts, keys)
    for name, (title, syntax, desc, opts, keys) in names.items():
        d = os.path.join(top, name[0])
        os.makedirs(d, exist_ok=True)
        shown = name
        if name.endswith("_internal"):
            shown = "_" + name[: -len("_internal")]
        with open(os.path.join(d, name + ".kvhlp"), "w") as f:
            f.write(helpfile(shown, title, syntax, desc, opts))
    # The help of help with no topic, and the contents page.
    with open(os.path.join(top, "c", "contents.kvhlp"), "w") as f:
        f.write("{zazi}\n{title:Contents}\n\n{p 4 4}Help is kept for every command of the system. "
                "Type {cmd:help} and a command's name, or {cmd:search} and a word.{p_end}\n\n")
        for name in sorted(n for n in names if not n.endswith("_internal")):
            f.write("{p 4 20}{help %s:%s}{space 1}%s{p_end}\n" % (name, name, names[name][0]))
    # Alias files: one per first letter of the words.
    byletter = {}
    for word, target in sorted(ALIASES.items()):
        if word == target:
            continue
        if target not in names:
            sys.exit("alias of no file: " + word + " -> " + target)
        byletter.setdefault(word[0], []).append("%s\t%s" % (word, target))
    for letter, rows in byletter.items():
        d = os.path.join(top, letter if letter != "_" else "_")
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, letter + "help_alias.maint"), "w") as f:
            f.write("\n".join(rows) + "\n")
    # The keyword file: one record a help file.
    with open(os.path.join(top, "d", "dorir1.key"), "w") as f:
        for name in sorted(names):
            title, syntax, desc, opts, keys = names[name]
            shown = "_" + name[: -len("_internal")] if name.endswith("_internal") else name
            kw = " ".join([shown] + keys.split())
            f.write(".e [D] %s\n.t %s\n.o %s\n.k %s\n\n" % (shown, title[:78], name, kw))


if __name__ == "__main__":
    main()
