#!/usr/bin/env python3
"""Writes the help files of the system directory (sysdir/ado/base/<letter>/<name>.kvhlp), the
alias file of each letter (<letter>help_alias.maint) and the keyword file dorir1.key from the
tables below, and the reference pages from the program's own tables: "functions" and "dates"
from the expression function table (engine/expr/fcntab.cpp) with the texts of helpfns.py,
"vuro_functions" from Vuro's built-in table (vuro/compiler/bitab.cpp). Run it after changing
a table; the files it writes are kept in the tree. With --check it writes nothing and fails
when a file in the tree differs from what it would write.

A command entry: name (the command's word, which is the help file's name), title, syntax lines
(zazi), description, options [(option, what it does)], keywords for search, examples (each a
list of command lines that run), the program it exists in, whether it is a command that
programs call, more paragraphs, and pages to see. Words that share a help file are listed in
ALIASES (word -> help file)."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from helpfns import FNS, SECTIONS, DATEFORMATS, DATECODES  # noqa: E402

E = []
BOTH, CONSOLE, WX = "both", "dorir-wx", "DorirWX"


def cmd(name, title, syntax, desc, opts=(), keys="", examples=(), prog=BOTH, internal=False, remarks=(), see=(),
        sections=()):
    E.append({"name": name, "title": title, "syntax": syntax if isinstance(syntax, list) else [syntax],
              "desc": desc, "opts": list(opts), "keys": keys, "examples": [list(x) for x in examples],
              "prog": prog, "internal": internal, "remarks": list(remarks), "see": list(see),
              "sections": list(sections)})


V = "{it:varlist}"
IFIN = "[{it:if}] [{it:in}]"
FN = "{it:filename}"

FUNCTIONS_INTRO = [
    "The functions that expressions ({cmd:generate}, {cmd:replace}, {cmd:display}, {cmd:if} conditions, "
    "{cmd:matrix} and others) may call. A function gives the missing value {cmd:.} for arguments outside its "
    "domain and, unless its entry says otherwise, for a missing argument; it never stops the command. "
    "Strings hold at most 244 bytes. The date and clock functions are in {help dates}.",
    "Type {cmd:help} and a function's name with its parentheses, as {cmd:help normal()}, to come here."]
DATES_INTRO = [
    "Dates are numbers of days since 01jan1960 (0), from 01jan100 to 31dec9999; clock values are milliseconds "
    "since 01jan1960 00:00:00.000; weeks, months, quarters and half-years are numbered from the first of 1960 "
    "(0). A date shows as a date only in a date display format (below). Functions given an invalid date, an "
    "argument out of range or text that does not match their mask give the missing value {cmd:.}."]

LINEEDIT_TEXT = [
    "The terminal program {cmd:dorir-wx} reads each command line with its own line editor: the line is typed "
    "and changed in place after the prompt, and a line longer than the terminal wraps onto rows that begin "
    "with {cmd:>}. Insert mode starts off at every new line: typed characters replace the character under "
    "the cursor (at the end of the line they are added); the key {cmd:Ins} (or Ctrl-E) turns insert mode on "
    "and off. The line editor works only in the terminal program {cmd:dorir-wx}; the window-system program "
    "{cmd:DorirWX} has its Command window instead.",
    "Earlier lines are kept in the review and recalled with {cmd:PgUp} (the line before the one shown) and "
    "{cmd:PgDn} (the line after it; past the newest line the line is emptied). Typing a number {it:n} and "
    "then Ctrl-W recalls the {it:n}-th most recent line. {cmd:#review} lists the recent lines."]
LINEEDIT_KEYS = [
    ("Enter", "run the line"), ("Left, Ctrl-H", "one character left"), ("Right, Ctrl-L", "one character right"),
    ("Up, Ctrl-O", "one row up in a line that wraps"), ("Down, Ctrl-N", "one row down in a line that wraps"),
    ("Home, Ctrl-K", "to the first character"), ("End, Ctrl-P", "to the end of the line"),
    ("Ctrl-G", "eight characters left"), ("Tab", "complete the name before the cursor"),
    ("Backspace, Ctrl-T, DEL", "erase the character left of the cursor"),
    ("Del, Ctrl-D", "delete the character under the cursor"), ("Ins, Ctrl-E", "insert mode on or off"),
    ("Ctrl-X", "erase to the end of the line"), ("Ctrl-U", "erase the whole line"),
    ("PgUp, Ctrl-R", "recall the previous line"), ("PgDn, Ctrl-B", "recall the next line"),
    ("n Ctrl-W", "recall the n-th most recent line"), ("F1-F9, Ctrl-F 1-9", "type the macro F1-F9"),
    ("F10, Ctrl-F 0", "type the macro F10")]
LINEEDIT_MORE = [
    "Tab completes the word before the cursor, such as a variable or file name; without cursor motion it "
    "moves eight characters right. A function key types the text of the global macro of its name ({cmd:F1} "
    "to {cmd:F10}); a final {cmd:;} in that text runs the line.",
    "The cursor and function keys are learned from the terminal's description (the environment variable "
    "{cmd:KORVITERM}, else {cmd:TERM}); without a usable description only the control keys work, and without "
    "cursor motion editing is limited to the end of the line. {cmd:set inkey} {it:keyname} {it:keys} binds "
    "another key sequence to a key ({it:keyname} is one of {cmd:up}, {cmd:dn}, {cmd:rgt}, {cmd:lft}, "
    "{cmd:home}, {cmd:eol}, {cmd:bs}, {cmd:era}, {cmd:hack}, {cmd:ins}, {cmd:del}, {cmd:fwd}, {cmd:bck}, "
    "{cmd:sk}, {cmd:pgup}, {cmd:pgdn} and {cmd:F1} to {cmd:F10}; a key is typed as a character or as "
    "{cmd:<}{it:code}{cmd:>}), {cmd:set outkey} changes what is written to the terminal, and {cmd:set term "
    "cols}|{cmd:lines} {it:#} its size."]
LINEEDIT_EXAMPLES = [["global F3 \"describe;\""], ["set inkey pgup <27> [ 5 ~"]]


def lineedit_page():
    lines = ["{zazi}", "{* *! version 1.1.0}{...}", "{title:Title}", "",
             "{p 4 8}{cmd:lineedit} {hline 2} the terminal's line editor and its keys{p_end}", "",
             "{title:Description}", ""]
    for p in LINEEDIT_TEXT:
        lines += ["{p 4 4}%s{p_end}" % p, ""]
    lines += ["{title:Keys}", ""]
    for k, t in LINEEDIT_KEYS:
        lines.append("{space 4}{cmd:%s}{col 30}%s" % (k, t))
    lines.append("")
    for p in LINEEDIT_MORE:
        lines += ["{p 4 4}%s{p_end}" % p, ""]
    lines += ["{title:Examples}", ""]
    for ex in LINEEDIT_EXAMPLES:
        for c in ex:
            lines.append("{p 8 12}{cmd:. %s}{p_end}" % zazi_literal(c))
        lines.append("")
    return wrapped(lines)

# Pages about the program rather than one command, which the program opens by name: the Help
# menu, the Viewer's buttons and the links of its messages. topic(name, title, keywords for
# search, body, shown): the body is paragraphs, a (heading, marker) pair starting a section
# (marker: the name a link's ## reaches, or None); shown is how the page's title and the
# contents name it (the name by default).
WX_ONLY = "Only the window-system program {cmd:DorirWX} has the windows and menus named here."
TOPICS = []


def topic(name, title, keys, body, shown=None):
    TOPICS.append({"name": name, "title": title, "keys": keys, "body": body, "shown": shown or name})


topic("advice", "advice on finding help", "advice help~ing finding documentation search~ing",
      ["{cmd:help} and a topic shows the help page of a command, as {cmd:help regress}; {cmd:help} and a "
       "function's name with its parentheses, as {cmd:help abs()}, shows the function's entry. The "
       "{help contents:contents} list every page, the commands first.",
       "{cmd:search} and words lists the pages whose keywords match all of the words; a word may be shortened "
       "as far as a page's keyword allows, so that {cmd:search reg} finds {help regress}. The option {opt or} "
       "lists the pages that match any of the words, and {opt all} adds the web resources of the download site "
       "(see {help search}); without a download site, {opt all} searches the help pages alone and says so.",
       ("The Help menu and the Viewer", None),
       "In {cmd:DorirWX}, {cmd:help} and {cmd:search} show their pages in a Viewer window (see {help viewer}). "
       "Help > Contents shows the list of pages, Help > Search... asks for words to search for, and Help > "
       "Dorir Command... for the name of a command whose help to show. In a Viewer, a command or topic typed "
       "into the request field and Return shows its page, and words typed into the search field and Return "
       "search for them; the links of a page show what they name. In the Results window the return code of a "
       "command that failed, as {cmd:r(198)}, is a link that searches for it. " + WX_ONLY])
topic("whatsnew", "what this release has", "new release changes version updates~s news",
      ["The help pages of this release describe each command as it works in this release: the "
       "{help contents:contents} list them all, and {help advice} tells how to find one.",
       "{cmd:update} shows the dates of the executable and the ado-files installed. With a download site, "
       "{cmd:update query} compares them with the official updates there and {cmd:update all} installs what is "
       "newer (see {help update}), and {cmd:news} shows the site's news (see {help news}); without one, "
       "{cmd:update} says that no download site is configured and {cmd:news} shows no news."])
topic("net_mnu", "the net resources: download sites and packages",
      "net resources internet download~s site~s package~s install~ing web",
      ["Packages of ado-files and help files are installed from download sites, which are addresses on the web "
       "or folders: {cmd:net from} and a site lists what the site offers, {cmd:net describe} shows a package and "
       "{cmd:net install} installs it (see {help net}); {cmd:ado} lists the packages installed and "
       "{cmd:ado uninstall} removes one (see {help ado}).",
       "The official updates of the system come from the home download site through {cmd:update} "
       "(see {help update}), and {cmd:news} shows the site's news; {cmd:net search} and {cmd:search} with "
       "{opt net} or {opt all} search its catalogue. A build names its home site, or the environment variable "
       "DORIR_HOME_SITE does; without one these commands say that no download site is configured, while "
       "{cmd:net from} reaches any site it is given.",
       ("In the Viewer", None),
       "In {cmd:DorirWX}, {cmd:view net} and {cmd:view ado} show the same pages in a Viewer window, where a "
       "package's links describe and install it (see {help viewer}); Help > Official Updates runs the "
       "update check, which writes its answer in the Results window. " + WX_ONLY])
topic("graph_editor", "the graph window and the graph editor",
      "graph~s editor edit~ing window export~ing print~ing copy~ing",
      ["Each graph that {cmd:graph7} draws is shown in a graph window (see {help graph7}). The graph window's "
       "File menu and the buttons of its toolbar save the graph as a graph file ({cmd:.gph}), or as a picture or "
       "document of another kind (PDF, PNG, GIF, JPEG, TIFF, PostScript, EPS), print it, and copy it; "
       "{cmd:translate} writes a graph window's graph to a file by a command (see {help translate}).",
       "The graph editor edits only a live graph, whose parts are objects of the graph classes. This system "
       "has no graph classes, so no graph is live: Start Graph Editor and Edit Graph answer that the graph is "
       "not live and cannot be edited, and the graph is changed by drawing it again with the options wanted. "
       + WX_ONLY])
topic("dta_contents", "datasets and what they contain",
      "dataset~s data contents variable~s observation~s file~s",
      ["A dataset is the observations and variables in memory, with their labels, formats and notes. "
       "{cmd:describe} shows its variables, {cmd:list} and {cmd:summarize} its values (see {help describe}, "
       "{help list}, {help summarize}); {cmd:browse} and {cmd:edit} show it in the Data Editor of "
       "{cmd:DorirWX}, and the Variables window lists its variables.",
       "{cmd:use} reads a dataset file and {cmd:save} writes one (see {help use}, {help save}); {cmd:insheet}, "
       "{cmd:infile}, {cmd:infix}, {cmd:xmluse} and {cmd:odbc} read data of other forms, and {cmd:outsheet}, "
       "{cmd:outfile} and {cmd:xmlsave} write them. The system directory holds no example datasets: a dataset "
       "is read from a file of one's own or made with {cmd:set obs} and {cmd:generate}.",
       "Each variable has a storage type (see {help datatypes}); commands take the observations they use from "
       "an {it:if} or {it:in} qualifier (see {help in}) and weights from a weight qualifier (see {help weight})."])
topic("viewer", "the Viewer window", "viewer window help~s page~s link~s find~ing browse~r",
      ["The Viewer shows help pages, keyword searches, text files and logs, and the pages of the net commands, "
       "each in a window of its own. {cmd:help}, {cmd:search} and {cmd:view} open their pages in the Viewer in "
       "front (see {help help}, {help search}, {help view}); Window > Viewer > New Viewer opens another Viewer "
       "with this page, and Window > Viewer lists the Viewers open.",
       ("The window", None),
       "The toolbar's buttons go back and forward through the pages shown, show the page again, print it and "
       "find text in it. A topic or command typed into the request field and Return shows its page there: "
       "{cmd:regress} or {cmd:help regress} a help page, {cmd:search} and words a search, {cmd:view} and a "
       "file's name a file. Words typed into the search field and Return search for them. The buttons below "
       "show {help advice:Advice}, the {help contents:Contents}, {help whatsnew:What's New} and the News.",
       "A link of a page shows what it names in the same Viewer; a link clicked with the right button offers "
       "to open it in a new Viewer. Edit > Find... or Ctrl+F opens the find bar at the bottom of the window, "
       "which finds the text typed, forward and backward, with or without matching case.",
       WX_ONLY])
# The pages that the syntax lines of the help files and the messages of the commands link to.
topic("in", "the if and in qualifiers: the observations a command uses",
      "in if qualifier~s range observation~s select~ing",
      ["A command that takes {it:if} and {it:in} uses only the observations they select. {cmd:in} {it:range} "
       "selects a range of observations: {it:#} one, {it:#1}{cmd:/}{it:#2} those from {it:#1} to {it:#2}; "
       "{cmd:f} stands for the first observation and {cmd:l} for the last, and a negative number counts from "
       "the last, {cmd:-1} being the last ({cmd:in -5/l} the last five). {cmd:if} {it:exp} selects the "
       "observations for which the expression is true (not 0); given both, a command uses the observations of "
       "the range for which the expression is true.",
       "The {cmd:if} command, which runs lines when a condition holds, is another thing (see {help if})."])
topic("weight", "weights: how much each observation counts",
      "weight~s fweight~s aweight~s pweight~s iweight~s frequency analytic sampling importance",
      ["A command that takes weights is given them in brackets after its variables, as "
       "{cmd:[fweight=}{it:exp}{cmd:]}; each command says which kinds it takes, and refuses the others with "
       "\"weights not allowed\" (return code 101) or a message of its own. The kinds, with their shortest "
       "forms:",
       "{cmd:fw:eight} (or {cmd:freq:uency}): frequency weights, whole numbers that count each observation as "
       "that many identical ones. {cmd:aw:eight}: analytic weights, inversely proportional to the variance of "
       "an observation, as when an observation is the mean of a group of that size. {cmd:pw:eight}: sampling "
       "weights, the inverse of the probability that the observation was sampled. {cmd:iw:eight}: importance "
       "weights, which have no meaning of their own and which "
       "programs use for their own ends."])
topic("datatypes", "the storage types of variables",
      "storage type~s byte int long float double str~ing variable~s",
      ["Each variable is stored in one of these types; the larger values of an integer type are its missing "
       "values ({cmd:.} and {cmd:.a} to {cmd:.z}).",
       "{cmd:byte}: whole numbers from -127 to 100. {cmd:int}: from -32,767 to 32,740. {cmd:long}: from "
       "-2,147,483,647 to 2,147,483,620. {cmd:float}: numbers of about 7 significant digits, up to about "
       "1.7e+38 in size. {cmd:double}: numbers of about 16 significant digits, up to about 8.99e+307. "
       "{cmd:str1} to {cmd:str244}: strings of at most that many bytes.",
       "{cmd:generate} takes the type before the new variable's name, as {cmd:generate double x = 1/3}; "
       "without one a new numeric variable is a {cmd:float}, or what {cmd:set type} says (see {help set}). "
       "{cmd:describe} shows each variable's type, {cmd:compress} changes each to the smallest that holds its "
       "values (see {help compress}), and {cmd:replace} promotes a variable's type when a new value needs it."])
topic("2", "connection timed out", "r(2) timeout~s time connection network proxy",
      ["The download site did not answer in time: the connection was not made within the seconds of "
       "{cmd:set timeout1} (120), or no data came for the seconds of {cmd:set timeout2} (300) (see "
       "{help set}). Check that the address is right and the site is up, and that this computer reaches the "
       "web; where it reaches the web through a proxy, {cmd:set httpproxy on} with {cmd:set httpproxyhost} and "
       "{cmd:set httpproxyport} names it. Larger time-outs wait longer for a slow site."], shown="r(2)")
topic("663", "remote connection to proxy failed", "r(663) proxy connection network",
      ["The proxy that downloads go through did not accept the connection. Check the proxy's host and port "
       "({cmd:set httpproxyhost}, {cmd:set httpproxyport}) and, where it asks for them, the user and password "
       "({cmd:set httpproxyauth on}, {cmd:set httpproxyuser}, {cmd:set httpproxypw}); where this computer "
       "reaches the web without a proxy, {cmd:set httpproxy off} connects directly (see {help set})."],
      shown="r(663)")
topic("677", "remote connection failed", "r(677) connection network site~s",
      ["The download site's host did not accept the connection: the address may be wrong, the site may be "
       "down, or a firewall may stand between. Check the address; where this computer reaches the web only "
       "through a proxy, {cmd:set httpproxy on} with {cmd:set httpproxyhost} and {cmd:set httpproxyport} names "
       "it (see {help set})."], shown="r(677)")
topic("j_robustsingular", "why the model's F or chi-squared statistic is missing",
      "robust cluster~ed singular missing F chi2 Wald rank",
      ["After an estimation with robust or cluster-robust standard errors, the test that all coefficients but "
       "the constant are zero needs the covariance matrix of those coefficients to be of full rank. A "
       "cluster-robust covariance matrix has a rank of at most the number of clusters less one, so with no "
       "more clusters than coefficients (or with a variable that is constant within every cluster) the "
       "statistic cannot be computed: it is shown as missing, its label linked to this page.",
       "The coefficients and their standard errors stand as they are, and {cmd:test} tests fewer coefficients "
       "at a time (see {help test}), as many as the rank allows."])
topic("exlogistic", "exact logistic and Poisson regression: the memory they use",
      "exact logistic poisson memory enumeration~s",
      ["Exact logistic and Poisson regression have no commands of their own in this system: {cmd:_exact_msa}, "
       "the internal command that their programs call, enumerates the distribution of the sufficient "
       "statistics that the exact tests and estimates need.",
       ("Memory", "memory"),
       "The enumeration keeps its nodes in blocks of memory up to a limit of 10M bytes; the option "
       "{opt memory(#)} of {cmd:_exact_msa} raises the limit to {it:#} bytes (a smaller number leaves it as it "
       "is). When the limit is reached, the command stops with return code 499 and says so.",
       ("Enumerations", "enumerations"),
       "The enumerations of the last step become observations of the data area, which is enlarged for them; "
       "when it cannot hold them all, the command stops with return code 910, and a larger data area "
       "({cmd:set memory}, see {help memory}) makes room."])
topic("conren", "the terminal's renditions of output", "conren rendition~s colour~s color~s terminal",
      ["The terminal program {cmd:dorir-wx} writes each kind of output (text, results, links, highlighted "
       "text, input, errors and the blue of old output) after its rendition: the bytes it sends the terminal "
       "first, such as the escape sequence of a colour. {cmd:set conren} alone lists them, for the plain "
       "({cmd:sf}), italic ({cmd:it}) and bold ({cmd:bf}) styles; {cmd:set conren clear} removes them all.",
       "{cmd:set conren} [{cmd:sf}|{cmd:it}|{cmd:bf}] {it:kind} {it:bytes} sets the rendition of a kind, for "
       "one style or for all three; the kinds are {cmd:result} ({cmd:rt}), {cmd:text} ({cmd:txt}), {cmd:blue}, "
       "{cmd:error} ({cmd:et}), {cmd:input} ({cmd:ct}), {cmd:link} and {cmd:hilite}. {cmd:set conren ulon} and "
       "{cmd:uloff} {it:bytes} start and end underlining, and {cmd:set conren reset} {it:bytes} ends every "
       "rendition. The bytes are typed as characters or as {cmd:<}{it:code}{cmd:>}, as for {cmd:set inkey} "
       "(see {help lineedit}): {cmd:set conren error <27> [ 3 1 m} shows errors in red on most terminals.",
       "This setting works only in the terminal program {cmd:dorir-wx}, and in batch mode it does nothing."])
topic("processors", "the processors a command uses", "processors processor~s mq",
      ["Each command of this system runs on one processor: {cmd:c(processors)} and {cmd:c(processors_max)} "
       "are 1, and the setting {cmd:processors} that {cmd:query} lists cannot be changed."])


def topic_page(t):
    lines = ["{zazi}", "{* *! version 1.1.0}{...}", "{title:Title}", "",
             "{p 4 8}{cmd:%s} {hline 2} %s{p_end}" % (t["shown"], t["title"]), "", "{title:Description}", ""]
    for part in t["body"]:
        if isinstance(part, tuple):
            if part[1]:
                lines.append("{marker %s}{...}" % part[1])
            lines += ["{title:%s}" % part[0], ""]
        else:
            lines += ["{p 4 4}%s{p_end}" % part, ""]
    return wrapped(lines)


# ---- data ----------------------------------------------------------------------------------------
# Most examples make their own small dataset first.
MK = ["set obs 10", "generate x = _n", "generate y = mod(_n, 3)"]
cmd("append", "add observations from a dataset file",
    "{cmd:append using} " + FN + " [{cmd:,} {opt nol:abel} {opt nonotes} {opt keep(varlist)}]",
    "Adds the observations of the dataset in the file after the observations in memory; variables are "
    "matched by name, variables new to memory are added, and storage types are promoted so that the new "
    "values fit.",
    [("{opt nol:abel}", "does not read the file's value labels."),
     ("{opt nonotes}", "does not take over the file's notes."),
     ("{opt keep(varlist)}", "takes only these variables of the file (names and patterns).")],
    "dataset combine add-observations stack", see=["merge", "use"],
    examples=[MK + ["save appex, replace", "append using appex", "count"]])
cmd("compress", "store variables in their smallest type",
    "{cmd:compress} [" + V + "]",
    "Changes the storage type of each variable to the smallest type that holds all of its values exactly, "
    "and strings to the width of their longest value.",
    keys="storage type memory", examples=[MK + ["generate double z = x", "compress"]])
cmd("count", "count observations",
    "{cmd:count} " + IFIN,
    "Shows the number of observations that satisfy the condition and stores it in {cmd:r(N)}.",
    keys="observations number", examples=[MK + ["count if y == 1", "display r(N)"]])
cmd("decode", "make a string variable from value labels",
    "{cmd:decode} {it:varname} " + IFIN + "{cmd:,} {opt g:enerate(newvar)} [{opt maxl:ength(#)}]",
    "Creates a string variable holding the value label of each value of a labelled numeric variable; "
    "values without a label give their number as text.",
    [("{opt g:enerate(newvar)}", "names the new string variable; required."),
     ("{opt maxl:ength(#)}", "the most characters kept of each label, 1 to 244 (244).")],
    "value-labels string", see=["encode", "label"],
    examples=[MK + ["label define yl 0 \"none\" 1 \"one\" 2 \"two\"", "label values y yl",
                    "decode y, generate(ys)", "list y ys in 1/3"]])
cmd("drop", "remove variables or observations",
    ["{cmd:drop} " + V, "{cmd:drop} " + IFIN, "{cmd:drop _all}"],
    "Removes the variables listed, or the observations that satisfy the condition, from the data in memory; "
    "{cmd:drop _all} removes everything. The word is not abbreviated.",
    keys="delete variables observations clear", see=["keep"],
    examples=[MK + ["drop y", "drop if x > 5", "describe"]])
cmd("keep", "keep variables or observations",
    ["{cmd:keep} " + V, "{cmd:keep} " + IFIN],
    "Keeps only the variables listed, or only the observations that satisfy the condition, and removes the "
    "rest. The word is not abbreviated.",
    keys="delete variables observations", see=["drop"],
    examples=[MK + ["keep if y == 0", "keep x", "list"]])
cmd("encode", "make a labelled numeric variable from a string",
    "{cmd:encode} {it:varname} " + IFIN + "{cmd:,} {opt g:enerate(newvar)} [{opt l:abel(name)} {opt noext:end}]",
    "Creates a numeric variable (type long) whose values stand for the distinct strings, with a value label "
    "that maps them back; the variable label is copied.",
    [("{opt g:enerate(newvar)}", "names the new variable; required."),
     ("{opt l:abel(name)}", "names the value label to use or create (by default the new variable's name)."),
     ("{opt noext:end}", "with {opt label()}: the existing label must already hold every string; no codes are "
      "added to it.")],
    "value-labels string categorical", see=["decode"],
    examples=[["set obs 4", "generate s = cond(mod(_n, 2), \"odd\", \"even\")", "encode s, generate(n)",
               "label list n"]])
cmd("expand", "duplicate observations",
    "{cmd:expand} [{cmd:=}]{it:exp} " + IFIN + " [{cmd:,} {opt clear} {opt replace}]",
    "Replaces each selected observation by as many copies as the expression gives: {it:exp} - 1 copies are "
    "added at the end of the data. Counts that are missing, zero or negative leave the observation alone; the "
    "command says how many observations it created. The word is typed in full.",
    [("{opt clear} {opt replace}", "are accepted and change nothing.")],
    keys="duplicate observations copies", examples=[MK + ["expand 2 if y == 0", "count"]])
cmd("generate", "create a variable",
    "{cmd:generate} [{it:type}] {it:newvar}[{cmd::}{it:lblname}] {cmd:=} {it:exp} " + IFIN,
    "Creates a variable whose values are the expression evaluated in each observation; observations outside "
    "the condition get missing values. Without a type the variable is {cmd:float}, or a string just wide "
    "enough for a string expression. With {it:lblname} the value label of that name is attached. Under "
    "{cmd:by} the expression is evaluated within each group, so {cmd:_n} and {cmd:_N} count within the "
    "group.",
    keys="new variable create expression compute gen", see=["replace", "functions"],
    examples=[MK + ["generate z = x^2 + y", "generate str5 s = \"a\" + string(x)", "by y, sort: generate k = _n"]])
cmd("replace", "change the values of a variable",
    "{cmd:replace} {it:varname} {cmd:=} {it:exp} " + IFIN + " [{cmd:,} {opt nop:romote}]",
    "Changes the values of an existing variable in the observations that satisfy the condition, and tells "
    "how many values changed; the storage type is promoted when the new values need it.",
    [("{opt nop:romote}", "keeps the storage type even when values are lost.")], "change variable values",
    see=["generate"], examples=[MK + ["replace y = -1 if x > 8", "replace x = x / 2, nopromote"]])
cmd("inspect", "a quick look at variables",
    "[{cmd:by} {it:varlist}{cmd::}] {cmd:inspect} [" + V + "] " + IFIN,
    "Shows for each variable the counts of negative, zero, positive and missing values, how many of them are "
    "integers, a small histogram, the number of distinct values, and whether the values are labelled; the "
    "counts of the last variable are stored in {cmd:r()}.", keys="describe values histogram",
    examples=[MK + ["inspect x y"]])
cmd("list", "show the values of variables",
    ["{cmd:list} [" + V + "] " + IFIN + " [{cmd:,} {it:options}]", "{cmd:flist} [" + V + "] " + IFIN +
     " [{cmd:,} {it:options}]"],
    "Shows the values of the variables observation by observation, as a table, or as one box a observation "
    "when the table would be wider than the line. {cmd:flist} is {cmd:list} with {opt fast} on.",
    [("{opt nol:abel}", "shows numbers rather than value labels."),
     ("{opt noo:bs}", "leaves out the observation numbers."),
     ("{opt nodotz}", "shows {cmd:.z} as a blank."),
     ("{opt div:ider}", "draws bars between the columns."),
     ("{opt clean}", "shows the values without lines."),
     ("{opt subvar:name}", "heads columns with the variable's {cmd:varname} characteristic."),
     ("{opt abs:olute}", "numbers observations absolutely, also under {cmd:by}."),
     ("{opt notr:im}", "does not trim strings (implies {opt clean})."),
     ("{opt labv:ar(varname)}", "the column that shows the names of the summary rows."),
     ("{opt noh:eader}", "leaves out the header; {opt h:eader(#)} repeats it every # observations."),
     ("{opt f:ast}", "takes column widths from the display formats only."),
     ("{opt c:ompress} {opt noc:ompress}", "makes columns as narrow as the data allow (the default), or not."),
     ("{opt ab:breviate(#)}", "abbreviates names to no fewer than # characters."),
     ("{opt d:isplay} {opt t:able}", "forces the box layout, or the table layout."),
     ("{opt sep:arator(#)}", "draws a separator line every # observations (5; 0 none)."),
     ("{opt sepby(varlist)}", "draws a separator line when any of these variables changes."),
     ("{opt str:ing(#)}", "cuts string columns to # characters."),
     ("{opt line:size(#)}", "the width, 30 to 255, used to choose the layout."),
     ("{opt sum} {opt sum(varlist)}", "adds a row of sums (of all numeric columns, or of these)."),
     ("{opt mean} {opt mean(varlist)}", "adds a row of means."),
     ("{opt N} {opt N(varlist)}", "adds a row of counts."),
     ("{opt con:stant} {opt con:stant(varlist)}", "shows variables that are constant over the listed "
      "observations once, in a table of their own."),
     ("{opt do:ublespace}", "under version control before 8: a separator after every observation."),
     ("{opt DEBUG} {opt ALLOC2(#)}", "for checking the command itself: show the sizes of its display program, "
      "and set the area it is built in.")],
    "show values browse print observations",
    examples=[MK + ["list in 1/4", "list x y, clean noobs", "list, sum(x) mean(x) sepby(y)"]])
cmd("order", "move variables to the front",
    "{cmd:order} " + V,
    "Puts the variables listed at the front of the dataset in the order given; the others follow in their "
    "previous order. The word is not abbreviated.", keys="variable order position",
    see=["_move"], examples=[MK + ["order y", "describe"]])
cmd("rename", "rename a variable",
    "{cmd:rename} {it:old} {it:new}",
    "Gives a variable a new name; its labels, formats and characteristics go with it.",
    keys="variable name", examples=[MK + ["rename y group", "describe"]])
cmd("sort", "sort the observations",
    "{cmd:sort} " + V + " [{it:in}] [{cmd:,} {opt stable} {opt index(name)}]",
    "Sorts the observations in ascending order of the variables and records the order, so that {cmd:by} "
    "and {cmd:merge} need not sort again. Observations with equal values are left in random order unless "
    "{opt stable} is given.",
    [("{opt stable}", "keeps the order of observations whose values are equal."),
     ("{opt index(name)}", "puts the observations in the order of the index variable {it:name}; not with "
      "{opt stable} or {it:in}.")], "sort order",
    examples=[MK + ["sort y x", "list in 1/4", "sort y, stable"]])
cmd("input", "type in data",
    ["{cmd:input} [{it:type}] {it:newvar} [[{it:type}] {it:newvar} ...] [{cmd:,} {opt l:abel} {opt a:utomatic}]",
     "{cmd:input} [{cmd:,} {opt l:abel} {opt a:utomatic}]"],
    "Reads observations typed line by line, values separated by blanks, until a line beginning with "
    "{cmd:end}. With new variable names it creates them; without names it adds observations to the existing "
    "variables. In a do-file the lines follow the command.",
    [("{opt l:abel}", "numeric values may be typed as the labels of the variable's value label."),
     ("{opt a:utomatic}", "like {opt label}, and labels not yet known are added to the value label.")],
    "data entry type observations",
    examples=[["input x str8 name", "1 \"ann\"", "2 \"bob\"", "end", "list"]])
cmd("char", "characteristics of variables and the dataset",
    ["{cmd:char} [{cmd:define}] {it:evarname}{cmd:[}{it:charname}{cmd:]} [[{cmd:\"}]{it:text}[{cmd:\"}]]",
     "{cmd:char list} [{it:evarname}{cmd:[}[{it:charname}]{cmd:]}]", "{cmd:char dir}",
     "{cmd:char rename} {it:oldvar} {it:newvar} [{cmd:,} {opt replace}]"],
    "Defines, lists and renames characteristics: named texts attached to a variable or to {cmd:_dta} (the "
    "dataset), saved with the data. {it:evarname} is a variable or {cmd:_dta}; defining an empty text deletes "
    "the characteristic. {cmd:char rename} moves the characteristics of one variable to another.",
    [("{opt replace}", "{cmd:char rename}: replaces characteristics the new variable already has.")],
    keys="characteristics notes metadata",
    examples=[MK + ["char _dta[source] \"made by hand\"", "char x[unit] kg", "char list"]])
cmd("describe", "describe the data in memory or in a file",
    ["{cmd:describe} [" + V + "] [{cmd:,} {it:options}]",
     "{cmd:describe} [" + V + "] {cmd:using} " + FN + " [{cmd:,} {opt s:hort} {opt d:etail} {opt varl:ist} "
     "{opt nodate}]"],
    "Shows the number of observations and variables, the size of the data and, for each variable, its "
    "storage type, display format, value label and variable label, then the sort order; with {cmd:using} it "
    "describes a dataset file without loading it. {cmd:r(N)}, {cmd:r(k)} and {cmd:r(width)} are stored.",
    [("{opt s:hort}", "shows only the summary lines."), ("{opt d:etail}", "shows the width of an observation and the size of the data against their limits."),
     ("{opt nodate}", "leaves out the date stamp."), ("{opt all}", "also describes the internal variables."),
     ("{opt varl:ist}", "stores the names in {cmd:r(varlist)} and the sort order in {cmd:r(sortlist)}."),
     ("{opt n:umbers}", "numbers the variables."), ("{opt f:ullnames}", "shows long names whole; not with "
      "{opt numbers}.")], "describe variables dataset contents",
    see=["_describe"], examples=[MK + ["describe", "describe x, numbers varlist", "display r(varlist)"]])
cmd("label", "labels of the dataset, variables and values",
    ["{cmd:label data} [{cmd:\"}{it:text}{cmd:\"}]",
     "{cmd:label variable} {it:varname} [{cmd:\"}{it:text}{cmd:\"}]",
     "{cmd:label define} {it:lblname} {it:#} {cmd:\"}{it:text}{cmd:\"} [{it:#} {cmd:\"}{it:text}{cmd:\"} ...] "
     "[{cmd:,} {opt a:dd} {opt modify} {opt nofix}]",
     "{cmd:label values} {it:varname} [{it:lblname}] [{cmd:,} {opt nofix}]",
     "{cmd:label dir}", "{cmd:label list} [{it:lblnames}]", "{cmd:label drop} {it:lblnames}|{cmd:_all}",
     "{cmd:label copy} {it:lblname} {it:newlblname} [{cmd:,} {opt replace}]",
     "{cmd:label save} [{it:lblnames}] {cmd:using} " + FN + " [{cmd:,} {opt replace}]",
     "{cmd:label language} [{it:name}] [{cmd:,} {opt new} {opt copy} {opt ren:ame} {opt delete}]"],
    "Attaches labels to the dataset and to variables, and defines value labels that map integers to texts, "
    "attaches them to variables, lists, copies, drops and saves them as a do-file. Label languages keep "
    "several sets of labels; {cmd:label language} without a name lists them.",
    [("{opt a:dd}", "{cmd:label define}: adds mappings to an existing value label."),
     ("{opt modify}", "{cmd:label define}: also changes mappings it already has."),
     ("{opt nofix}", "does not widen the display formats of the variables the label is attached to."),
     ("{opt replace}", "{cmd:label copy} and {cmd:label save}: replaces an existing label or file."),
     ("{opt new}", "{cmd:label language}: creates a new language; with {opt copy} it starts as a copy of the "
      "current one."),
     ("{opt copy}", "{cmd:label language}: with {opt new}, copies the labels of the current language."),
     ("{opt ren:ame}", "{cmd:label language}: renames the current language."),
     ("{opt delete}", "{cmd:label language}: deletes the language.")],
    "value-labels variable-labels labels language", see=["_label", "encode"],
    examples=[MK + ["label data \"ten observations\"", "label variable x \"the number\"",
                    "label define yl 0 \"zero\" 1 \"one\"", "label define yl 2 \"two\", add", "label values y yl",
                    "label list yl"]])
cmd("merge", "join observations from a dataset file",
    "{cmd:merge} [" + V + "] {cmd:using} " + FN + " [{cmd:,} {it:options}]",
    "Joins the observations of a dataset file to those in memory, one to one by position, or matched by the "
    "values of the key variables (both datasets sorted by them). Variables new to memory are added; common "
    "variables keep the values in memory unless {opt update} is given. The new variable {cmd:_merge} is 1 for "
    "observations from memory only, 2 from the file only, and 3 from both (4 and 5 with {opt update}: "
    "missing values filled, values in conflict).",
    [("{opt nol:abel}", "does not read the file's value labels."),
     ("{opt update}", "fills missing values in memory from the file."),
     ("{opt replace}", "with {opt update}: values of the file also replace values in memory that differ."),
     ("{opt nok:eep}", "drops observations found only in the file."),
     ("{opt keep(varlist)}", "takes only these variables of the file."),
     ("{opt nonotes}", "does not take over the file's notes."),
     ("{opt uniqm:aster} {opt uniqu:sing} {opt uniq:ue}", "checks that the keys identify the observations in "
      "memory, in the file, or in both."),
     ("{opt msginit}", "warns when the keys do not identify the observations in memory."),
     ("{opt _m:erge(name)}", "names the new variable ({cmd:_merge}).")], "dataset combine join match",
    see=["append", "_merge"],
    examples=[MK + ["generate z = x * 10", "keep x z", "sort x", "save mergeex, replace", "drop _all"] + MK +
              ["sort x", "merge x using mergeex", "tabulate _merge"]])
cmd("preserve", "keep a copy of the data",
    "{cmd:preserve} [{cmd:,} {opt ch:anged}]",
    "Saves a copy of the data so that {cmd:restore}, or the end of the program or do-file, brings it back. "
    "One copy is kept at a time.",
    [("{opt ch:anged}", "records only whether the data have changed, without a copy.")], "save restore copy",
    see=["restore"], examples=[MK + ["preserve", "drop if x > 3", "count", "restore", "count"]])
cmd("restore", "bring back preserved data",
    "{cmd:restore} [{cmd:,} {opt not} {opt pres:erve}]",
    "Replaces the data in memory by the copy made with {cmd:preserve}.",
    [("{opt not}", "drops the copy without restoring it."),
     ("{opt pres:erve}", "restores and keeps the copy for another {cmd:restore}.")],
    "save restore copy", see=["preserve"],
    examples=[MK + ["preserve", "keep in 1", "restore, preserve", "drop in 1", "restore", "count"]])
cmd("use", "load a dataset",
    ["{cmd:use} " + FN + " [{cmd:,} {opt clear} {opt nol:abel}]",
     "{cmd:use} [" + V + "] " + IFIN + " {cmd:using} " + FN + " [{cmd:,} {opt clear} {opt nol:abel}]"],
    "Loads the dataset in the file into memory, or only some of its variables and observations. A file name "
    "without a suffix gets {cmd:.dta}.",
    [("{opt clear}", "replaces the data in memory even when they have changed ({opt replace} is the same)."),
     ("{opt nol:abel}", "does not load the value labels.")], "dataset load open read",
    see=["save", "describe"],
    examples=[MK + ["save useex, replace", "use useex, clear", "use x y if y == 1 using useex, clear", "count"]])
cmd("save", "save the dataset",
    "{cmd:save} [" + FN + "] [{cmd:,} {it:options}]",
    "Writes the data in memory to a dataset file; without a file name, to the file the data came from.",
    [("{opt replace}", "lets an existing file be overwritten."),
     ("{opt nol:abel}", "writes no value labels."),
     ("{opt o:rphans}", "also writes value labels that no variable uses."),
     ("{opt oldformat}", "writes the file format of the previous release."),
     ("{opt all}", "also saves the estimation sample marker."),
     ("{opt empty:ok}", "saves even when there are no observations or variables.")], "dataset write file",
    see=["use"], examples=[MK + ["save saveex, replace", "save saveex, replace oldformat"]])
cmd("memory", "memory use",
    "{cmd:memory}",
    "Shows how the memory of the data area is used: the data, the variable names and labels, overhead, and "
    "what is free, with the settings that size it.", keys="memory size data-area",
    see=["set"], examples=[["memory"]])
cmd("datatimer", "time reading and storing one value",
    ["{cmd:datatimer} {it:varname} [{it:in}]{cmd:,} {opt rep(#)} [{opt null}]",
     "{cmd:datatimer} {it:varname} {cmd:=}{it:exp} [{it:in}]{cmd:,} {opt rep(#)} {opt store}"],
    "A timing aid: reads the value of the variable in the first observation of the range (observation 1 "
    "without one) {opt rep()} million times, or with {opt store} evaluates the expression once and stores "
    "it that many times; time it with {cmd:timer} or {cmd:set rmsg on}.",
    [("{opt rep(#)}", "the number of millions of repetitions, 1 to 1000000; required."),
     ("{opt store}", "stores the value of the expression instead of reading."),
     ("{opt null}", "does nothing, to time the loop itself.")],
    keys="timing speed", internal=True, examples=[MK + ["datatimer x in 2, rep(1)", "datatimer x = 5, rep(1) store"]])
cmd("clist", "compact listing",
    "{cmd:clist} [" + V + "] " + IFIN + " [{cmd:,} {opt nol:abel} {opt noo:bs} {opt noh:eader} "
    "{opt do:ublespace} {opt nod:isplay}]",
    "Lists values in their display formats separated by blanks, one line an observation under a line of "
    "names; when that line would be too wide, a block of name and value pairs an observation.",
    [("{opt nol:abel}", "shows numbers rather than value labels."), ("{opt noo:bs}", "leaves out observation "
      "numbers."), ("{opt noh:eader}", "leaves out the names line."),
     ("{opt do:ublespace}", "an empty line after each observation."),
     ("{opt nod:isplay}", "forces the one-line form.")], "list show values",
    examples=[MK + ["clist in 1/3", "clist x, noobs"]])
# ---- files and text data ------------------------------------------------------------------------
# A small text file the reading examples share: written by the example itself.
RAW = ["file open fh using ex.raw, write replace", "file write fh \"1 2.5 ann\" _n \"2 3.5 bob\" _n",
       "file close fh"]
cmd("infile", "read text data",
    ["{cmd:infile} " + V + " " + IFIN + " {cmd:using} " + FN + " [{cmd:,} {opt a:utomatic} {opt b:yvariable(#)} "
     "{opt clear}]",
     "{cmd:infile using} {it:dictionary} " + IFIN + " [{cmd:,} {opt u:sing(filename)} {opt a:utomatic} "
     "{opt clear}]"],
    "Reads a text file into an empty dataset. With a list of new variables (each optionally preceded by a "
    "type such as {cmd:str10}) the values are separated by blanks, tabs, commas or line ends, strings may be "
    "in quotes, and each observation takes one value a variable, however the values are spread over lines; "
    "{cmd:_skip}[{cmd:(}{it:#}{cmd:)}] in the list skips values. With a dictionary file (suffix "
    "{cmd:.dct}) the fields are placed by the dictionary: {cmd:infile dictionary} [{cmd:using} "
    "{it:datafile}] {cmd:{c -(}} then one line a variable, [{it:type}] {it:name} [{cmd:%}{it:fmt}] "
    "[{cmd:\"}{it:label}{cmd:\"}], with the directives {cmd:_column(}{it:#}{cmd:)}, {cmd:_skip(}{it:#}{cmd:)}, "
    "{cmd:_line(}{it:#}{cmd:)}, {cmd:_newline}, {cmd:_lines(}{it:#}{cmd:)}, {cmd:_lrecl(}{it:#}{cmd:)} and "
    "{cmd:_firstlineoffile(}{it:#}{cmd:)}, and {cmd:{c )-}}; the data follow the brace unless the "
    "dictionary or {opt using()} names a file (suffix {cmd:.raw}).",
    [("{opt a:utomatic}", "makes value labels of string values read into numeric variables."),
     ("{opt b:yvariable(#)}", "the file holds all values of the first variable, then of the second, ..., "
      "for # observations."),
     ("{opt u:sing(filename)}", "the data file of a dictionary, in place of the one it names."),
     ("{opt clear}", "replaces the data in memory.")], "text import read raw dictionary",
    see=["infix", "insheet", "outfile"],
    examples=[RAW + ["infile id value str8 name using ex.raw, clear", "list"]])
cmd("infix", "read text data in fixed columns",
    ["{cmd:infix} {it:specifications} {cmd:using} " + FN + " " + IFIN + " [{cmd:,} {opt clear}]",
     "{cmd:infix using} {it:dictionary} " + IFIN + " [{cmd:,} {opt u:sing(filename)} {opt clear}]"],
    "Reads variables from fixed column ranges of a text file. A specification is [{it:type}] {it:name} "
    "{it:#}[{cmd:-}{it:#}] (the first and last column), and {it:#}{cmd::} or {cmd:/} moves to another line "
    "of a multi-line observation; {it:#} {cmd:lines} gives the lines per observation. A dictionary file "
    "holds {cmd:infix dictionary} [{cmd:using} {it:datafile}] {cmd:{c -(}} the specifications {cmd:{c )-}}.",
    [("{opt u:sing(filename)}", "the data file of a dictionary, in place of the one it names."),
     ("{opt clear}", "replaces the data in memory.")], "text import columns fixed",
    see=["infile"],
    examples=[["file open fh using fixed.raw, write replace", "file write fh \"001ann 34\" _n \"002bob 41\" _n",
               "file close fh", "infix id 1-3 str name 4-6 age 8-9 using fixed.raw, clear", "list"]])
cmd("insheet", "read a spreadsheet text file",
    "{cmd:insheet} [{it:newvarlist}] {cmd:using} " + FN + " [{cmd:,} {it:options}]",
    "Reads a file whose values are separated by tabs, commas or another character, one observation a line, "
    "into an empty dataset; the first line may name the variables (otherwise they are named {cmd:v1}, "
    "{cmd:v2}, ...). Each variable gets the smallest storage type that holds its values. Without a separator "
    "option the separator is found from the data.",
    [("{opt t:ab}", "values are separated by tabs."), ("{opt c:omma}", "values are separated by commas."),
     ("{opt delim:iter(\"char\")}", "values are separated by that character."),
     ("{opt n:ames}", "the first line holds the names; {opt non:ames}: it does not."),
     ("{opt case}", "keeps the case of the names."),
     ("{opt d:ouble}", "numbers are stored as {cmd:double}."),
     ("{opt clear}", "replaces the data in memory.")], "text import csv spreadsheet tab",
    see=["outsheet", "infile"],
    examples=[["file open fh using ex.csv, write replace", "file write fh \"id,name\" _n \"1,ann\" _n \"2,bob\" _n",
               "file close fh", "insheet using ex.csv, comma clear", "list"]])
cmd("outfile", "write text data",
    "{cmd:outfile} [" + V + "] " + IFIN + " {cmd:using} " + FN + " [{cmd:,} {it:options}]",
    "Writes the values of the variables to a text file that {cmd:infile} reads back: values separated by "
    "blanks (or commas), strings in quotes, value labels in place of coded numbers. A file name without a "
    "suffix gets {cmd:.raw}.",
    [("{opt d:ictionary}", "writes an infile dictionary before the data."),
     ("{opt nol:abel}", "writes numbers rather than value labels."),
     ("{opt noq:uote}", "writes strings without quotes."),
     ("{opt c:omma}", "separates values by commas."),
     ("{opt w:ide}", "writes each observation on one line, however long."),
     ("{opt m:issing}", "with {opt comma}: writes missing values as they show rather than as nothing."),
     ("{opt rjs} {opt fjs}", "right-justifies strings, or justifies them as their formats say."),
     ("{opt runtogether}", "writes all variables (all strings) with nothing between them."),
     ("{opt replace}", "lets an existing file be overwritten.")], "text export write raw",
    see=["infile", "outsheet"],
    examples=[["set obs 3", "generate x = _n", "generate str3 s = \"a\" + string(_n)",
               "outfile using out.raw, replace", "type out.raw"]])
cmd("outsheet", "write a spreadsheet text file",
    "{cmd:outsheet} [" + V + "] " + IFIN + " {cmd:using} " + FN + " [{cmd:,} {it:options}]",
    "Writes the variables to a file with values separated by tabs (or another character) and the names on "
    "the first line; strings and value labels are quoted. A file name without a suffix gets {cmd:.out}.",
    [("{opt c:omma}", "separates values by commas."),
     ("{opt delim:iter(\"char\")}", "separates values by that character; not with {opt comma}."),
     ("{opt non:ames}", "leaves out the line of names."), ("{opt noq:uote}", "writes strings without quotes."),
     ("{opt nol:abel}", "writes numbers rather than value labels."),
     ("{opt replace}", "lets an existing file be overwritten.")], "text export csv spreadsheet",
    see=["insheet"],
    examples=[["set obs 3", "generate x = _n", "outsheet using out.csv, comma replace", "type out.csv"]])
cmd("filefilter", "copy a file changing byte sequences",
    "{cmd:filefilter} {it:oldfile} {it:newfile} {cmd:,} {opt f:rom(string)} {opt t:o(string)} [{opt r:eplace}]",
    "Copies a file, replacing every occurrence of one byte sequence by another, and stores the number of "
    "replacements in {cmd:r(occurrences)} (and the lengths in {cmd:r(bytes_from)}, {cmd:r(bytes_to)}). In "
    "the sequences {cmd:\\n} (line feed), {cmd:\\r} (carriage return), {cmd:\\t} (tab), {cmd:\\W} (carriage "
    "return and line feed), {cmd:\\M} (carriage return), {cmd:\\U} (line feed), {cmd:\\BS} (a backslash), "
    "{cmd:\\Q} (a double quote), {cmd:\\LQ} (a backquote), {cmd:\\RQ} (an apostrophe), {cmd:\\$} (a dollar "
    "sign), and a backslash followed by three decimal digits and {cmd:d}, or two upper-case hexadecimal digits "
    "and {cmd:h} (a byte by its code), stand for bytes that cannot be typed.",
    [("{opt f:rom(string)}", "the sequence to find; required."),
     ("{opt t:o(string)}", "the sequence put in its place; required."),
     ("{opt r:eplace}", "lets an existing new file be overwritten.")], "file convert line-ends replace",
    examples=[RAW + ["filefilter ex.raw ex2.raw, from(\"\\n\") to(\"\\r\\n\") replace", "display r(occurrences)"]])
cmd("file", "read and write files",
    ["{cmd:file open} {it:handle} {cmd:using} " + FN + "{cmd:,} {opt r:ead}|{opt w:rite}|{opt r:ead} "
     "{opt w:rite} [{opt t:ext}|{opt b:inary}] [{opt replace}|{opt append}] [{opt all}]",
     "{cmd:file write} {it:handle} {it:directives}", "{cmd:file read} {it:handle} [{it:specs}]",
     "{cmd:file seek} {it:handle} {cmd:query}|{cmd:tof}|{cmd:eof}|{it:#}",
     "{cmd:file set} {it:handle} {cmd:byteorder} {cmd:hilo}|{cmd:lohi}|{cmd:1}|{cmd:2}",
     "{cmd:file close} {it:handle}|{cmd:_all}", "{cmd:file query}",
     "{cmd:file sersetwrite} {it:handle}", "{cmd:file sersetread} {it:handle}",
     "{cmd:file classwrite} {it:handle} {it:objectname}", "{cmd:file debug} {it:handle}"],
    "Opens files under a handle name and reads or writes them line by line, or as binary values. Text "
    "{cmd:file write} takes strings in quotes, {cmd:(}{it:exp}{cmd:)}, a display format for the next "
    "expression, and the directives {cmd:_n}[{cmd:ewline}][{cmd:(}{it:#}{cmd:)}], {cmd:_tab}, "
    "{cmd:_skip(}{it:#}{cmd:)}, {cmd:_col(}{it:#}{cmd:)}, {cmd:_char(}{it:#}{cmd:)}, {cmd:_dup(}{it:#}{cmd:)} "
    "and {cmd:_page}; text {cmd:file read} puts one line into a local macro and sets {cmd:r(eof)} and "
    "{cmd:r(status)}. Binary files are written and read as {cmd:%1b}, {cmd:%2b}, {cmd:%4b} (with missing "
    "codes; {cmd:bs} signed, {cmd:bu} unsigned), {cmd:%4z}, {cmd:%8z} (float, double) and {cmd:%}{it:#}"
    "{cmd:s} (strings) followed by the expression or, when reading, the scalar or macro name. {cmd:file "
    "seek} moves in the file ({cmd:r(loc)}); {cmd:file query} lists the open handles; handles opened by a "
    "program are closed when it ends, and the handles still open when the session ends are written out "
    "and closed.",
    [("{opt r:ead} {opt w:rite}", "open for reading, for writing, or both; one is required."),
     ("{opt t:ext} {opt b:inary}", "a text file (the default) or a binary file."),
     ("{opt replace}", "with {opt write} alone: an existing file is replaced."),
     ("{opt append}", "with {opt write} alone: writing goes on at the end of an existing file."),
     ("{opt all}", "with {opt write}: a new file is made readable by every user.")],
    keys="file input output read write binary handle",
    examples=[["file open fh using notes.txt, write replace", "file write fh \"x is \" %5.2f (3.14159) _n",
               "file close fh", "file open fh using notes.txt, read", "file read fh line",
               "display `\"`line'\"'", "file close fh"]])
cmd("postfile", "build a dataset one observation at a time",
    "{cmd:postfile} {it:postname} {it:newvarlist} {cmd:using} " + FN + " [{cmd:,} {opt replace} {opt d:ouble} "
    "{opt e:very(#)}]",
    "Declares a dataset file, with the variables of the list (each optionally preceded by a storage type, or "
    "a type followed by a parenthesised list of names), to which {cmd:post} adds observations and "
    "{cmd:postclose} closes; the data in memory are not touched. Open postfiles are completed at exit.",
    [("{opt replace}", "lets an existing file be overwritten: the new file is written beside it and takes its name "
      "at {cmd:postclose}; until then the old file stays as it was."),
     ("{opt d:ouble}", "variables without a type are {cmd:double} rather than {cmd:float}."),
     ("{opt e:very(#)}", "writes to the file every # observations.")], "results dataset simulation collect",
    see=["post", "postclose", "postutil"],
    examples=[["postfile h x str5 name using posted, replace", "post h (1) (\"one\")", "post h (2) (\"two\")",
               "postclose h", "use posted, clear", "list"]])
cmd("post", "add an observation to a postfile",
    "{cmd:post} {it:postname} {cmd:(}{it:exp}{cmd:)} [{cmd:(}{it:exp}{cmd:)} ...]",
    "Adds one observation, the values of the expressions (one a variable, in order, each in parentheses), to "
    "the file declared by {cmd:postfile}.", keys="results simulation", see=["postfile"],
    examples=[["postfile h a b using posted2, replace", "forvalues i = 1/3 {", "post h (`i') (`i'^2)", "}",
               "postclose h"]])
cmd("postclose", "close a postfile",
    "{cmd:postclose} {it:postname}", "Writes what is left and closes the file declared by {cmd:postfile}.",
    see=["postfile"], examples=[["postfile h a using posted3, replace", "post h (1)", "postclose h"]])
cmd("postutil", "list or clear postfiles",
    ["{cmd:postutil dir}", "{cmd:postutil d:escribe} {it:postname}", "{cmd:postutil clear}"],
    "Lists the open postfiles, describes one, or closes them all.", see=["postfile"],
    examples=[["postfile h a using posted4, replace", "postutil dir", "postutil describe h", "postutil clear"]])
cmd("checksum", "checksum of a file",
    "{cmd:checksum} " + FN + " [{cmd:,} {opt save} {opt replace} {opt sa:ving(filename[, replace])}]",
    "Computes the length and checksum (the CRC of the POSIX cksum utility) of a file, shows them and stores "
    "them in {cmd:r(filelen)}, {cmd:r(checksum)} and {cmd:r(version)}; with {opt save} or {opt saving()} it "
    "writes them to a file instead. With {cmd:set checksum on} every file "
    "downloaded is checked against the {cmd:.sum} file beside it.",
    [("{opt save}", "writes them to a file of suffix {cmd:.sum} beside it."),
     ("{opt replace}", "with {opt save}: an existing {cmd:.sum} file is replaced."),
     ("{opt sa:ving(filename[, replace])}", "writes them to that file.")], "file checksum crc",
    examples=[RAW + ["checksum ex.raw", "return list", "checksum ex.raw, save replace"]])
cmd("erase", "delete a file",
    ["{cmd:erase} " + FN, "{cmd:rm} " + FN], "Deletes a file.", keys="delete file remove",
    examples=[RAW + ["erase ex.raw"]])
cmd("dir", "list files",
    ["{cmd:dir} [{it:filespec}] [{cmd:,} {opt w:ide}]", "{cmd:ls} [{it:filespec}] [{cmd:,} {opt w:ide}]"],
    "Lists the files of a directory that match the file specification, which may hold {cmd:*} and {cmd:?}.",
    [("{opt w:ide}", "lists the names only, several a line.")], "files directory list",
    examples=[["dir", "dir *.do, wide"]])
cmd("chdir", "change the working directory",
    ["{cmd:cd} [{it:directory}]", "{cmd:chdir} [{it:directory}]"],
    "Changes the working directory and shows the new one; without a directory it changes to the home "
    "directory. {cmd:~} stands for the home directory.",
    keys="directory working folder", see=["pwd"], examples=[["mkdir sub, public", "cd sub", "cd .."]])
cmd("pwd", "show the working directory", "{cmd:pwd}", "Shows the working directory.",
    keys="directory working", see=["chdir"], examples=[["pwd"]])
cmd("type", "show a file",
    ["{cmd:type} " + FN + " [{cmd:,} {opt a:sis} {opt zazi} {opt s:howtabs} {opt star:bang}]",
     "{cmd:cat} " + FN + " [{cmd:,} {it:options}]"],
    "Shows the contents of a text file with tabs expanded; a file of suffix {cmd:.zazi} or {cmd:.kvhlp} is "
    "rendered as zazi.",
    [("{opt a:sis}", "shows the text without interpreting zazi directives."),
     ("{opt zazi}", "renders the file as zazi."), ("{opt s:howtabs}", "shows tabs as {cmd:<T>}."),
     ("{opt star:bang}", "shows only the version lines ({cmd:*!}).")], "file show list",
    examples=[RAW + ["type ex.raw", "type ex.raw, showtabs"]])
cmd("which", "find a program's file",
    "{cmd:which} {it:name} [{cmd:,} {opt a:ll}]",
    "Tells whether a command is built in, or where its ado-file is found along the ado path, with its version "
    "lines; a name with a suffix (such as {cmd:.kvhlp} or {cmd:.class}) is looked for as a file.",
    [("{opt a:ll}", "lists every file of that name along the path.")], "ado-path program file find",
    examples=[["which regress", "which summarize, all"]])
cmd("hexdump", "show the bytes of a file",
    "{cmd:hexdump} " + FN + " [{cmd:,} {it:options}]",
    "Shows the bytes of a file in hexadecimal, 16 a row with their address and characters, runs of equal "
    "rows folded; or with {opt analyze} reports its line ends, line lengths, character classes and a guess "
    "of its format, stored in {cmd:r()}.",
    [("{opt a:nalyze}", "reports instead of dumping."),
     ("{opt tab:ulate}", "adds the frequency of every byte value; implies {opt analyze}."),
     ("{opt res:ults}", "stores the count of every byte value in {cmd:r(c0)} to {cmd:r(c255)}; implies "
      "{opt analyze}."),
     ("{opt noe:xtended}", "counts bytes 161 to 254 as nonprintable."),
     ("{opt f:rom(#)}", "the first byte, counted from 1."), ("{opt to(#)}", "the last byte."),
     ("{opt ebcdic}", "is accepted and changes nothing."),
     ("{opt dmm(#)}", "dumps the named object {it:filename} of kind # of the object store instead of a file.")],
    "file bytes hex dump binary line-ends",
    examples=[RAW + ["hexdump ex.raw", "hexdump ex.raw, analyze"]])
cmd("_datasignature", "signature of the data",
    "{cmd:_datasignature} [" + V + "] " + IFIN + " [{cmd:,} {opt nod:efault} {opt e:sample} {opt f:ast} "
    "{opt non:ames}]",
    "Computes a short signature of the data: the numbers of observations and variables and checksums of the "
    "names and values, shown and stored in {cmd:r(datasignature)}, so that a program can tell later whether "
    "the data changed.",
    [("{opt nod:efault}", "without a variable list: signs no variables rather than all of them."),
     ("{opt e:sample}", "uses only the observations of the estimation sample; not with {it:if}."),
     ("{opt f:ast}", "a faster checksum that depends on the machine's byte order."),
     ("{opt non:ames}", "leaves the names out of the signature.")], "signature checksum data-changed",
    internal=True, examples=[["set obs 5", "generate x = _n", "_datasignature", "display r(datasignature)"]])
# ---- expressions, display, results --------------------------------------------------------------
# Data for the examples of the estimators: an outcome y that depends on x, a binary b and a group g.
EST = ["set obs 60", "set seed 1", "generate x = rnormal()", "generate g = mod(_n, 3)",
       "generate y = 1 + 2*x + g + rnormal()", "generate b = y > 2"]
cmd("display", "show text and values",
    "{cmd:display} [{it:directive} [{it:directive} ...]]",
    "Shows strings and the values of expressions, evaluated in the first observation, as one line. The "
    "directives are: {cmd:\"}{it:text}{cmd:\"} and {it:exp} (shown in the current format); {cmd:%}{it:fmt} "
    "(the format of the following values); {cmd:_col(}{it:#}{cmd:)}, {cmd:_skip(}{it:#}{cmd:)}, "
    "{cmd:_dup(}{it:#}{cmd:)}, {cmd:_char(}{it:#}{cmd:)}, {cmd:_n}[{cmd:ewline}][{cmd:(}{it:#}{cmd:)}], "
    "{cmd:_quote}, {cmd:_continue} (no new line at the end), {cmd:_page}, {cmd:_asis}, and "
    "{cmd:_request(}{it:macname}{cmd:)} (reads a line typed by the user into a global macro); {cmd:as} "
    "{cmd:text}|{cmd:result}|{cmd:error}|{cmd:input} (or {cmd:in} and a colour: {cmd:green}, {cmd:yellow}, "
    "{cmd:red}, {cmd:white}) sets the style, and strings may hold zazi directives. Two commas in a row join "
    "items without a blank.",
    keys="show print expression calculator output", see=["functions", "format"],
    examples=[["display 2 + 2", "display \"pi is \" %6.4f _pi", "display as error \"oops\" _col(20) _dup(3) \"*\""]])
cmd("format", "set display formats",
    ["{cmd:format} " + V + " {it:%fmt}", "{cmd:format} {it:%fmt} " + V, "{cmd:format} [" + V + "]"],
    "Sets the display format of variables, or lists the formats. Numeric formats are {cmd:%}{it:w}{cmd:.}"
    "{it:d}{cmd:g} (general), {cmd:%}{it:w}{cmd:.}{it:d}{cmd:f} (fixed), {cmd:%}{it:w}{cmd:.}{it:d}{cmd:e} "
    "(exponential), with a {cmd:c} after the letter for commas and a {cmd:-} after the {cmd:%} to left-"
    "justify; string formats are {cmd:%}{it:w}{cmd:s}; date formats are in {help dates}.",
    keys="display format decimals width", see=["dates", "display"],
    examples=[["set obs 3", "generate x = _n / 3", "format x %6.3f", "format", "list"]])
cmd("summarize", "summary statistics",
    "[{cmd:by} {it:varlist}{cmd::}] {cmd:summarize} [" + V + "] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Shows the number of observations, mean, standard deviation, minimum and maximum of each variable, and "
    "stores those of the last variable in {cmd:r()}. Weights may be aweights, fweights or iweights.",
    [("{opt d:etail}", "adds percentiles, the four smallest and largest values, variance, skewness and "
      "kurtosis."),
     ("{opt mean:only}", "shows nothing and only stores the results (not with {opt detail})."),
     ("{opt f:ormat}", "shows the statistics in the variables' display formats."),
     ("{opt sep:arator(#)}", "draws a line every # variables (5; 0 only under the header).")],
    "statistics mean standard-deviation descriptive average",
    examples=[EST + ["summarize x y", "summarize y, detail", "by g, sort: summarize y, meanonly"]])
cmd("tabulate", "tables of frequencies",
    ["{cmd:tabulate} {it:varname} " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
     "{cmd:tabulate} {it:varname1} {it:varname2} " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
     "{cmd:tabulate} {it:varname1} [{it:varname2}] " + IFIN + " [{it:weight}]{cmd:,} {opt su:mmarize(varname)} "
     "[{it:options}]"],
    "Shows one-way tables of frequencies, two-way tables of counts with tests of independence and measures "
    "of association, or with {opt summarize()} the mean, standard deviation and frequency of a variable in "
    "each cell. The results are stored in {cmd:r()}.",
    [("{opt p:lot}", "one-way: a bar plot of the frequencies."),
     ("{opt nol:abel}", "shows values rather than value labels."),
     ("{opt m:issing}", "counts missing values as a category."),
     ("{opt nof:req}", "leaves out the frequencies."),
     ("{opt sort}", "one-way: orders the rows by descending frequency."),
     ("{opt g:enerate(stub)}", "one-way: creates an indicator variable for each category."),
     ("{opt cg:en(name)}", "one-way: creates a variable holding each observation's category number."),
     ("{opt sub:pop(varname)}", "counts only observations where the variable is not 0."),
     ("{opt matcell(name)}", "saves the frequencies as a matrix."),
     ("{opt matrow(name)}", "saves the row values as a matrix."),
     ("{opt matcol(name)}", "two-way: saves the column values as a matrix."),
     ("{opt a:ll}", "two-way: {opt chi2}, {opt lrchi2}, {opt gamma}, {opt taub} and {opt V}."),
     ("{opt ch:i2}", "Pearson's chi-squared test."),
     ("{opt lr:chi2}", "the likelihood-ratio chi-squared test."),
     ("{opt e:xact} {opt e:xact(#)}", "Fisher's exact test; # (1 to 1000) enlarges its work space."),
     ("{opt nolog}", "with {opt exact}: no progress log."),
     ("{opt g:amma}", "Goodman and Kruskal's gamma."), ("{opt t:aub}", "Kendall's tau-b."),
     ("{opt V}", "Cram{c e'}r's V."),
     ("{opt key} {opt nokey}", "shows the key of the cell items, or never."),
     ("{opt exp:ected}", "expected frequencies."), ("{opt cchi2}", "Pearson chi-squared contributions."),
     ("{opt clr:chi2}", "likelihood-ratio chi-squared contributions."),
     ("{opt r:ow}", "row percentages."), ("{opt co:lumn}", "column percentages."), ("{opt ce:ll}", "cell "
      "percentages."),
     ("{opt w:rap}", "does not split wide tables into panels."),
     ("{opt su:mmarize(varname)}", "summary statistics of varname in the cells."),
     ("{opt mea:ns} {opt st:andard} {opt f:req} {opt o:bs}", "with {opt summarize()}: which statistics "
      "the cells show (the others are left out)."),
     ("{opt nomea:ns} {opt nost:andard} {opt nof:req} {opt noo:bs}", "with {opt summarize()}: leave out that "
      "statistic."),
     ("{opt a:nova} {opt b:onferroni} {opt sc:heffe} {opt si:dak}", "with {opt summarize()} and one variable: "
      "the one-way analysis of variance and multiple comparisons (see {help oneway})."),
     ("{opt t:abulate} {opt not:abulate}", "with {opt summarize()}: shows the table (the default), or not.")],
    "frequency table crosstab chi2 cross-tabulation contingency",
    examples=[EST + ["tabulate g", "tabulate g b, chi2 exact V row"], EST + ["tabulate g, summarize(y)"]])
cmd("tabdisp", "display tables of values",
    "{cmd:tabdisp} {it:rowvar} [{it:colvar} [{it:supercolvar}]] " + IFIN + "{cmd:,} {opt c:ellvar(varlist)} "
    "[{it:options}]",
    "Shows a table whose cells already exist as data: each combination of the row, column and supercolumn "
    "variables (and of {opt by()}) is one observation, whose values of up to five cell variables the cells "
    "show. A missing stub value marks a total.",
    [("{opt c:ellvar(varlist)}", "the variables the cells show, 1 to 5; required."),
     ("{opt by(varlist)}", "up to four variables that split the table into tables."),
     ("{opt stubw:idth(#)}", "the width of the row stub, 4 to 40."), ("{opt cellw:idth(#)}", "the width of "
      "a cell, 4 to 20."),
     ("{opt csep:width(#)}", "the blanks between columns, 1 to 10."),
     ("{opt scsep:width(#)}", "the blanks between supercolumns, 1 to 10."),
     ("{opt cen:ter}", "centres the cells and headings."), ("{opt t:otals}", "shows missing stub values as "
      "{cmd:Total}."),
     ("{opt l:eft}", "left-aligns the row stub."), ("{opt f:ormat(%fmt)}", "the format of numeric cells."),
     ("{opt m:issing}", "shows missing cells by their codes."), ("{opt con:cise}", "leaves out rows whose cells "
      "are all empty."),
     ("{opt dotz}", "{cmd:.z} marks totals instead of {cmd:.}.")], "table display",
    examples=[["set obs 4", "generate r = mod(_n, 2)", "generate c = _n > 2", "generate v = _n * 10",
               "tabdisp r c, cellvar(v)"]])
cmd("correlate", "correlations",
    "{cmd:correlate} [" + V + "] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Shows the correlation (or covariance) matrix of the variables over the observations without missing "
    "values, or of the coefficients of the last estimation, and stores it in {cmd:r(C)} with {cmd:r(N)} and "
    "{cmd:r(rho)}.",
    [("{opt cov:ariance}", "shows covariances instead of correlations."),
     ("{opt _c:oef}", "the correlations of the coefficients of the last estimation."),
     ("{opt w:rap}", "does not split wide matrices into blocks."),
     ("{opt m:eans}", "also shows the means, standard deviations, minima and maxima."),
     ("{opt nof:ormat}", "{opt means}: does not use the variables' display formats.")],
    "correlation covariance pearson", see=["regress"],
    examples=[EST + ["correlate x y", "correlate x y, covariance means", "regress y x", "correlate, _coef"]])
cmd("oneway", "one-way analysis of variance",
    "{cmd:oneway} {it:response} {it:factor} " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Compares the means of the response across the groups of the factor: the analysis-of-variance table with "
    "Bartlett's test for equal variances, and on request pairwise comparisons; results in {cmd:r()}.",
    [("{opt t:abulate}", "also shows the table of means, standard deviations and frequencies."),
     ("{opt noa:nova}", "leaves out the analysis-of-variance table."),
     ("{opt b:onferroni}", "Bonferroni multiple comparisons."), ("{opt sc:heffe}", "Scheff{c e'} multiple "
      "comparisons."),
     ("{opt si:dak}", "Sid{c a'}k multiple comparisons."),
     ("{opt mea:ns} {opt st:andard} {opt f:req} {opt o:bs}", "with {opt tabulate}: which statistics the "
      "table shows."),
     ("{opt m:issing}", "treats missing values of the factor as a group."),
     ("{opt nol:abel}", "shows values rather than value labels."), ("{opt w:rap}", "does not split the table.")],
    "anova means groups comparison bonferroni", see=["anova", "tabulate"],
    examples=[EST + ["oneway y g", "oneway y g, tabulate bonferroni"]])
cmd("regress", "linear regression",
    "{cmd:regress} {it:depvar} [{it:indepvars}] [{cmd:(}{it:instruments}{cmd:)}] " + IFIN + " [{it:weight}] "
    "[{cmd:,} {it:options}]",
    "Fits a linear model by least squares and shows the analysis-of-variance table, the fit statistics and "
    "the coefficient table; with a parenthesised list of instruments, by two-stage least squares. Without "
    "variables it shows the last results again. fweights, aweights, pweights and iweights are allowed; "
    "results are in {cmd:e()}.",
    [("{opt nocons:tant}", "fits no intercept."), ("{opt h:ascons}", "a regressor is a constant; no "
      "intercept is added."),
     ("{opt r:obust}", "robust (sandwich) standard errors."),
     ("{opt cl:uster(varname)}", "standard errors that allow for correlation within the groups of "
      "varname; implies {opt robust}."),
     ("{opt hc2} {opt hc3}", "robust standard errors with the leverage adjustments HC2 or HC3; not with instruments or {opt cluster()}."),
     ("{opt score(newvar)}", "creates newvar holding the scores (with {opt robust})."),
     ("{opt l:evel(#)}", "the confidence level of the intervals (see {help set})."),
     ("{opt b:eta}", "shows standardised coefficients instead of confidence intervals."),
     ("{opt ef:orm(string)}", "shows exponentiated coefficients headed by string."),
     ("{opt noh:eader}", "leaves out the header above the table."), ("{opt plus}", "ends the table so that "
      "rows can be added."),
     ("{opt m:eans}", "shows the means, standard deviations and ranges first."),
     ("{opt nof:ormat}", "{opt means}: does not use the variables' display formats."),
     ("{opt dof(#)}", "the residual degrees of freedom."), ("{opt mse1}", "forces the mean squared error to 1."),
     ("{opt tsscons}", "the total sum of squares about the mean even without a constant."),
     ("{opt dep:name(name)}", "the name posted as the dependent variable."),
     ("{opt nocheckorder}", "with instruments: does not check the order condition."),
     ("{opt rssmat} {opt bmat}", "computes the sums of squares, or the coefficients, from the cross-product "
      "matrices."), ("{opt nos:cale}", "old-style weights are frequency weights.")],
    "reg~ression linear least-squares ols iv two-stage model fit", see=["predict", "test", "_regress"],
    examples=[EST + ["regress y x", "regress y x g, robust", "regress y x, cluster(g) level(90)"],
              EST + ["generate z = x + rnormal()", "regress y x (z)"]])
cmd("anova", "analysis of variance",
    "{cmd:anova} {it:depvar} {it:termlist} [{cmd:/}] [{it:termlist} [{cmd:/}] ...] " + IFIN + " [{it:weight}] "
    "[{cmd:,} {it:options}]",
    "Fits an analysis-of-variance or covariance model of categorical terms, their interactions "
    "({cmd:a*b}), nested terms ({cmd:a|b}) and continuous covariates, and shows the table of sums of squares "
    "with the F test of each term; a term followed by {cmd:/} is the error term of the terms before it. "
    "Without a dependent variable it shows the last results again.",
    [("{opt cont:inuous(varlist)}", "variables that are continuous, not categorical."),
     ("{opt ca:tegory(varlist)} {opt cl:ass(varlist)}", "variables that are categorical (the default)."),
     ("{opt rep:eated(varlist)}", "up to four repeated-measures variables, with the corrected F tests."),
     ("{opt bse(term)}", "with {opt repeated()}: the between-subjects error term."),
     ("{opt bseunit(varname)}", "with {opt repeated()}: the variable that identifies the subjects."),
     ("{opt group:ing(varname)}", "with {opt repeated()}: the variable that groups the covariance matrices."),
     ("{opt p:artial}", "partial (marginal) sums of squares, the default."),
     ("{opt se:quential}", "sequential sums of squares."),
     ("{opt nocons:tant}", "fits no constant."), ("{opt nodev}", "does not centre the dependent variable."),
     ("{opt r:egress}", "shows the regression table."), ("{opt noan:ova}", "leaves out the anova table."),
     ("{opt d:etail}", "shows the levels of the categorical variables."),
     ("{opt noo:utput}", "shows nothing."), ("{opt l:evel(#)}", "the confidence level of the regression table."),
     ("{opt nosc:ale}", "old-style weights are frequency weights.")],
    "anova variance factorial covariance ancova", see=["oneway", "test", "predict"],
    examples=[EST + ["anova y g", "anova y g x, continuous(x)", "test g"]])
cmd("predict", "predictions after estimation",
    "{cmd:predict} [{it:type}] {it:newvar} " + IFIN + " [{cmd:,} {it:statistic} {it:options}]",
    "Creates a variable of predictions, residuals or diagnostics from the last estimation. Which statistics "
    "apply depends on the estimator: after {cmd:regress} and {cmd:anova} all but the probability; after "
    "{cmd:probit} and {cmd:logit} the probability (the default), {opt xb} and {opt stdp}; after multi-equation "
    "fits {opt xb}, {opt stdp} and {opt stddp} of an equation.",
    [("{opt xb}", "the linear prediction (the default after least squares)."),
     ("{opt i:ndex}", "the same as {opt xb}."), ("{opt r:esiduals}", "the residuals."),
     ("{opt stdp}", "the standard error of the prediction."), ("{opt stdf}", "the standard error of the "
      "forecast."),
     ("{opt stdr}", "the standard error of the residual."), ("{opt h:at}", "the leverage."),
     ("{opt rsta:ndard}", "standardized residuals."), ("{opt rstu:dent}", "studentized residuals."),
     ("{opt c:ooksd}", "Cook's distance."),
     ("{opt stddp}", "the standard error of the difference of two equations, named in {opt equation()}."),
     ("{opt o:utcome(eq[,eq])} {opt e:quation(eq[,eq])}", "the equation, by name, {cmd:#}{it:#} or outcome "
      "value."),
     ("{opt a:sif}", "after probit and logit: predicts for every observation, ignoring the rules that "
      "dropped perfect predictors."),
     ("{opt ru:les}", "after probit and logit: uses those rules to predict 0 or 1 where they apply."),
     ("{opt nooff:set}", "leaves out the offset of the fit."),
     ("{opt con:stant(varname)}", "the variable whose values replace the constant 1."),
     ("{opt nolab:el}", "gives the new variable no variable label.")],
    "fitted residuals prediction diagnostics leverage", see=["regress", "_predict"],
    examples=[EST + ["regress y x", "predict yhat", "predict r, residuals", "predict h, hat",
                     "predict se, stdf"], EST + ["logit b x", "predict p"]])
cmd("regriv_p", "predictions after instrumental-variables regression",
    "{cmd:predict} [{it:type}] {it:newvar} " + IFIN + " [{cmd:,} {opt xb} {opt r:esiduals} {opt stdp}]",
    "The program {cmd:predict} runs after {cmd:regress} with a list of instruments: the linear prediction, "
    "the residuals or the standard error of the prediction of the two-stage fit, from the regressors "
    "themselves.",
    [("{opt xb}", "the linear prediction (the default)."), ("{opt r:esiduals}", "the residuals."),
     ("{opt stdp}", "the standard error of the prediction.")],
    keys="instrumental-variables predict", internal=True, see=["predict"],
    examples=[EST + ["generate z = x + rnormal()", "regress y x (z)", "regriv_p p1", "predict p2, residuals"]])
cmd("test", "tests of coefficients",
    ["{cmd:test} {it:exp} {cmd:=} {it:exp} [{cmd:,} {it:options}]",
     "{cmd:test} [{cmd:[}{it:eq}{cmd:]}]{it:coeflist} [{cmd:,} {it:options}]",
     "{cmd:test} {cmd:[}{it:eq}{cmd:]} [{cmd::} {it:coeflist}] [{cmd:,} {it:options}]",
     "{cmd:test} {cmd:[}{it:eq1}{cmd:=}{it:eq2}{cmd:]} [{cmd::} {it:coeflist}] [{cmd:,} {it:options}]",
     "{cmd:test} [{cmd:,} {it:options}]", "{cmd:test} {it:term} [{it:term} ...] [{cmd:/} {it:term}] (after "
     "{cmd:anova})"],
    "Wald tests of linear hypotheses about the coefficients of the last estimation: an equation of "
    "coefficients ({cmd:_b[x]} or {cmd:[eq]x}), coefficients that are zero, all the coefficients of an "
    "equation, or those of two equations being equal; reported as F when the estimation has residual "
    "degrees of freedom, else as chi-squared. After {cmd:anova} a list of terms tests those terms. Without a "
    "hypothesis the accumulated ones are tested again.",
    [("{opt a:ccumulate}", "tests the hypothesis jointly with the previous ones."),
     ("{opt not:est}", "shows the hypotheses without testing them."),
     ("{opt com:mon}", "with two equations: tests only the coefficients they have in common."),
     ("{opt cons:tant}", "with whole equations: includes the constant."),
     ("{opt min:imum}", "tests only the hypotheses that are not contradictory."),
     ("{opt matvlc(name)}", "saves the variance matrix of the constraints as {it:name}.")],
    "hypothesis wald f-test chi2", see=["regress", "_test"],
    examples=[EST + ["regress y x g", "test x", "test x = 2", "test g, accumulate"]])
cmd("_estimates", "hold and restore estimation results",
    ["{cmd:_estimates hold} {it:name} [{cmd:,} {opt copy} {opt r:estore} {opt nullok} {opt e:stimates} "
     "{opt estsystem} {opt varname(newvar)}]",
     "{cmd:_estimates unhold} {it:name} [{cmd:,} {opt not}]", "{cmd:_estimates dir} [{cmd:,} {opt e:stimates}]",
     "{cmd:_estimates drop} {it:names}|{cmd:_all} [{cmd:,} {opt e:stimates}]", "{cmd:_estimates clear}",
     "{cmd:version 7: estimates} {it:subcommand} ..."],
    "Sets the current estimation results aside under a name, so that a program can run other estimations "
    "and bring them back; lists and drops held results. Under version control before 8 the same words, and "
    "those of {cmd:ereturn}, belong to {cmd:estimates}.",
    [("{opt copy}", "holds a copy and leaves the results in force."),
     ("{opt r:estore}", "brings the results back when the program ends."),
     ("{opt nullok}", "holds even when there are no results."),
     ("{opt e:stimates}", "the set belongs to the user's estimates store."),
     ("{opt estsystem}", "uses the slot reserved for the estimates store."),
     ("{opt varname(newvar)}", "the variable that keeps the estimation sample."),
     ("{opt not}", "{cmd:unhold}: drops the held set instead of restoring it.")],
    keys="estimation results hold restore", internal=True, see=["ereturn"],
    examples=[EST + ["regress y x", "_estimates hold first", "regress y g", "_estimates unhold first",
                     "ereturn list"]])
cmd("ereturn", "estimation results",
    ["{cmd:ereturn list} [{it:names}|{cmd:_all}]", "{cmd:ereturn display} [{cmd:,} {opt ef:orm(string)} "
     "{opt f:irst} {opt pl:us} {opt neq(#)} {opt l:evel(#)}]",
     "{cmd:ereturn clear}",
     "{cmd:ereturn post} [{it:b} [{it:V} [{it:C}]]] [{cmd:,} {opt dep:name(string)} {opt o:bs(#)} {opt d:of(#)} "
     "{opt e:sample(varname)} {opt prop:erties(string)} {opt noclear} {opt fatal}]",
     "{cmd:ereturn repost} [{cmd:b =} {it:b}] [{cmd:V =} {it:V}] [{cmd:,} {opt e:sample(varname)} {opt ren:ame} "
     "{opt prop:erties(string)} {opt fatal}]",
     "{cmd:ereturn scalar} {it:name} {cmd:=} {it:exp}", "{cmd:ereturn local} {it:name} {it:text}",
     "{cmd:ereturn matrix} {it:name} [{cmd:=}] {it:matname} [{cmd:,} {opt copy}]"],
    "Lists the e() results of the last estimation, clears them, shows the coefficient table of results a "
    "program posted ({cmd:ereturn display}), or, from a program defined with {opt eclass}, posts the coefficient vector {it:b}, variance {it:V} and constraints "
    "{it:C} and sets other e() results.",
    [("{opt dep:name(string)}", "{cmd:post}: the name of the dependent variable."),
     ("{opt o:bs(#)}", "{cmd:post}: the number of observations."), ("{opt d:of(#)}", "{cmd:post}: the residual "
      "degrees of freedom."),
     ("{opt e:sample(varname)}", "{cmd:post}, {cmd:repost}: the variable (0/1) that marks the estimation "
      "sample; it is taken over."),
     ("{opt prop:erties(string)}", "{cmd:post}, {cmd:repost}: the words of e(properties)."),
     ("{opt noclear}", "{cmd:post}: keeps the other e() results."),
     ("{opt fatal}", "{cmd:post}, {cmd:repost}: fails when the matrices do not fit together rather than "
      "fixing them."),
     ("{opt ren:ame}", "{cmd:repost}: takes the names of the new {it:b}."),
     ("{opt copy}", "{cmd:matrix}: copies the matrix rather than moving it."),
     ("{opt ef:orm(string)} {opt f:irst} {opt pl:us} {opt neq(#)} {opt l:evel(#)}", "{cmd:display}: as "
      "{cmd:matrix mlout}.")], "results e() estimation post", see=["return", "matrix"],
    examples=[EST + ["regress y x", "ereturn list"],
              ["program define myest, eclass", "matrix b = (1, 2)", "matrix V = (1, 0 \\ 0, 1)",
               "matrix colnames b = x _cons", "matrix colnames V = x _cons", "matrix rownames V = x _cons",
               "ereturn post b V", "ereturn local cmd \"myest\"", "end", "myest", "ereturn display",
               "program drop myest"]])
cmd("return", "stored results of programs",
    ["{cmd:return list} [{it:names}|{cmd:_all}]", "{cmd:return scalar} {it:name} {cmd:=} {it:exp}",
     "{cmd:return local} {it:name} {it:text}", "{cmd:return matrix} {it:name} [{cmd:=}] {it:matname} "
     "[{cmd:,} {opt copy}]", "{cmd:return clear}", "{cmd:return add}"],
    "Lists the r() results, or sets them from a program defined with {opt rclass}; they take effect when "
    "the program ends. {cmd:return add} keeps the r() results already there.",
    [("{opt copy}", "{cmd:matrix}: copies the matrix rather than moving it.")],
    keys="results r() stored", see=["ereturn", "sreturn", "program", "_return"],
    examples=[["program define half, rclass", "return scalar h = `1' / 2", "end", "half 7", "return list",
               "program drop half"]])
cmd("sreturn", "results of parsing programs",
    ["{cmd:sreturn list}", "{cmd:sreturn local} {it:name} {it:text}", "{cmd:sreturn clear}"],
    "Lists the s() results, or sets them from a program defined with {opt sclass}; they stay until cleared.",
    keys="results s()", see=["return"],
    examples=[["program define sp, sclass", "sreturn local word \"`1'\"", "end", "sp hello", "sreturn list",
               "sreturn clear", "program drop sp"]])
cmd("creturn", "system values",
    "{cmd:creturn list}",
    "Lists the c() values: the system's constants, limits, directories, dates and settings, grouped under "
    "headings; {cmd:c(}{it:name}{cmd:)} reads one in an expression or a macro.",
    keys="settings system values c() constants", see=["query"],
    examples=[["creturn list", "display c(current_date)"]])
cmd("scalar", "scalars",
    ["{cmd:scalar} [{cmd:define}] {it:name} {cmd:=} {it:exp}", "{cmd:scalar} {cmd:dir}|{cmd:list} [{it:names}|"
     "{cmd:_all}]", "{cmd:scalar drop} {it:names}|{cmd:_all}"],
    "Defines, lists and drops named scalars, which hold a number or a text and are read by name in "
    "expressions; a scalar replaces a matrix of the same name.", keys="scalar constant number",
    examples=[["scalar a = 2 * 3", "scalar s = \"text\"", "scalar list", "display a + 1", "scalar drop _all"]])
cmd("matrix", "matrices",
    ["{cmd:matrix} [{cmd:define}] {it:name} {cmd:=} {it:matrix_exp}",
     "{cmd:matrix} {it:name}{cmd:[}{it:i}{cmd:,}{it:j}{cmd:]} {cmd:=} {it:exp}",
     "{cmd:matrix input} {it:name} {cmd:= (}{it:#}[{cmd:,}]{it:#} ...{cmd:\\} {it:#} ...{cmd:)}",
     "{cmd:matrix list} {it:name} [{cmd:,} {opt t:itle(text)} {opt f:ormat(%fmt)} {opt noh:eader} "
     "{opt non:ames} {opt nob:lank} {opt noha:lf} {opt nodotz}]",
     "{cmd:matrix dir}", "{cmd:matrix drop} {it:names}|{cmd:_all}",
     "{cmd:matrix rename} {it:old} {it:new} [{cmd:,} {opt replace}]",
     "{cmd:matrix rownames}|{cmd:colnames}|{cmd:roweq}|{cmd:coleq} {it:name} {cmd:=} {it:names}",
     "{cmd:matrix cat} {it:name} {cmd:=} {it:A} [{cmd:,}|{cmd:\\}] {it:B}['] ...",
     "{cmd:matrix accum} {it:name} {cmd:=} [" + V + "] " + IFIN + " [{it:weight}] [{cmd:,} {opt noc:onstant} "
     "{opt d:eviations} {opt m:eans(name)}]",
     "{cmd:matrix glsaccum} {it:name} {cmd:=} [" + V + "] " + IFIN + " [{it:weight}]{cmd:,} {opt gr:oup(var)} "
     "{opt gl:smat(name)} {opt r:ow(var)} [{opt noc:onstant}]",
     "{cmd:matrix opaccum} {it:name} {cmd:=} [" + V + "] " + IFIN + "{cmd:,} {opt gr:oup(var)} {opt op:var(var)} "
     "[{opt noc:onstant}]",
     "{cmd:matrix vecaccum} {it:name} {cmd:=} " + V + " " + IFIN + " [{it:weight}] [{cmd:,} {opt noc:onstant}]",
     "{cmd:matrix score} [{it:type}] {it:newvar} {cmd:=} {it:b} " + IFIN + " [{cmd:,} {opt e:quation(eq)} "
     "{opt m:issval(#)} {opt replace} {opt forcezero}]",
     "{cmd:matrix svd} {it:U} {it:w} {it:V} {cmd:=} {it:A}", "{cmd:matrix symeigen} {it:X} {it:v} {cmd:=} {it:A}",
     "{cmd:matrix eigenvalues} {it:re} {it:im} {cmd:=} {it:A}",
     "{cmd:matrix dissimilarity} {it:name} {cmd:=} [" + V + "] " + IFIN + " [{cmd:,} {it:options}]",
     "{cmd:matrix mlout} [{cmd:,} {opt ef:orm(text)} {opt f:irst} {opt pl:us} {opt neq(#)} {opt l:evel(#)}]",
     "{cmd:matrix post}|{cmd:repost} ... (see {help ereturn})",
     "{cmd:matrix makeCns} [{it:constraints}]", "{cmd:matrix dispCns} [{cmd:,} {opt r}]"],
    "Creates, lists, combines and decomposes matrices with row and column names. A matrix expression "
    "joins matrices with {cmd:,} (side by side) and {cmd:\\} (one below the other), multiplies ({cmd:*}), "
    "adds, transposes ({cmd:'}), takes Kronecker products ({cmd:#}) and subscripts "
    "{it:A}{cmd:[}{it:rows}{cmd:,}{it:cols}{cmd:]} (numbers, ranges {it:a}{cmd:..}{it:b} or names), with the "
    "matrix functions of {help functions}. {cmd:accum} forms X'X of variables (with the constant last), "
    "{cmd:glsaccum} and {cmd:opaccum} sums of X_g' W X_g over groups, {cmd:vecaccum} the row y'X; "
    "{cmd:score} makes a variable of the linear prediction b*x; {cmd:svd}, {cmd:symeigen} and "
    "{cmd:eigenvalues} decompose; {cmd:dissimilarity} makes the matrix of distances between observations "
    "(or variables) by one of the measures {cmd:L2} (the default), {cmd:L1}, {cmd:L2squared}, "
    "{cmd:Linfinity}, {cmd:L(}{it:#}{cmd:)}, {cmd:Lpower(}{it:#}{cmd:)}, {cmd:Canberra}, {cmd:correlation}, "
    "{cmd:angle}, {cmd:matching}, {cmd:Jaccard}, {cmd:Russell}, {cmd:Hamann}, {cmd:Dice}, {cmd:antiDice}, "
    "{cmd:Rogers}, {cmd:Sneath}, {cmd:Ochiai}, {cmd:Yule}, {cmd:Anderberg}, {cmd:Kulczynski}, {cmd:Gower2}, "
    "{cmd:Pearson} and {cmd:Gower}. {cmd:mlout} shows the coefficient table of results a program posted; "
    "{cmd:makeCns} and {cmd:dispCns} build and show the constraints of the last estimation.",
    [("{opt t:itle(text)}", "{cmd:list}: a title after the dimensions."),
     ("{opt f:ormat(%fmt)}", "{cmd:list}: the format of the elements (%10.0g)."),
     ("{opt noh:eader} {opt non:ames} {opt nob:lank}", "{cmd:list}: leaves out the header line, the row "
      "and column names, or the empty line before."),
     ("{opt noha:lf}", "{cmd:list}: shows all of a symmetric matrix, not the lower half."),
     ("{opt nodotz}", "{cmd:list}: shows {cmd:.z} as blanks."),
     ("{opt replace}", "{cmd:rename}: replaces an existing matrix; {cmd:score}: replaces an existing "
      "variable."),
     ("{opt noc:onstant}", "{cmd:accum} and its kin: leaves out the constant."),
     ("{opt d:eviations}", "{cmd:accum}: sums about the means."), ("{opt m:eans(name)}", "{cmd:accum}: "
      "saves the means as a row vector."),
     ("{opt gr:oup(var)} {opt gl:smat(name)} {opt r:ow(var)} {opt op:var(var)}", "{cmd:glsaccum}, "
      "{cmd:opaccum}: the group variable, the weighting matrix (or a string variable naming one), the row "
      "of it for each observation, and the variable of the outer products."),
     ("{opt e:quation(eq)}", "{cmd:score}: the equation of b to use ({cmd:#1})."),
     ("{opt m:issval(#)}", "{cmd:score}: the value used for missing values."),
     ("{opt forcezero}", "{cmd:score}: names of b that are no variable count as 0."),
     ("{opt var:iables} {opt obs:ervations}", "{cmd:dissimilarity}: between variables, or between "
      "observations (the default)."),
     ("{opt name:s(varname)}", "{cmd:dissimilarity}: the string variable that names the observations."),
     ("{opt allb:inary} {opt prop:ortions}", "{cmd:dissimilarity}: every value must be 0 or 1, or lie in "
      "[0, 1] and the binary measures take proportions."),
     ("{opt dissim(method)} {opt s2d(method)}", "{cmd:dissimilarity}: turns similarities into dissimilarities, "
      "{cmd:standard} sqrt(2(1-s)) or {cmd:oneminus} 1-s."),
     ("{opt ef:orm(text)} {opt f:irst} {opt pl:us} {opt neq(#)} {opt l:evel(#)}", "{cmd:mlout}: "
      "exponentiated coefficients titled {it:text}, the first equation only, an open end, at most # "
      "equations, the confidence level."),
     ("{opt r}", "{cmd:dispCns}: stores the constraints in {cmd:r()} rather than showing them.")],
    "matrix algebra linear eigen svd accum inverse", see=["functions", "scalar", "ereturn"],
    examples=[["matrix A = (1, 2 \\ 3, 4)", "matrix B = A' * A", "matrix list B", "matrix C = inv(A)",
               "matrix symeigen X v = B", "matrix list v, format(%8.3f)"],
              EST + ["matrix accum XX = y x", "matrix list XX", "matrix dissimilarity D = x y in 1/4"]])
cmd("fft", "discrete Fourier transform of a time series",
    "{cmd:fft} {it:varname} [{it:varname}] " + IFIN + "{cmd:,} {opt gen:erate(newre newim)} [{opt idft} {opt n(#)}]",
    "Computes the discrete Fourier transform of a real series, or of a complex series given as its real and "
    "imaginary parts, held in one contiguous run of observations of data declared a time series with "
    "{cmd:tsset}: coefficient m is the sum over n of z_n(cos(2 pi m n/N) - i sin(2 pi m n/N)), unscaled, "
    "stored in observation m + 1 of the run in two new double variables. It cannot be combined with {cmd:by}.",
    [("{opt gen:erate(newre newim)}", "names the new variables of the real and imaginary parts; required."),
     ("{opt idft}", "computes the inverse transform (exponent sign +, no division by N)."),
     ("{opt n(#)}", "computes the first # coefficients only; the other observations of the run are missing.")],
    "fourier frequency spectrum time-series", see=["tsset"],
    examples=[["set obs 8", "generate t = _n", "tsset t", "generate x = sin(_n)", "fft x, generate(re im)",
               "fft re im, generate(x2 y2) idft", "list x re im x2 in 1/4"]])
cmd("mat_put_rr", "put a matrix into the test's restrictions", "{cmd:mat_put_rr} {it:matname}",
    "Copies the matrix into the restriction matrix that {cmd:test} accumulates (its rows R|r), so that "
    "{cmd:test} tests them.", internal=True, see=["test"],
    examples=[EST + ["regress y x g", "matrix R = (1, 0, 0, 2)", "mat_put_rr R", "test"]])
cmd("haver", "read a time-series database", "{cmd:haver} ...",
    "Not available: answers that it is not supported on this platform (return code 198).",
    examples=[["capture haver", "display _rc"]])
cmd("_pctile", "percentiles", "{cmd:_pctile} {it:varname} " + IFIN + " [{it:weight}] [{cmd:,} "
    "{opt p:ercentiles(numlist)} {opt n:quantiles(#)} {opt alt:def}]",
    "Computes percentiles of a variable and stores them in {cmd:r(r1)}, {cmd:r(r2)}, .... aweights, "
    "fweights and pweights are allowed.",
    [("{opt p:ercentiles(numlist)}", "up to 1000 percentiles strictly between 0 and 100, in ascending order."),
     ("{opt n:quantiles(#)}", "the quantiles that cut the data into # groups, 2 to 1001 (2)."),
     ("{opt alt:def}", "the interpolating definition of the percentiles (without weights).")],
    "percentiles quantiles median", internal=True,
    examples=[EST + ["_pctile y, percentiles(10 50 90)", "return list"]])
cmd("_ktau", "pieces of Kendall's tau", "{cmd:_ktau} {it:x} {it:y} {it:tx} {it:ty} " + IFIN + " [{cmd:,} "
    "{opt N(#)}]",
    "Computes the pieces of Kendall's rank correlation of x and y for a program that prepares them: the "
    "Kendall score (concordant minus discordant pairs) and the tie corrections, in {cmd:r()}. tx and ty hold, "
    "for each observation, the number of observations tied with it on x and on y (itself included).",
    [("{opt N(#)}", "the last observation used.")], "kendall rank correlation tau", internal=True,
    examples=[["set obs 6", "generate x = _n", "generate y = mod(_n, 4)", "by x, sort: generate tx = _N",
               "by y, sort: generate ty = _N", "sort x", "_ktau x y tx ty", "return list"]])
cmd("_rmcoll", "remove collinear variables", "{cmd:_rmcoll} " + V + " " + IFIN + " [{it:weight}] [{cmd:,} "
    "{opt nocon:stant} {opt col:linear}]",
    "Finds the variables of a list that are collinear with the others, notes those it drops, and returns the "
    "rest in {cmd:r(varlist)} and the global macro {cmd:S_1}.",
    [("{opt nocon:stant}", "the model has no constant."),
     ("{opt col:linear}", "keeps collinear variables.")], "collinear", internal=True,
    examples=[EST + ["generate x2 = 2 * x", "_rmcoll x x2 g", "display r(varlist)"]])
cmd("_natscale", "nice axis values", "{cmd:_natscale} {it:#min} {it:#max} {it:#n}",
    "Returns a nice axis scale for the range: the first and last tick and the step in {cmd:r(min)}, "
    "{cmd:r(max)}, {cmd:r(delta)} and {cmd:r(n)}.", internal=True, keys="axis scale ticks",
    examples=[["_natscale 3 97 5", "return list"]])
cmd("_tsnatscale", "nice time axis values", "{cmd:_tsnatscale} {it:#min} {it:#max} {it:#n}{cmd:,} "
    "{opt d:aily}|{opt w:eekly}|{opt m:onthly}|{opt q:uarterly}|{opt h:alfyearly}|{opt y:early}",
    "Returns a nice axis scale for dates in a time unit, whose ticks fall on period boundaries: "
    "{cmd:r(n)}, {cmd:r(min)}, {cmd:r(max)}, and {cmd:r(delta)} or the list of ticks {cmd:r(list)}.",
    [("{opt d:aily} {opt w:eekly} {opt m:onthly} {opt q:uarterly} {opt h:alfyearly} {opt y:early}",
      "the time unit of the values; exactly one is required.")],
    internal=True, keys="axis scale time dates",
    examples=[["_tsnatscale 0 365 6, daily", "return list"]])
cmd("_repart", "re-partition the data area",
    ["{cmd:_repart width} [{cmd:+}|{cmd:-}]{it:#}", "{cmd:_repart obs} [{cmd:+}|{cmd:-}]{it:#}"],
    "Changes how the data area is split between the width of an observation and the number of observations: "
    "to the width or number given, or by it when it is signed.", internal=True, keys="memory data-area",
    examples=[["set obs 5", "generate x = _n", "_repart obs +100", "memory"]])
cmd("probit", "probit regression",
    "{cmd:probit} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits a probit model of a binary outcome (0 against any other value) by maximum likelihood. Regressors "
    "that predict the outcome perfectly are dropped with a note, with their observations. Without variables "
    "it shows the last results again.",
    [("{opt nocon:stant}", "fits no intercept."), ("{opt r:obust}", "robust standard errors."),
     ("{opt cl:uster(varname)}", "standard errors that allow for correlation within groups; implies "
      "{opt robust}."),
     ("{opt sc:ore(newvar)}", "creates a variable of the scores."),
     ("{opt off:set(varname)}", "a variable with coefficient 1 in the model."),
     ("{opt asis}", "keeps perfect predictors."), ("{opt l:evel(#)}", "the confidence level."),
     ("{opt ta:bulate}", "also shows the outcome against the predicted probability."),
     ("{opt nocoef}", "does not show the coefficient table."),
     ("{opt grouped}", "titles the results as grouped data."),
     ("{opt iter:ate(#)}", "the most iterations."), ("{opt tol:erance(#)}", "the tolerance of the coefficients."),
     ("{opt ltol:erance(#)}", "the tolerance of the log likelihood."),
     ("{opt nrtol:erance(#)}", "the tolerance of the scaled gradient; {opt nonrtol:erance} drops that test."),
     ("{opt tr:ace}", "shows the coefficients at each iteration."), ("{opt nolo:g}", "no iteration log."),
     ("{opt crittype(text)}", "the name of the criterion in the log.")],
    "binary outcome maximum-likelihood probit", see=["logit", "predict", "_probit"],
    examples=[EST + ["probit b x", "probit b x g, robust nolog"]])
cmd("logit", "logistic regression",
    "{cmd:logit} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits a logistic model of a binary outcome (0 against any other value) by maximum likelihood, with the "
    "options of {help probit}, and on request shows odds ratios.",
    [("{opt or}", "shows odds ratios (exponentiated coefficients)."),
     ("{opt nocon:stant}", "fits no intercept."), ("{opt r:obust}", "robust standard errors."),
     ("{opt cl:uster(varname)}", "clustered standard errors."), ("{opt sc:ore(newvar)}", "the scores."),
     ("{opt off:set(varname)}", "an offset."), ("{opt asis}", "keeps perfect predictors."),
     ("{opt l:evel(#)}", "the confidence level."), ("{opt ta:bulate}", "the outcome against the prediction."),
     ("{opt nocoef}", "no coefficient table."), ("{opt grouped}", "titles the results as grouped data."),
     ("{opt alttitle}", "accepted; the title stays."),
     ("{opt iter:ate(#)} {opt tol:erance(#)} {opt ltol:erance(#)} {opt nrtol:erance(#)} {opt nonrtol:erance} "
      "{opt tr:ace} {opt nolo:g} {opt crittype(text)}", "control the maximisation, as for {help probit}.")],
    "logistic binary outcome maximum-likelihood odds-ratio", see=["probit", "predict", "_logit"],
    examples=[EST + ["logit b x", "logit b x, or", "predict p"]])
cmd("oprobit", "ordered probit regression",
    "{cmd:oprobit} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits an ordered probit model of an outcome whose values are ordered categories, with its cut points.",
    [("{opt r:obust}", "robust standard errors."), ("{opt cl:uster(varname)}", "clustered standard errors."),
     ("{opt sc:ore(names)}", "one score variable a category: the names, or a stub followed by {cmd:*}."),
     ("{opt l:evel(#)}", "the confidence level."), ("{opt t:able}", "also shows the observed proportions of the "
      "categories."), ("{opt nocoef}", "shows nothing."),
     ("{opt iter:ate(#)} {opt tol:erance(#)} {opt ltol:erance(#)} {opt nrtol:erance(#)} {opt nonrtol:erance} "
      "{opt tr:ace} {opt nolo:g} {opt off:set(varname)} {opt crittype(text)}", "as for {help probit}.")],
    "ordered categories ordinal", see=["ologit", "_oprobit"],
    examples=[EST + ["oprobit g x", "oprobit g x, table"]])
cmd("ologit", "ordered logistic regression",
    "{cmd:ologit} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits an ordered logistic model of an outcome whose values are ordered categories, with its cut points.",
    [("{opt or}", "shows odds ratios."), ("{opt r:obust}", "robust standard errors."),
     ("{opt cl:uster(varname)}", "clustered standard errors."), ("{opt sc:ore(names)}", "the score variables."),
     ("{opt l:evel(#)}", "the confidence level."), ("{opt t:able}", "the observed proportions."),
     ("{opt nocoef}", "shows nothing."),
     ("{opt iter:ate(#)} {opt tol:erance(#)} {opt ltol:erance(#)} {opt nrtol:erance(#)} {opt nonrtol:erance} "
      "{opt tr:ace} {opt nolo:g} {opt off:set(varname)} {opt crittype(text)}", "as for {help probit}.")],
    "ordered categories ordinal logistic", see=["oprobit", "_ologit"],
    examples=[EST + ["ologit g x", "ologit g x, or"]])
cmd("tobit", "censored regression",
    "{cmd:tobit} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}]{cmd:,} {opt ll}[{cmd:(}{it:#}{cmd:)}] "
    "{opt ul}[{cmd:(}{it:#}{cmd:)}] [{it:options}]",
    "Fits a linear model of an outcome censored from below, above or both at fixed limits, by maximum "
    "likelihood; the scale is shown as the ancillary parameter {cmd:_se}, with a summary of the censoring.",
    [("{opt ll}[{cmd:(}{it:#}{cmd:)}]", "the lower censoring limit; without a value, the smallest outcome."),
     ("{opt ul}[{cmd:(}{it:#}{cmd:)}]", "the upper censoring limit; without a value, the largest outcome."),
     ("{opt nocon:stant}", "fits no intercept."), ("{opt l:evel(#)}", "the confidence level."),
     ("{opt nocoef}", "shows nothing."),
     ("{opt iter:ate(#)} {opt tol:erance(#)} {opt ltol:erance(#)} {opt nrtol:erance(#)} {opt nonrtol:erance} "
      "{opt tr:ace} {opt log} {opt off:set(varname)} {opt crittype(text)}", "as for {help probit}; the "
      "iteration log is off unless {opt log} is given.")],
    "censored limits tobit", see=["cnreg", "_tobit"],
    examples=[EST + ["generate yc = max(y, 1)", "tobit yc x, ll(1)"]])
cmd("cnreg", "censored-normal regression",
    "{cmd:cnreg} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}]{cmd:,} {opt cen:sored(varname)} "
    "[{it:options}]",
    "Fits a linear model whose observations are each censored as a variable tells: -1 from below and 1 from "
    "above at the observed value, 0 not censored.",
    [("{opt cen:sored(varname)}", "the variable that tells the censoring; required."),
     ("{opt nocon:stant}", "fits no intercept."), ("{opt l:evel(#)}", "the confidence level."),
     ("{opt nocoef}", "shows nothing."),
     ("{opt iter:ate(#)} {opt tol:erance(#)} {opt ltol:erance(#)} {opt nrtol:erance(#)} {opt nonrtol:erance} "
      "{opt tr:ace} {opt log} {opt off:set(varname)} {opt crittype(text)}", "as for {help tobit}.")],
    "censored", see=["tobit", "_cnreg"],
    examples=[EST + ["generate c = -1 * (y < 1)", "generate yc = max(y, 1)", "cnreg yc x, censored(c)"]])
ML = ["set obs 5", "generate byte touse = 1", "generate x = _n", "generate id = ceil(_n / 2)", "global ML_n 1",
      "global ML_samp touse", "global ML_x1 x", "global ML_fp1 1", "global ML_lp1 2", "matrix b = (2, 1)",
      "matrix colnames b = x _cons"]
cmd("mleval", "maximum-likelihood evaluator utilities",
    ["{cmd:mleval} {it:newvar} {cmd:=} {it:vecname} [{cmd:,} {opt eq(#)} {opt sca:lar}]",
     "{cmd:mlsum} {it:scalarname} {cmd:=} {it:exp} [{it:if}] [{cmd:,} {opt nowei:ght}]",
     "{cmd:mlvecsum} {it:scalarname} {it:rowvecname} {cmd:=} {it:exp} [{it:if}] [{cmd:,} {opt eq(#)}]",
     "{cmd:mlmatsum} {it:scalarname} {it:matrixname} {cmd:=} {it:exp} [{it:if}] [{cmd:,} {opt eq(#[,#])}]",
     "{cmd:mlmatbysum} {it:scalarname} {it:matrixname} {it:varname_a} {it:varname_b} [{it:varname_c}] [{it:if}]"
     "{cmd:,} {opt by(varname)} [{opt eq(#[,#])}]"],
    "Helpers of likelihood evaluators, run inside a program that the ML_ macros describe: the linear "
    "prediction of an equation, and sums over the estimation sample of the log likelihood, its gradient and "
    "its Hessian; a sum that cannot be completed sets the scalar to missing.",
    [("{opt eq(#)}", "the equation (1), or the two equations of a Hessian block."),
     ("{opt sca:lar}", "{cmd:mleval}: stores a constant-only equation as a scalar."),
     ("{opt nowei:ght}", "{cmd:mlsum}: does not apply the weights."),
     ("{opt by(varname)}", "{cmd:mlmatbysum}: the panel variable, by which the data are sorted; required.")],
    "likelihood evaluator maximum-likelihood", internal=True, see=["_mlmatbysum"],
    examples=[ML + ["mleval xb = b", "mlsum lnf = -xb^2 / 2", "display lnf", "mlvecsum lnf g = -xb",
                    "mlmatsum lnf H = -1", "matrix list H", "macro drop ML_*"]])
cmd("_probit", "probit (built-in)", "{cmd:_probit} ...",
    "The built-in command of {help probit}, with its syntax and options.", internal=True,
    see=["probit"], examples=[EST + ["_probit b x", "_probit b x, nolog robust"]])
cmd("_logit", "logistic model (built-in)", "{cmd:_logit} ...",
    "The built-in command of {help logit}, with its syntax and options.", internal=True, see=["logit"],
    examples=[EST + ["_logit b x"]])
cmd("_oprobit", "ordered probit (built-in)", "{cmd:_oprobit} ...",
    "The built-in command of {help oprobit}, with its syntax and options.", internal=True, see=["oprobit"],
    examples=[EST + ["_oprobit g x"]])
cmd("_ologit", "ordered logit (built-in)", "{cmd:_ologit} ...",
    "The built-in command of {help ologit}, with its syntax and options.", internal=True, see=["ologit"],
    examples=[EST + ["_ologit g x"]])
cmd("_tobit", "censored regression (built-in)", "{cmd:_tobit} ...",
    "The built-in command of {help tobit}, with its syntax and options.", internal=True, see=["tobit"],
    examples=[EST + ["generate yc = max(y, 1)", "_tobit yc x, ll(1)"]])
cmd("_cnreg", "censored-normal regression (built-in)", "{cmd:_cnreg} ...",
    "The built-in command of {help cnreg}, with its syntax and options.", internal=True, see=["cnreg"],
    examples=[EST + ["generate c = -1 * (y < 1)", "generate yc = max(y, 1)", "_cnreg yc x, censored(c)"]])
cmd("_mlmatbysum", "panel Hessian sums (built-in)",
    "{cmd:_mlmatbysum} {it:scalarname} {it:matrixname} [{it:if}]{cmd:,} {opt by(varname)} {opt a(varname)} "
    "{opt b(varname)} [{opt c(varname)}] [{opt eq(#[,#])}]",
    "The built-in sum behind {cmd:mlmatbysum}: the Hessian block of a panel-structured likelihood, the sum "
    "over the groups of by() of (sum of a)(sum of b x1)(sum of c x2)'.",
    [("{opt by(varname)}", "the panel variable; required."), ("{opt a(varname)} {opt b(varname)} "
      "{opt c(varname)}", "the variables a, b and c; c() only when the equations differ."),
     ("{opt eq(#[,#])}", "the equations of the block.")], internal=True, see=["mleval"],
    examples=[ML + ["generate one = 1", "sort id", "_mlmatbysum lnf H, by(id) a(one) b(one)", "matrix list H",
                    "macro drop ML_*"]])
# ---- programming ----------------------------------------------------------------------------------
cmd("program", "define programs",
    ["{cmd:program} [{cmd:define}] {it:name} [{cmd:,} {opt r:class}|{opt e:class}|{opt s:class}|{opt n:class} "
     "{opt by:able(onecall|recall[, noheader])} {opt sort:preserve} {opt prop:erties(words)}]",
     "{cmd:program} [{cmd:define}] {it:name}{cmd:, plug:in} [{opt using(filename)}]",
     "{cmd:program dir}", "{cmd:program l:ist} [{it:names}|{cmd:_all}]",
     "{cmd:program drop} {it:names}|{cmd:_all}|{cmd:_allado}"],
    "Defines a program, made of the lines that follow up to {cmd:end}, that runs as a command; its "
    "arguments are in the local macros {cmd:0} (the whole line) and {cmd:1}, {cmd:2}, .... Lists, and drops "
    "programs; {cmd:_allado} drops those loaded from ado-files.",
    [("{opt r:class} {opt e:class} {opt s:class}", "the program returns results in {cmd:r()}, {cmd:e()} or "
      "{cmd:s()}."), ("{opt n:class}", "it returns none (the default)."),
     ("{opt return}", "the same as {opt rclass}."),
     ("{opt by:able(onecall|recall[, noheader])}", "the program may be run under {cmd:by}: once for all "
      "groups, or once a group (with or without the group headers)."),
     ("{opt sort:preserve}", "the order of the data is put back when the program ends."),
     ("{opt prop:erties(words)}", "words that describe the program to other programs."),
     ("{opt plug:in}", "the program is a plug-in: a compiled library (see {help plugin})."),
     ("{opt using(filename)}", "with {opt plugin}: the library's file.")],
    "program ado-file define command", see=["syntax", "args", "return"],
    examples=[["program define hello", "display \"hello, `1'\"", "end", "hello world", "program list hello",
               "program drop hello"]])
cmd("syntax", "parse a program's arguments",
    "{cmd:syntax} [{it:varlist_spec}|{it:anything_spec}] [{it:if}] [{it:in}] [{cmd:using} {it:filename}] "
    "[{cmd:=} {it:exp}] [{it:weight_spec}] [{cmd:,} {it:options_spec}]",
    "Parses the command line of a program (local macro {cmd:0}) by the standard syntax and puts its parts in "
    "local macros named {cmd:varlist} (or {cmd:anything}, {cmd:namelist}), {cmd:if}, {cmd:in}, {cmd:using}, "
    "{cmd:exp} and {cmd:weight}, and one local an option; a part in square brackets is optional. The varlist element is "
    "{cmd:varlist}, {cmd:varname}, {cmd:newvarlist} or {cmd:newvarname} with modifiers in parentheses "
    "({cmd:min=}{it:#}, {cmd:max=}{it:#}, {cmd:numeric}, {cmd:string}, {cmd:ts}, {cmd:default=none}, ...); "
    "{cmd:anything}, {cmd:name} and {cmd:namelist} take other words; the weight element lists "
    "{cmd:aweight}, {cmd:fweight}, {cmd:pweight}, {cmd:iweight}. Options are words whose capital letters "
    "give the shortest abbreviation, such as {cmd:Detail}, {cmd:Level(integer 95)}, {cmd:Generate(string)}, "
    "{cmd:BY(varlist)}, and {cmd:*} for any other options.",
    keys="parse arguments program options", see=["program", "args", "gettoken"],
    examples=[["program define showsyn", "syntax varlist(numeric) [if] [, Detail]", "display \"`varlist' `detail'\"",
               "end", "set obs 3", "generate x = _n", "showsyn x, det", "program drop showsyn"]])
cmd("args", "name a program's arguments", "{cmd:args} {it:names}",
    "Puts the first, second, ... argument of the running program into local macros of the given names; a "
    "name whose argument was not given is cleared.", keys="arguments program positional",
    examples=[["program define two", "args a b", "display \"`a' and `b'\"", "end", "two x y", "program drop two"]])
cmd("parse", "parse a program's arguments (old form)",
    ["{cmd:parse} {cmd:\"}{it:text}{cmd:\"} [{cmd:,} {opt p:arse(chars)}]", "{cmd:parse} [{cmd:,} "
     "{opt p:arse(chars)}]"],
    "The older form of {cmd:syntax}: with {opt parse()} splits the text (or the program's arguments) into "
    "the local macros {cmd:1}, {cmd:2}, ... at those characters; without it matches the text against the "
    "clause specifications the program put into the locals {cmd:varlist}, {cmd:if}, {cmd:in}, {cmd:exp}, "
    "{cmd:weight}, {cmd:using} and {cmd:options}.",
    [("{opt p:arse(chars)}", "the characters that separate the parts (the blank when empty).")],
    keys="parse arguments", see=["syntax", "tokenize"],
    examples=[["program define oldp", "parse \"`*'\", parse(\",\")", "display \"`1'|`2'|`3'\"", "end",
               "oldp a,b", "program drop oldp"]])
cmd("gettoken", "take a token from a string",
    "{cmd:gettoken} {it:emname} [{it:emname2}] {cmd::} {it:emname3} [{cmd:,} {opt p:arse(chars)} {opt q:uotes} "
    "{opt qed(lmacname)} {opt m:atch(lmacname)} {opt bind}]",
    "Takes the first token off the text of macro {it:emname3} and puts it in {it:emname}; with "
    "{it:emname2}, the rest goes there and {it:emname3} is left unchanged, else {it:emname3} keeps the rest. "
    "Names are local macros, or global macros written with a leading {cmd:(global)}.",
    [("{opt p:arse(chars)}", "the characters that end a token (the blank by default); each is a token of "
      "its own."),
     ("{opt q:uotes}", "keeps the quotes of a token in quotes."),
     ("{opt qed(lmacname)}", "sets the local macro to 1 when the token was in quotes, else 0."),
     ("{opt m:atch(lmacname)}", "a token in parentheses or brackets is taken whole; the local gets the "
      "opening character."),
     ("{opt bind}", "keeps parenthesised groups inside a token together.")], "parse tokens macro",
    see=["tokenize"],
    examples=[["local text \"first second third\"", "gettoken w rest : text", "display \"`w' / `rest'\""]])
cmd("tokenize", "split text into numbered macros",
    "{cmd:tokenize} [[{cmd:`\"}]{it:text}[{cmd:\"'}]] [{cmd:,} {opt p:arse(chars)}]",
    "Splits the text into the local macros {cmd:1}, {cmd:2}, {cmd:3}, ... of the running program (or the "
    "top level), one word each; text in double quotes is one word.",
    [("{opt p:arse(chars)}", "the characters that separate the words (the blank by default).")],
    keys="parse tokens macro split words", see=["gettoken"],
    examples=[["tokenize \"a b c\"", "display \"`2'\"", "tokenize \"1,2\", parse(\",\")", "display \"`3'\""]])
cmd("macro", "macros",
    ["{cmd:global} {it:name} [{cmd:=}{it:exp} | {cmd::}{it:extended_fcn} | [{cmd:\"}]{it:text}[{cmd:\"}]]",
     "{cmd:local} {it:name} [{cmd:=}{it:exp} | {cmd::}{it:extended_fcn} | [{cmd:\"}]{it:text}[{cmd:\"}]]",
     "{cmd:local} {cmd:++}{it:name}|{cmd:--}{it:name}",
     "{cmd:macro define} {it:name} ...", "{cmd:macro} {cmd:list}|{cmd:dir} [{it:names}|{cmd:_all}]",
     "{cmd:macro drop} {it:names}|{it:pattern}|{cmd:_all}", "{cmd:macro shift} [{it:#}]"],
    "Defines global and local macros, whose references ({cmd:$}{it:name} or {cmd:$}{cmd:{c -(}}"
    "{it:name}{cmd:{c )-}} for globals, {cmd:`}{it:name}{cmd:'} for locals) are replaced by their text "
    "before a line runs. A local belongs to the program or do-file that defines it. {cmd:=}{it:exp} stores "
    "the value of the expression; {cmd::} takes an extended function such as {cmd:word 2 of}, "
    "{cmd:variable label}, {cmd:char}, {cmd:display} or {cmd:list}; a name with nothing after it is removed. "
    "{cmd:macro shift} moves the numbered locals down by one (or #).",
    keys="macro global local extended", see=["tempvar", "c_local"],
    examples=[["global greeting \"hello\"", "local n = 2 + 3", "display \"$greeting `n'\"", "local ++n",
               "local w : word 2 of a b c", "display \"`w'\"", "macro list greeting", "macro drop greeting"]])
cmd("c_local", "set a local macro of the caller", "{cmd:c_local} {it:name} [{cmd:=}{it:exp} | {it:text}]",
    "Sets a local macro of the program or do-file that called the running program (not allowed at the top "
    "level).", keys="macro local caller",
    examples=[["program define setit", "c_local answer 42", "end", "setit", "display \"`answer'\"",
               "program drop setit"]])
cmd("tempvar", "temporary names", ["{cmd:tempvar} {it:names}", "{cmd:tempname} {it:names}",
                                   "{cmd:tempfile} {it:names}"],
    "Gives local macros unique names for variables, scalars and matrices, or files, that are removed when the "
    "program or do-file ends.", keys="temporary variables files names",
    examples=[["program define tmp", "tempvar t", "tempname s", "tempfile f", "generate `t' = 1",
               "scalar `s' = 2", "display \"`t' `s' `f'\"", "end", "set obs 2", "tmp", "program drop tmp"]])
cmd("mark", "mark the sample of a command",
    ["{cmd:marksample} {it:lmacname} [{cmd:,} {opt zero:weight} {opt s:trok} {opt nov:arlist} {opt noby}]",
     "{cmd:mark} {it:newvar} " + IFIN + " [{it:weight}] [{cmd:,} {opt zero:weight} {opt noby}]",
     "{cmd:markout} {it:markvar} [" + V + "] [{cmd:,} {opt s:trok}]",
     "{cmd:markin} " + IFIN + " [{cmd:,} {opt n:ame(lclname)} {opt noby}]"],
    "Creates a byte variable that is 1 for the observations a command should use and 0 for the others: "
    "{cmd:mark} from if, in and a weight; {cmd:markout} sets it to 0 where a variable is missing; "
    "{cmd:marksample} does both from the locals {cmd:syntax} left, under a temporary name put in the local; "
    "{cmd:markin} puts the in range in a local.",
    [("{opt zero:weight}", "keeps observations with zero weight."),
     ("{opt s:trok}", "string variables are allowed; empty strings are missing."),
     ("{opt nov:arlist}", "{cmd:marksample}: ignores the varlist."),
     ("{opt noby}", "ignores the groups of {cmd:by}."),
     ("{opt n:ame(lclname)}", "{cmd:markin}: the local that gets the range ({cmd:in}).")],
    "sample touse marker", see=["syntax"],
    examples=[["program define msamp", "syntax varlist [if]", "marksample touse", "count if `touse'", "end",
               "set obs 5", "generate x = _n", "replace x = . in 2", "msamp x if x > 1", "program drop msamp"]])
cmd("foreach", "loop over a list",
    ["{cmd:foreach} {it:lname} {cmd:in} {it:list} {cmd:{c -(}}",
     "{cmd:foreach} {it:lname} {cmd:of} {cmd:local}|{cmd:global}|{cmd:varlist}|{cmd:newlist}|{cmd:numlist} "
     "{it:list} {cmd:{c -(}}"],
    "Runs the lines up to the closing brace (alone on its line) once for each element of the list, with the "
    "local macro {it:lname} holding the element: the words of the list, of a macro, of a variable list, of "
    "new variable names or of a number list.", keys="loop iterate each", see=["forvalues", "while"],
    examples=[["foreach w in a b c {", "display \"`w'\"", "}", "set obs 2", "generate x = 1",
               "foreach v of varlist x {", "summarize `v'", "}"]])
cmd("forvalues", "loop over numbers",
    "{cmd:forvalues} {it:lname} {cmd:=} {it:#1}{cmd:(}{it:#d}{cmd:)}{it:#2}|{it:#1}{cmd:/}{it:#2}|{it:#1} "
    "{it:#t} {cmd:to} {it:#2}|{it:#1} {it:#t} {cmd::} {it:#2} {cmd:{c -(}}",
    "Runs the lines up to the closing brace once for each number from #1 to #2: in steps of #d, of 1, or of "
    "#t-#1.", keys="loop iterate numbers", see=["foreach"],
    examples=[["forvalues i = 1(2)7 {", "display `i'", "}", "forvalues i = 10 8 to 2 {", "display `i'", "}"]])
cmd("while", "loop while a condition holds",
    "{cmd:while} {it:exp} {cmd:{c -(}}",
    "Runs the lines up to the closing brace as long as the expression is true (not 0).", keys="loop condition",
    see=["foreach", "continue"],
    examples=[["local i = 1", "while `i' < 4 {", "display `i'", "local ++i", "}"]])
cmd("if", "run lines when a condition holds",
    ["{cmd:if} {it:exp} {cmd:{c -(}}", "{cmd:if} {it:exp} {it:command}", "{cmd:else} {cmd:{c -(}}",
     "{cmd:else} {it:command}"],
    "Runs the lines between the braces, or the one command, only when the expression is true (not 0); "
    "{cmd:else} right after runs the others. The expression is evaluated once, in the first observation; "
    "to select observations use the {it:if} qualifier of a command.", keys="condition branch else",
    examples=[["local n = 5", "if `n' > 3 {", "display \"big\"", "}", "else {", "display \"small\"", "}",
               "if `n' == 5 display \"five\""]])
cmd("continue", "next round of a loop", "{cmd:continue} [{cmd:,} {opt br:eak}]",
    "Goes on with the next round of the loop it stands in, skipping the rest of the body.",
    [("{opt br:eak}", "leaves the loop instead.")], "loop break",
    examples=[["forvalues i = 1/5 {", "if `i' == 2 continue", "if `i' == 4 continue, break", "display `i'", "}"]])
cmd("exit", "leave a program or the session",
    "{cmd:exit} [[{cmd:=}]{it:exp}] [{cmd:,} {opt clear} {opt DORIR} {opt prefs}|{opt noprefs}]",
    "Leaves the running do-file or program with the return code the expression gives (0 when none); typed at "
    "the prompt, or with {opt DORIR}, it ends the session.",
    [("{opt clear}", "ends the session even when the data have changed since they were saved."),
     ("{opt DORIR}", "ends the session from inside a do-file or program."),
     ("{opt prefs} {opt noprefs}", "in {cmd:dorir-wx}: saves the window preferences at the end, or not.")],
    "quit end leave", see=["error"],
    examples=[["program define quit3", "exit 3", "end", "capture quit3", "display _rc", "program drop quit3"]])
cmd("error", "stop with a return code", "{cmd:error} {it:exp}",
    "Shows the standard message of the return code the expression gives and stops with it; 0 does nothing.",
    keys="return-code message fail", see=["capture", "exit"],
    examples=[["capture noisily error 198", "display _rc"]])
cmd("assert", "check a condition", "[{cmd:by} {it:varlist}{cmd::}] {cmd:assert} {it:exp} " + IFIN +
    " [{cmd:,} {opt r:c0} {opt n:ull}]",
    "Checks that the expression is true in every selected observation; otherwise says in how many it is "
    "false and stops with return code 9.",
    [("{opt r:c0}", "reports the failure but does not stop (return code 0)."),
     ("{opt n:ull}", "also fails when no observation is selected.")], "check verify test",
    examples=[["set obs 5", "generate x = _n", "assert x > 0", "assert x < 3, rc0"]])
cmd("confirm", "check names and numbers",
    ["{cmd:confirm} [{cmd:new}] {cmd:file} " + FN,
     "{cmd:confirm} [{cmd:numeric}|{cmd:string}|{it:type}] {cmd:variable} " + V + " [{cmd:,} {opt ex:act}]",
     "{cmd:confirm new variable} {it:names}",
     "{cmd:confirm} [{cmd:integer}] {cmd:number} {it:text}",
     "{cmd:confirm} [{cmd:numeric}|{cmd:string}|{cmd:date}|{cmd:ts}] {cmd:format} {it:text}",
     "{cmd:confirm names} {it:names}", "{cmd:confirm matrix} {it:names}", "{cmd:confirm scalar} {it:names}",
     "{cmd:confirm existence} {it:text}"],
    "Checks that a file, variable, matrix, scalar, number, name or format exists or has the right form, and "
    "otherwise stops with a return code (7 wrong kind, 110 already defined, 111 not found, 601 file not "
    "found, 602 file exists, 198 invalid name); it prints nothing when the check passes.",
    [("{opt ex:act}", "variable names may not be abbreviated.")], "check verify exist",
    examples=[["set obs 1", "generate x = 1", "confirm numeric variable x", "confirm integer number 42",
               "capture confirm new variable x", "display _rc"]])
cmd("capture", "run a command and keep its return code", "{cmd:capture} [{cmd::}] {it:command}",
    "Runs a command without its output and stores its return code in {cmd:_rc}; the command's failure never "
    "stops the program. {cmd:capture noisily} keeps the output.", keys="error handling _rc",
    see=["quietly", "error"], examples=[["capture drop nosuchvar", "display _rc", "capture noisily display 1/0"]])
cmd("quietly", "run a command without output", "{cmd:quietly} [{cmd::}] {it:command}",
    "Runs a command showing only its error messages; its return code is the command's.", keys="output silent",
    see=["noisily", "capture"], examples=[["set obs 3", "generate x = _n", "quietly summarize x", "display r(mean)"]])
cmd("noisily", "show output inside quietly", "{cmd:noisily} [{cmd::}] {it:command}",
    "Shows the output of a command even inside {cmd:quietly} or {cmd:capture}.", keys="output",
    see=["quietly"], examples=[["quietly noisily display \"shown\""]])
cmd("nobreak", "run a command that Break cannot stop", "{cmd:nobreak} [{cmd::}] {it:command}",
    "Runs a command with Break held until it ends; a Break pressed meanwhile takes effect afterwards.",
    keys="break interrupt", see=["break"], examples=[["nobreak display \"safe\""]])
cmd("break", "let Break stop a command", "{cmd:break} [{cmd::}] {it:command}",
    "Runs a command that Break may stop, inside {cmd:nobreak}.", keys="interrupt", see=["nobreak"],
    examples=[["nobreak break display \"stoppable\""]])
cmd("by", "repeat a command for groups",
    ["{cmd:by} " + V + " [{cmd:,} {opt s:ort} {opt rc0}]{cmd::} {it:command}",
     "{cmd:bysort} " + V + " [{cmd:,} {opt rc0}]{cmd::} {it:command}"],
    "Runs the command separately for each group of observations with equal values of the variables; the "
    "data must be sorted by them, which {cmd:bysort} (or {opt sort}) does first. Variables in parentheses "
    "at the end of the list are sorted on within the groups but do not form them. Within a group {cmd:_n} "
    "and {cmd:_N} count the group's observations.",
    [("{opt s:ort}", "sorts the data first."),
     ("{opt rc0}", "goes on with the other groups after one fails.")], "groups repeat subgroups",
    examples=[["set obs 6", "generate g = mod(_n, 2)", "generate x = _n", "bysort g: summarize x",
               "by g (x), sort: generate first = x[1]"]])
cmd("do", "run a do-file",
    ["{cmd:do} " + FN + " [{it:arguments}] [{cmd:,} {opt nostop}]", "{cmd:run} " + FN + " [{it:arguments}] "
     "[{cmd:,} {opt nostop}]", "{cmd:include} " + FN],
    "Runs the commands of a do-file (suffix {cmd:.do}); {cmd:run} does so without output, and "
    "{cmd:include} runs the lines as if they were typed in the running do-file or program, sharing its "
    "locals. The arguments are in the locals {cmd:0}, {cmd:1}, ...; the file stops at the first command that "
    "fails. In a do-file {cmd:#delimit ;} makes {cmd:;} end the commands, {cmd://} and {cmd:*} start "
    "comments and {cmd:///} continues a line.",
    [("{opt nostop}", "goes on after a command fails."),
     ("{opt stop}", "stops at the first command that fails (the default)."),
     ("{opt delay}", "is accepted and changes nothing.")],
    "do-file script batch run include", see=["program"],
    examples=[["file open fh using ex.do, write replace", "file write fh \"display \" _char(34) \"arg \" "
               "_char(96) \"1'\" _char(34) _n", "file close fh", "do ex.do one", "run ex.do two"]])
cmd("version", "version control",
    ["{cmd:version}", "{cmd:version} {it:#} [{cmd:,} {opt missing} {opt born(date)}]",
     "{cmd:version} {it:#}[{cmd:,} {it:options}]{cmd::} {it:command}"],
    "Shows the version of the command interpreter, sets it for the rest of the do-file or program, or runs "
    "one command under it, so that programs written for an older release keep their behaviour. A version "
    "newer than this release is refused.",
    [("{opt missing}", "keeps the current treatment of missing values."),
     ("{opt born(date)}", "fails when this release was built before the date.")],
    "version compatibility release", examples=[["version", "version 7: display 1", "version 10"]])
cmd("numlist", "expand a number list", "{cmd:numlist} {cmd:\"}{it:numlist}{cmd:\"} [{cmd:,} {it:options}]",
    "Expands a number list, such as {cmd:1/5 10(5)30 1 2 to 9}, into its numbers in {cmd:r(numlist)}: "
    "{it:a}{cmd:/}{it:b} counts by 1, {it:a}{cmd:(}{it:d}{cmd:)}{it:b} by d, {it:a} {it:t} {cmd:to} {it:b} "
    "by t-a.",
    [("{opt asc:ending}", "the numbers must be ascending."), ("{opt desc:ending}", "they must be descending."),
     ("{opt int:eger}", "they must be integers."), ("{opt sort}", "sorts them."),
     ("{opt miss:ingokay}", "allows missing values."),
     ("{opt min(#)}", "the fewest numbers (1)."), ("{opt max(#)}", "the most numbers (1600).")],
    "numbers list range", examples=[["numlist \"1/3 10(10)30\"", "display \"`r(numlist)'\""]])
cmd("unabcmd", "the full name of an abbreviated command", "{cmd:unabcmd} {it:word}",
    "Stores in {cmd:r(cmd)} the full name of a built-in command typed as an abbreviation, or the word itself "
    "when it is an ado-file.", keys="abbreviation command name",
    examples=[["unabcmd su", "display \"`r(cmd)'\""]])
cmd("tsrevar", "variables for time-series operators", "{cmd:tsrevar} [" + V + "] " + IFIN + " [{cmd:,} "
    "{opt l:ist} {opt sub:stitute}]",
    "Makes temporary variables for the time-series-operated terms of a list (such as {cmd:L.x} or "
    "{cmd:D2.x}) and returns the list with them in their place in {cmd:r(varlist)}.",
    [("{opt l:ist}", "returns the plain variables the terms need, making nothing."),
     ("{opt sub:stitute}", "substitutes the variables the terms stand for, making nothing; not with "
      "{opt list}.")], "time-series lag lead operator", see=["tsset"],
    examples=[["set obs 5", "generate t = _n", "generate x = _n^2", "sort t", "tsset t", "tsrevar L.x D.x",
               "display \"`r(varlist)'\"", "tsrevar L.x, list", "display \"`r(varlist)'\""]])
cmd("tsset", "declare time-series data",
    ["{cmd:tsset} [{it:panelvar}] {it:timevar}", "{cmd:tsset}", "{cmd:tsset, clear}"],
    "Declares the time variable, and the panel variable, of the data in memory, so that time-series "
    "operators ({cmd:L.}, {cmd:F.}, {cmd:D.}, {cmd:S.}) and {cmd:tin()} can be used; without variables it "
    "shows the declaration. It records them in the characteristics {cmd:_dta[_TStvar]}, {cmd:_dta[_TSpanel]} "
    "and {cmd:_dta[_TSdelta]}; it neither sorts nor checks the data, so sort them by the variables yourself.",
    [("{opt clear}", "removes the declaration.")], "time-series panel time-variable", see=["tsrevar"],
    examples=[["set obs 4", "generate t = _n", "sort t", "tsset t", "generate dx = D.t", "tsset", "tsset, clear"]])
cmd("fvdescribe", "describe a factor-variable list",
    "{cmd:fvdescribe} " + V + " " + IFIN + " [{it:weight}] [{cmd:,} {opt im:plicit}]",
    "Shows the levels of each factor and interaction of a factor-variable list with their weighted shares, "
    "and the mean of each variable term, over the sample; also stored in {cmd:r()}. In such a list the "
    "factors stand in a term list {cmd:i(}...{cmd:)}: a name is a factor, {it:name}{cmd:(}{it:base}{cmd:)} "
    "sets its base level (a value, a value label, {cmd:freq} or {cmd:none}), {cmd:c(}{it:name}{cmd:)} is a "
    "continuous variable, and {cmd:*} joins members into an interaction; names outside {cmd:i()} are "
    "variable terms.", [("{opt im:plicit}", "also builds and shows the implicit variables.")],
    "factor-variables levels interactions",
    examples=[["set obs 6", "generate g = mod(_n, 3)", "generate x = _n", "fvdescribe i(g c(x)*g) x"]])
cmd("testfv", "parse a factor-variable list", "{cmd:testfv} " + V + " " + IFIN + " [{it:weight}] [{cmd:,} "
    "{opt huh}]",
    "Parses a factor-variable list, for checking the parser ({cmd:dumpfv} shows the result).",
    [("{opt huh}", "says whether the option was seen.")], internal=True, see=["dumpfv"],
    examples=[["set obs 4", "generate g = mod(_n, 2)", "testfv i(g), huh", "dumpfv"]])
cmd("dumpfv", "show a parsed factor-variable list", "{cmd:dumpfv}",
    "Shows the records of the last factor-variable list (a command for checking the parser).", internal=True,
    see=["testfv"], examples=[["set obs 4", "generate g = mod(_n, 2)", "testfv i(g)", "dumpfv"]])
cmd("debug", "debugging reports",
    ["{cmd:debug} [{cmd:all}|{cmd:basics}|{cmd:sizes}|{cmd:term}|{cmd:memory}|{cmd:map}|{cmd:obstest}|{cmd:os}|"
     "{cmd:retvals}|{cmd:vuro}]", "{cmd:debug class} [{cmd:,} {opt top} {opt sum:mary} {opt type(#)}]"],
    "Reports internal state of the system by topic: build constants, type sizes, the terminal, the memory "
    "layout, the observation map and its check, the stored results, Vuro's objects, the class objects. "
    "Without a topic it lists the topics.",
    [("{opt top}", "{cmd:class}: only the top-level objects."), ("{opt sum:mary}", "{cmd:class}: a summary."),
     ("{opt type(#)}", "{cmd:class}: only objects of that type.")], "debug internal diagnostics",
    examples=[["debug", "debug sizes"]])
cmd("timer", "timers", ["{cmd:timer on} {it:#}", "{cmd:timer off} {it:#}", "{cmd:timer list} [{it:#}]",
                        "{cmd:timer clear} [{it:#}]"],
    "Measures elapsed time with timers 1 to 100: {cmd:timer on} and {cmd:timer off} start and stop one, "
    "{cmd:timer list} shows the seconds and starts and stores them in {cmd:r(t}{it:#}{cmd:)} and "
    "{cmd:r(nt}{it:#}{cmd:)}.", keys="time measure elapsed speed",
    examples=[["timer clear", "timer on 1", "sleep 10", "timer off 1", "timer list 1"]])
cmd("sleep", "wait", "{cmd:sleep} {it:#}", "Waits # milliseconds; Break ends the wait.", keys="wait pause",
    examples=[["sleep 5"]])
cmd("beep", "sound the bell", "{cmd:beep}", "Sounds the bell (the terminal program makes no sound).",
    keys="bell sound", examples=[["beep"]])
cmd("more", "wait for a key", "{cmd:more}",
    "Shows the {cmd:--more--} prompt and waits for a key, when {cmd:set more on} and output goes to a "
    "screen; in batch mode it does nothing.", keys="pause more", see=["set"], examples=[["more"]])
cmd("discard", "forget programs loaded from files", "{cmd:discard}",
    "Drops the programs loaded from ado-files, the class objects, sersets, estimation results and graphs in "
    "memory, so that changed files are read again.",
    keys="ado-file reload", examples=[["discard"]])
cmd("_describe", "describe the data (built-in)", ["{cmd:_describe} [" + V + "] [{cmd:,} {it:options}]",
                                                  "{cmd:_describe} [" + V + "] {cmd:using} " + FN + " ..."],
    "The built-in command of {help describe}, with its syntax and options.", internal=True, see=["describe"],
    examples=[["set obs 2", "generate x = 1", "_describe, short"]])
# ---- settings and system -------------------------------------------------------------------------
SETTINGS = [
    ("adosize {it:#}", "kilobytes kept for loaded ado programs (10 to 10000; 1000)"),
    ("beep on|off", "the prompt beeps"), ("bmat on|off", "{cmd:regress} computes coefficients from the inverse"),
    ("charset latin1|mac", "the character set of accented letters"),
    ("checksum on|off", "downloaded files are checked against their {cmd:.sum} files"),
    ("conren ...", "terminal renditions ({cmd:dorir-wx})"), ("copycolor {it:mode}", "colours of copied graphs"),
    ("curscm {it:name}", "the current graph scheme"), ("debug on|off", "debugging reports in {cmd:query} and "
     "{cmd:creturn}"), ("di_g on|off", "{cmd:di_g} shows its text"),
    ("dp period|comma", "the decimal point of numeric output"), ("eolchar mac|unix", "the line end written to "
     "text files"), ("fastscroll on|off", "fast scrolling of the Results window"),
    ("graphics on|off", "graphs are shown in windows"), ("guixeqcmd on|off", "dialog buttons run their command"),
    ("httpproxy on|off", "downloads go through a proxy; {cmd:httpproxyhost}, {cmd:httpproxyport}, "
     "{cmd:httpproxyauth}, {cmd:httpproxyuser} and {cmd:httpproxypw} describe it"),
    ("inkey, outkey, term", "the terminal's keys and size ({cmd:dorir-wx}, see {help lineedit})"),
    ("level {it:#}", "the default confidence level (95)"), ("linegap {it:#}", "pixels between lines of the "
     "Results window"), ("linesize {it:#}", "the width of output, 40 to 255 (79)"),
    ("loghelp on|off", "help is shown in batch mode and logged"), ("logtype text|zazi", "the default kind of a "
     "log"), ("matsize {it:#}", "the largest matrix, 10 to 11000 (400)"),
    ("maxdb {it:#}", "dialogs kept in memory"), ("maxiter {it:#}", "the iteration limit of estimators (16000)"),
    ("maxvar {it:#}", "the most variables, 2048 to 32767 (5000)"), ("memory {it:#}[{cmd:k}|{cmd:m}|{cmd:g}]",
     "the size of the data area (10M)"), ("more on|off|{it:#}", "output pauses at {cmd:--more--} (after # "
     "seconds it goes on)"), ("netdebug on|off", "network progress messages"),
    ("obs {it:#}", "the number of observations"), ("odbc_libpath {it:path}", "the ODBC driver manager's library"),
    ("odbcmgr iodbc|unixodbc", "the ODBC driver manager ({cmd:dorir-wx})"),
    ("output proc|inform|error", "which output is shown"), ("pagesize {it:#}", "lines between --more-- pauses"),
    ("plot on|off", "before version 8: {cmd:plot} draws as graph"), ("pollrate {it:#}, polltime {it:#}",
     "how often the window system is served"), ("printcolor {it:mode}", "colours of printed graphs"),
    ("profiling on|off", "program profiling"), ("rmsg on|off", "the time each command took"),
    ("rssmat on|off", "{cmd:regress} computes sums of squares from matrices"),
    ("reventries {it:#}", "lines kept by the Review window"), ("scheme {it:name}", "the default graph scheme"),
    ("scrollbufsize {it:#}", "the Results window's scroll-back, in bytes"),
    ("searchdefault local|net|all", "what {cmd:search} searches"), ("seed {it:#}|{it:state}", "the random-number "
     "seed (see {help functions})"), ("seed0 {it:#}", "the seed of the old generator"),
    ("sortseed {it:#}", "the seed of sorting's tie-breaking"), ("textsize {it:#}", "text size of old graphs, in "
     "percent"), ("timeout1 {it:#}, timeout2 {it:#}", "network time-outs in seconds"),
    ("tol 0|1|2|r {it:#}", "matrix tolerances (debugging)"),
    ("trace on|off", "program lines are shown as they run; {cmd:tracedepth}, {cmd:traceexpand}, "
     "{cmd:traceindent}, {cmd:tracenumber}, {cmd:tracesep}, {cmd:tracehilite}, {cmd:tracecode}, "
     "{cmd:tracetime} shape the trace"),
    ("type float|double", "the storage type of new variables"), ("uncompress {it:path}", "the program that "
     "uncompresses updates ({cmd:dorir-wx})"),
    ("update_query, update_interval, update_prompt", "the update reminder at start-up"),
    ("varabbrev on|off", "variable names may be abbreviated"), ("varlabelpos {it:#}", "the column of variable "
     "labels in the Variables window"),
    ("vemocache, vemolnum, vemodebug, vemostrict, vemomofirst, vemooptimize, vemofavor, vemolibs",
     "Vuro's memory, line numbers, checks, optimiser and library list"),
    ("virtual on|off", "virtual memory for the data area")]
cmd("set", "change settings",
    ["{cmd:set} {it:setting} {it:value} [{cmd:,} {opt perm:anently}]", "{cmd:set} {it:setting}"],
    "Changes a setting of the system; {cmd:query} shows them, and {cmd:c(}{it:setting}{cmd:)} reads one. "
    "The settings are:",
    [("{opt perm:anently}", "also records the setting, so that later sessions start with it.")],
    "settings preferences options", see=["query", "creturn"],
    sections=[("Settings", ["{p 4 8}{cmd:%s}{space 3}%s{p_end}" % s for s in SETTINGS])],
    examples=[["set more off", "set linesize 100", "set type double", "set seed 12345", "display c(linesize)"]])
cmd("query", "show settings",
    "{cmd:query} [{cmd:mem:ory}|{cmd:out:put}|{cmd:inter:face}|{cmd:graph:ics}|{cmd:eff:iciency}|{cmd:net:work}|"
    "{cmd:up:date}|{cmd:trace}|{cmd:vuro}|{cmd:oth:er}|{cmd:pagesize}|{cmd:sortseed}|{cmd:born}|"
    "{cmd:compilenumber}|{cmd:debug}]",
    "Shows the current settings, all of them or one group, with the {cmd:set} command of each.",
    keys="settings show", see=["set"], examples=[["query", "query output"]])
cmd("pref", "the preference store",
    ["{cmd:pref open} {it:basedir} {it:basefile}", "{cmd:pref close} {it:slot}", "{cmd:pref write} {it:slot}",
     "{cmd:pref save} {it:slot} {it:section} {it:key} {it:text}", "{cmd:pref get} {it:slot} {it:section} {it:key}",
     "{cmd:pref cache}|{cmd:dump} {it:slot}", "{cmd:pref encrypt}|{cmd:decrypt} {it:text}"],
    "Opens keyed-text preference files in up to three slots, reads and writes their entries ({cmd:pref get} "
    "stores the text in {cmd:r(s)}), and shows their caches; a tool for programs and for checking the store.",
    internal=True, keys="preferences store",
    examples=[["pref open . prefex", "pref save 0 sect key value", "pref get 0 sect key", "pref close 0"]])
cmd("sysdir", "system directories",
    ["{cmd:sysdir} [{cmd:l:ist}]", "{cmd:sysdir set} {it:codeword} {it:path}"],
    "Lists the system directories (DORIR, UPDATES, BASE, SITE, PLUS, PERSONAL, OLDPLACE) or sets one. The "
    "ado path, where commands, help files and other support files are looked for, is the global macro "
    "{cmd:S_ADO}, a list of these code words and directories separated by {cmd:;} ({cmd:UPDATES;BASE;SITE;.;"
    "PERSONAL;PLUS;OLDPLACE} by default).",
    keys="ado-path directories path", examples=[["sysdir", "display \"$S_ADO\""]])
cmd("log", "logs of the session",
    ["{cmd:log using} " + FN + " [{cmd:,} {opt append} {opt replace} {opt t:ext}|{opt z:azi} {opt name(name)} "
     "{opt nop:roc}]",
     "{cmd:log} [{cmd:query}] [{it:name}]", "{cmd:log of:f}|{cmd:on}|{cmd:c:lose} [{it:name}]",
     "{cmd:log tr:anslate} {it:source} [{it:target}] [{cmd:,} {opt replace} {opt ll(#)}]",
     "{cmd:log texman}|{cmd:html}|{cmd:webhtml} {it:source} [{it:target}] [{cmd:,} {it:options}]"],
    "Records the session's output in a text log or a zazi log (the kind {cmd:set logtype} chooses, unless an "
    "option does); a named log runs beside the main log. Pauses, resumes, closes and reports logs, and turns "
    "zazi logs into plain text, TeX or HTML.",
    [("{opt append}", "adds to an existing file."), ("{opt replace}", "lets an existing file be overwritten."),
     ("{opt t:ext} {opt z:azi}", "writes a text log, or a zazi log ({opt noz:azi} and {opt not:ext} mean "
      "the other kind)."),
     ("{opt name(name)}", "opens a named log beside the main one."),
     ("{opt nop:roc}", "does not log the lines of programs."),
     ("{opt ll(#)}", "translation: the line width, 40 to 255 (79)."),
     ("{opt yebf}", "results in bold (TeX and HTML)."), ("{opt whbf}", "echoed commands in bold (TeX and HTML)."),
     ("{opt link}", "links underlined (TeX)."), ("{opt book}", "the book form of the TeX output."),
     ("{opt helpcgi(text)}", "the address help links point at ({cmd:webhtml})."),
     ("{opt searchcgi(text)}", "the address search links point at ({cmd:webhtml}).")],
    "log record session html tex transcript",
    examples=[["log using session1, text replace name(ex)", "display 1 + 1", "log close ex", "type session1.log"],
              ["log using session2, zazi replace name(ex)", "display 2", "log close ex",
               "log translate session2.zazi session2.txt, replace"]])
cmd("cmdlog", "log of the commands typed",
    ["{cmd:cmdlog using} " + FN + " [{cmd:,} {opt append} {opt replace}]", "{cmd:cmdlog} [{cmd:query}]",
     "{cmd:cmdlog of:f}|{cmd:on}|{cmd:c:lose}"],
    "Records the command lines typed (not those of do-files) in a text file.",
    [("{opt append}", "adds to an existing file."), ("{opt replace}", "lets an existing file be overwritten.")],
    keys="log commands history", see=["log"],
    examples=[["cmdlog using typed, replace", "cmdlog off", "cmdlog on", "cmdlog close"]])
cmd("translate", "translate files to text, PostScript and other formats",
    "{cmd:translate} {it:input}|{cmd:@Results}|{cmd:@Viewer}|{cmd:@Graph} {it:output}|{cmd:__PRINT} [{cmd:,} "
    "{opt t:ranslator(name)} {opt replace} {opt name(window)} {it:options}]",
    "Turns a zazi file, log, text file, window or graph into plain text, PostScript, EPS, PDF or an image, or "
    "prints it; the translator is named by the option or built from the two file extensions as "
    "{it:in}{cmd:2}{it:out} (see {help transmap}), and {cmd:translator query} lists them. The options change "
    "the translator's settings for this translation only.",
    [("{opt t:ranslator(name)}", "the translator to use."),
     ("{opt replace}", "lets an existing output file be overwritten."),
     ("{opt name(window)}", "the window or graph to translate."),
     ("{opt cmdn:umber(on|off)} {opt header(on|off)} {opt logo(on|off)}", "command numbers, the page header and "
      "the logo."),
     ("{opt headert:ext(text)} {opt projectt:ext(text)} {opt user(text)}", "texts of the header and logo."),
     ("{opt line:size(#)} {opt lm:argin(#)} {opt pagel:ines(#)}", "text: the width (40 to 255), the left "
      "margin and the lines a page."),
     ("{opt pagesize(name)} {opt font:size(#)} {opt lm:argin(#)} {opt rm:argin(#)} {opt tm:argin(#)} "
      "{opt bm:argin(#)}", "PostScript and printer: letter, legal, executive, a4 or custom; the font size; the "
      "margins in inches."),
     ("{opt sche:me(name)}", "the colours: {cmd:monochrome}, {cmd:color}, {cmd:custom1}, {cmd:custom2} for text; "
      "{cmd:blackbg}, {cmd:whitebg}, {cmd:monochrome}, {cmd:custom1} to {cmd:custom3} for graphs."),
     ("{opt cmyk(on|off)} {opt korvif:onts(on|off)} {opt usegph:size(on|off)} {opt fontface(name)}", "graphs: "
      "CMYK colours, the stroke font, the graph's own size, the font."),
     ("{opt pre:view(on|off)}", "EPS: a preview picture (only from a graph window)."),
     ("{opt xs:ize(#)} {opt ys:ize(#)} {opt mag(#)} {opt xmag(#)} {opt ymag(#)}", "graphs: the size in inches "
      "and the magnifications in percent."),
     ("{opt ori:entation(name)}", "graph printing: {cmd:portrait}, {cmd:landscape}, {cmd:rportrait} or "
      "{cmd:rlandscape}."),
     ("{opt resx(#)} {opt resy(#)}", "graph PDF: the resolution."),
     ("{opt width(#)} {opt height(#)}", "images: the size in pixels."),
     ("{opt symmag_all(#)} {opt symmag_O(#)} {opt symmag_o(#)} {opt symmag_S(#)} {opt symmag_T(#)} "
      "{opt symmag_d(#)} {opt symmag_p(#)} {opt symmag_x(#)}", "graphs: magnifications of the symbols."),
     ("{opt pen1_c:olor(r g b)} ... {opt pen9_c:olor(r g b)} {opt background_c:olor(r g b)}", "graphs: the pen "
      "colours."),
     ("{opt pen1_t:hick(#)} ... {opt pen9_t:hick(#)}", "graphs: the pen thicknesses, 1 to 9.")],
    "translate print postscript text convert pdf eps", see=["translator", "transmap", "printer"],
    examples=[["log using tr1, zazi replace name(ex)", "display \"hello\"", "log close ex",
               "translate tr1.zazi tr1.txt, replace linesize(60)", "translate tr1.zazi tr1.ps, replace header(off)"]])
cmd("translator", "settings of the translators",
    ["{cmd:translator q:uery} [{it:name}]", "{cmd:translator set} {it:name} {it:setting} {it:value}",
     "{cmd:translator reset} {it:name}"],
    "Lists the translators and their stored settings, changes one setting (the names of the options of "
    "{help translate}: {cmd:cmdnumber}, {cmd:header}, {cmd:logo}, {cmd:headertext}, {cmd:user}, "
    "{cmd:projecttext}, {cmd:lmargin}, {cmd:linesize}, {cmd:pagelines}, {cmd:fontsize}, {cmd:rmargin}, "
    "{cmd:tmargin}, {cmd:bmargin}, {cmd:pagesize}, {cmd:pagewidth}, {cmd:pageheight}, {cmd:scheme}, "
    "{cmd:fontface}, {cmd:usegphsize}, {cmd:korvifonts}, {cmd:preview}, {cmd:orientation}), or restores a "
    "translator's defaults; the settings are kept for later sessions.",
    keys="translate settings", see=["translate"],
    examples=[["translator query zazi2txt", "translator set zazi2txt linesize 100", "translator reset zazi2txt"]])
cmd("transmap", "map file extensions for translate",
    ["{cmd:transmap q:uery} [{it:.ext}]", "{cmd:transmap def:ine} {it:.ext1} [{it:.ext2}]"],
    "Lets an extension stand for another when {cmd:translate} builds a translator's name ({cmd:.kvhlp} "
    "stands for {cmd:.zazi} from the start); {cmd:define} with one extension removes its mapping.",
    keys="translate extension", see=["translate"],
    examples=[["transmap define .myl .zazi", "transmap query", "transmap define .myl"]])
cmd("printer", "define printers",
    ["{cmd:printer def:ine} {it:name} [{cmd:ps}|{cmd:txt} [{cmd:\"}{it:command}{cmd:\"}]]",
     "{cmd:printer q:uery} [{it:name}]"],
    "Defines the operating-system commands that print files for {cmd:translate} {it:...} {cmd:__PRINT}: a "
    "printer has a format (PostScript or text) and a command line in which {cmd:@} stands for the file; "
    "the definitions are kept for later sessions.", prog=CONSOLE, keys="print printer", see=["translate"],
    examples=[["printer define mylpr ps \"cat @ > /dev/null\"", "printer query mylpr"]])
cmd("shell", "run an operating-system command",
    ["{cmd:shell} [{it:command}]", "{cmd:!}{it:command}", "{cmd:xshell} [{it:command}]", "{cmd:winexec} "
     "{it:program} [{it:arguments}]"],
    "Runs a command of the operating system through the user's shell (the global macro {cmd:S_SHELL}, else "
    "{cmd:SHELL}) and shows what it writes; without a command it starts an interactive shell. "
    "{cmd:winexec} starts a program without waiting for it.", keys="shell system operating-system",
    examples=[["shell echo hello", "!ls > /dev/null"]])
cmd("net", "install packages from the web",
    ["{cmd:net from} {it:site}", "{cmd:net cd} {it:path}", "{cmd:net link} {it:linkname}",
     "{cmd:net qbn}", "{cmd:net qx}",
     "{cmd:net d:escribe} {it:package} [{cmd:,} {opt fr:om(site)}]",
     "{cmd:net ins:tall} {it:package} [{cmd:,} {opt all} {opt replace} {opt force} {opt fr:om(site)}]",
     "{cmd:net get} {it:package} [{cmd:,} {opt all} {opt replace} {opt force} {opt fr:om(site)}]",
     "{cmd:net uninstall} {it:criterion}", "{cmd:net q:uery}", "{cmd:net set ado}|{cmd:other} [{it:dir}]",
     "{cmd:net set from} {it:site}", "{cmd:net clear}", "{cmd:net news}",
     "{cmd:net sea:rch} {it:words} [{cmd:,} {it:options}]"],
    "Browses download sites and installs packages of ado-files and help files into the PLUS directory (or "
    "the one {cmd:net set ado} names); {cmd:net search} asks the search script of a site for packages that "
    "match the words. {cmd:net} alone lists the current site.",
    [("{opt all}", "{cmd:install}, {cmd:get}: also the other kind of files of the package."),
     ("{opt replace}", "overwrites files already installed."), ("{opt force}", "replaces even files of other "
      "packages; implies {opt replace}."),
     ("{opt fr:om(site)}", "the site of the package."),
     ("{opt or}", "{cmd:net search}: a package matches any of the words, not all of them."),
     ("{opt errnone}", "{cmd:net search}: no match is error 111."),
     ("{opt f:ilenames} {opt e:verywhere}", "{cmd:net search}: match file names only, or everything."),
     ("{opt toc} {opt tocpkg} {opt pkg}", "{cmd:net search}: search tables of contents, both, or packages."),
     ("{opt noqbn} {opt noqx}", "{cmd:net search}: leave out the bulletin and the journal."),
     ("{opt window}", "{cmd:net search}: show the results in a viewer."),
     ("{opt eng:ine(address)}", "{cmd:net search}: the site whose search script answers.")],
    keys="install package download search web", see=["ado", "news"],
    examples=[["net query", "net set other ."]])
cmd("ado", "list, describe and uninstall installed packages",
    ["{cmd:ado} [{cmd:dir}] [{it:criterion}] [{cmd:,} {opt f:ind(text)} {opt fr:om(dir)}]",
     "{cmd:ado} {cmdab:d:escribe} [{it:criterion}] [{cmd:,} {opt f:ind(text)} {opt fr:om(dir)}]",
     "{cmd:ado uninstall} {it:criterion} [{cmd:,} {opt fr:om(dir)}]"],
    "Lists the packages that {cmd:net install} recorded, describes them in full, or uninstalls one: its "
    "files that no other package lists are erased. A criterion is {cmd:[}{it:#}{cmd:]} (a position in "
    "the list), {cmd:[*}{it:#}{cmd:]} (an installation number), or a package name, optionally followed "
    "by {cmd:from} and the site it came from.",
    [("{opt f:ind(text)}", "lists the packages whose name, site, files, description or date contain the text."),
     ("{opt fr:om(dir)}", "the installation directory; PLUS by default.")],
    keys="install package uninstall installed", see=["net"], examples=[["ado", "ado describe"]])
cmd("news", "the news of the home site", "{cmd:news}",
    "Shows the news file of the home download site, or {cmd:(no news)}.", keys="news", see=["net"],
    examples=[["news"]])
cmd("copy", "copy a file",
    ["{cmd:copy} {it:from} {it:to} [{cmd:,} {opt replace} {opt append} {opt pub:lic} {opt t:ext}]",
     "{cmd:cp} {it:from} {it:to} [{cmd:,} {it:options}]"],
    "Copies a file, or downloads an address, to a new file.",
    [("{opt replace}", "replaces an existing target."), ("{opt append}", "adds the copy to the end of the target."),
     ("{opt pub:lic}", "makes a new target readable by everybody."),
     ("{opt t:ext}", "gives a text file this system's line ends.")], keys="file copy download",
    examples=[["file open fh using c1.txt, write replace", "file write fh \"line\" _n", "file close fh",
               "copy c1.txt c2.txt, replace", "copy c1.txt c2.txt, append"]])
cmd("mkdir", "create a directory", "{cmd:mkdir} {it:directory} [{cmd:,} {opt pub:lic}]",
    "Creates a directory.", [("{opt pub:lic}", "makes it readable by everybody.")],
    keys="directory folder create", examples=[["mkdir newdir", "rmdir newdir"]])
cmd("rmdir", "remove an empty directory", "{cmd:rmdir} {it:directory}",
    "Removes a directory that holds no files.", keys="directory folder remove",
    examples=[["mkdir olddir", "rmdir olddir"]])
cmd("plugin", "run a plug-in",
    ["{cmd:program} {it:name}{cmd:, plugin} [{opt using(filename)}]",
     "{cmd:plugin call} {it:name} [" + V + "] " + IFIN + " [{cmd:,} {it:arguments}]",
     "{cmd:plugin xeq} {it:name} ..."],
    "A plug-in is a compiled library loaded with {cmd:program, plugin} and called by its name or with "
    "{cmd:plugin call}, which passes it the variables, the observations and the arguments; the interface "
    "is described in {cmd:include/dorir_plugin.h}.", keys="plugin compiled library",
    see=["program"], examples=[["capture plugin call nosuchplugin", "display _rc"]])
cmd("help", "show the help of a command",
    ["{cmd:help} [{it:topic}]", "{cmd:chelp} [{it:topic}]", "{cmd:man} [{it:topic}]"],
    "Shows the help file of a topic found along the ado path; without a topic, this file. {cmd:help} and a "
    "function's name with its parentheses ({cmd:help abs()}, {cmd:help vuro sqrt()}) shows the function's "
    "entry. At --more-- the key {cmd:b} backs up a page and {cmd:q} stops. In batch mode help is shown only "
    "with {cmd:set loghelp on}.", keys="help documentation manual", see=["search", "contents"],
    examples=[["set loghelp on", "help summarize", "help abs()", "set loghelp off"]])
cmd("search", "search the keyword files",
    ["{cmd:search} {it:words} [{cmd:,} {it:options}]", "{cmd:lookup} {it:words} [{cmd:,} {it:options}]"],
    "Lists the entries of the keyword files whose keywords begin with every word given, and says so when "
    "none does; {cmd:r(matches)} and {cmd:r(entries)} count them.",
    [("{opt l:ocal} {opt n:et} {opt al:l}", "search the keyword files, the web, or both ({cmd:set "
      "searchdefault})."),
     ("{opt or}", "lists entries that match any word."), ("{opt ex:act}", "words must be whole keywords."),
     ("{opt a:uthor}", "matches the authors instead."), ("{opt ent:ry}", "matches the entry names instead."),
     ("{opt nod:etail}", "lists the entry lines only."), ("{opt h:istorical}", "includes historical entries."),
     ("{opt nosep:arate}", "no blank line between entries."),
     ("{opt c:lass(name)} {opt man:ual} {opt qbn} {opt faq} {opt qx}", "only entries of that class."),
     ("{opt using(file)}", "searches only that keyword file.")], "search lookup keyword documentation find",
    see=["help"], examples=[["search regression", "search date time, or nodetail"]])
cmd("view", "view a file or a help page in a viewer",
    ["{cmd:view} [{cmd:file}] {it:filename}", "{cmd:view help} {it:topic}", "{cmd:view search} {it:words}",
     "{cmd:view net} ...", "{cmd:view ado} ...", "{cmd:view news}", "{cmd:view browse} {it:address}"],
    "Shows a file, help page, keyword search or the pages of the net commands in a viewer window.",
    prog=WX, keys="viewer help file",
    remarks=["In {cmd:dorir-wx}, which has no viewer, the command answers that it is not available "
             "(return code 199)."],
    examples=[["view help summarize"]])
cmd("inviewer", "run a command with its output in a viewer", "{cmd:inviewer} [{cmd::}] {it:command}",
    "Runs the command with its output shown in a viewer window instead of the Results window; in batch mode "
    "it runs the command plainly.", keys="viewer output",
    examples=[["inviewer display \"shown in a viewer\""]])
cmd("push", "add a line to the review", "{cmd:push} {it:text}",
    "Puts a line into the review (the command history) as if it had been typed, without running it.",
    keys="review history", examples=[["push display 1"]])
cmd("vuro", "the Vuro matrix language",
    ["{cmd:vuro}", "{cmd:vuro:}", "{cmd:vuro} {it:statement}", "{cmd:vuro:} {it:statement}",
     "{cmd:m} ...",
     "{cmd:vuro_describe} [{it:names}] [{cmd:,} {opt detail} {opt a:ll} {opt link:count}]",
     "{cmd:vuro_describe using} {it:libname}",
     "{cmd:vuro_drop} {it:names}", "{cmd:vuro_clear}", "{cmd:vuro_memory}",
     "{cmd:vuro_rename} {it:old}[{cmd:()}] {it:new}[{cmd:()}]", "{cmd:vuro_which} {it:name}[{cmd:()}]",
     "{cmd:vuro_mosave} {it:name}[{cmd:()}] [{cmd:,} {opt dir(path)} {opt replace}]",
     "{cmd:vuro_vlib create} {it:libname} [{cmd:,} {opt dir(path)} {opt replace}]",
     "{cmd:vuro_vlib add} {it:libname} {it:names} [{cmd:,} {opt dir(path)}]",
     "{cmd:vuro_vlib index}|{cmd:q:uery}|{cmd:OFFICIAL}|{cmd:USER}"],
    "Enters the Vuro matrix language: {cmd:vuro} (or {cmd:m}) alone reads Vuro lines up to a line "
    "{cmd:end}, going on after errors; {cmd:vuro:} stops at the first error; with a statement it runs that "
    "statement. The housekeeping commands are the words {cmd:vuro_describe} (list functions and matrices), "
    "{cmd:vuro_drop}, {cmd:vuro_clear} (drop everything), {cmd:vuro_memory} (memory use, in {cmd:r()}), "
    "{cmd:vuro_rename}, {cmd:vuro_which} (where a function comes from), {cmd:vuro_mosave} (save a compiled "
    "function as an object file) and {cmd:vuro_vlib} (build and index libraries); inside Vuro they are typed "
    "as {cmd:vuro describe}, {cmd:vuro drop} ... (or with {cmd:#} in front). The built-in functions are "
    "listed in {help vuro_functions}.",
    [("{opt detail}", "{cmd:vuro_describe}: shows the functions' code too."),
     ("{opt a:ll}", "{cmd:vuro_describe}: also autoloaded functions."),
     ("{opt link:count}", "{cmd:vuro_describe}: shows link counts instead of sizes."),
     ("{opt dir(path)}", "{cmd:vuro_mosave}, {cmd:vuro_vlib}: the directory of the file."),
     ("{opt replace}", "{cmd:vuro_mosave}, {cmd:vuro_vlib create}: overwrites an existing file.")],
    keys="matrix language programming vuro", see=["vuro_functions"],
    examples=[["vuro: x = (1, 2 \\ 3, 4)", "vuro: x'", "vuro_describe", "vuro_which sqrt()", "vuro_clear"],
              ["vuro", "real scalar twice(real scalar a) return(2 * a)", "twice(21)", "vuro describe", "end",
               "vuro_drop twice()"]])
cmd("class", "classes and class objects",
    ["{cmd:class} {it:name} {cmd:{c -(}} ... {cmd:{c )-}} [{cmd:,} {opt inherit(classnames)}]",
     "{cmd:.}{it:objectname} [{cmd:=} {it:value} | {cmd:.}{it:member} ...]",
     "{cmd:class} {it:subcommand} ...  (see {help _cls})"],
    "Defines classes (in class files, suffix {cmd:.class}) and works with objects of the class system: "
    "lines beginning with a dot declare, assign and call the members of objects.",
    [("{opt inherit(classnames)}", "the classes the new class inherits from.")],
    keys="class object programming", see=["_cls"],
    examples=[[".obj = .null.new", "capture noisily _cls toplevel"]])
cmd("_cls", "class utilities",
    ["{cmd:_cls} {it:subcommand} [{it:arguments}]", "{cmd:_cls {c -(}} ... {cmd:{c )-}}"],
    "The subcommands of the class system, one or a block of them in braces: {cmd:exit} (return from a class "
    "program), {cmd:free} {it:names}|{cmd:_all}|{cmd:context} (remove objects), {cmd:inspect} (show an "
    "object), {cmd:modify} and {cmd:new} (assign, declare), {cmd:nameof} and {cmd:nameoflocal} (the name of a "
    "member by position, in {cmd:r(name)}), {cmd:set logging on}|{cmd:off}|{cmd:allon}, {cmd:dorir} "
    "{it:command} (run a command), {cmd:toplevel} (list the top-level names), {cmd:try} (a self-test), "
    "{cmd:undo}, {cmd:_dmm} (dump an object into {cmd:r()}) and {cmd:pgmdir} (the member programs of a "
    "class, in {cmd:r(names)}).", internal=True, keys="class", see=["class"],
    examples=[["_cls toplevel", "_cls dorir display 1"]])
cmd("stypop", "lists of graph styles",
    ["{cmd:stypop pop:ulate} {it:objname} {it:type} [{it:ext}]", "{cmd:stypop clear} {it:objname}",
     "{cmd:stypop stylefile} {it:type} {it:name} [{it:ext}]"],
    "Fills a class object with the names of the style files of a type found along the ado path (suffix "
    "{cmd:.style} unless given), drops such an object, or locates one style file ({cmd:r(exists)}, "
    "{cmd:r(updateable)}, {cmd:r(filename)}).", internal=True, keys="graph styles",
    examples=[["stypop stylefile color red", "return list"]])
cmd("gdi", "graph drawing instructions",
    ["{cmd:gdi init} {it:xsize} {it:ysize} {it:r} {it:g} {it:b} [{cmd:,} {opt usepens} {opt live}]",
     "{cmd:gdi resetregs}|{cmd:update}|{cmd:end}",
     "{cmd:gdi} {it:register} {cmd:=} {it:value}",
     "{cmd:gdi moveto}|{cmd:lineto}|{cmd:rmoveto}|{cmd:rlineto}|{cmd:point} {it:x} {it:y}",
     "{cmd:gdi line}|{cmd:rectangle} {it:x0} {it:y0} {it:x1} {it:y1}", "{cmd:gdi text} {it:x} {it:y} {it:text}",
     "{cmd:gdi ctext} {it:text}", "{cmd:gdi pieslice} {it:x} {it:y} {it:r} {it:a0} {it:a1}",
     "{cmd:gdi polybegin}|{cmd:polyend}|{cmd:cpoint}|{cmd:penchange}|{cmd:shadechange}|{cmd:textchange}",
     "{cmd:gdi scatter}|{cmd:scatterline} {it:id} {it:xvar} {it:yvar}",
     "{cmd:gdi scattervalue}|{cmd:scatterlabel}|{cmd:scatterweight}|{cmd:pointcloud} ...",
     "{cmd:gdi sleep} {it:t}", "{cmd:gdi natscale} {it:min} {it:max} {it:n}", "{cmd:gdi tsnatscale} ..."],
    "Draws into a graph: {cmd:gdi init} starts a drawing of the size in inches on a background colour, "
    "{cmd:gdi end} finishes it. The registers set the pen ({cmd:pen}, {cmd:linergb}, {cmd:gm_linewidth}, "
    "{cmd:linedash}), shading ({cmd:shadergb}, {cmd:shadelevel}, {cmd:shadepattern}), text ({cmd:textrgb}, "
    "{cmd:textsize}, {cmd:gm_textsize}, {cmd:textangle}, {cmd:texthalign}, {cmd:textvalign}, {cmd:textfont}), "
    "the mapping of user coordinates ({cmd:xalpha}, {cmd:xbeta}, {cmd:yalpha}, {cmd:ybeta}, {cmd:gbeta}, "
    "{cmd:xtransform}, {cmd:ytransform}, {cmd:xbounds}, {cmd:ybounds}), markers ({cmd:symbol}, "
    "{cmd:symbolsize}, {cmd:gm_symbolsize}, {cmd:gm_jitter}, {cmd:jitterseed}), connecting lines "
    "({cmd:scatterline_connect_type}, {cmd:scatterline_connect_missing}) and whether drawing is recorded "
    "({cmd:record}, {cmd:maybedraw}); the drawing instructions draw lines, text, markers and the series of "
    "sersets.", [("{opt usepens}", "{cmd:init}: the pens of the graph scheme are used."),
                 ("{opt live}", "{cmd:init}: the graph can be edited.")],
    internal=True, keys="graph draw drawing", see=["serset"],
    examples=[["gdi init 4 3 255 255 255", "gdi pen = 2", "gdi line 0 0 1 1", "gdi text 0.5 0.5 hello",
               "gdi end"]])
cmd("gprefs", "graph preferences",
    ["{cmd:gprefs q:uery} [{cmd:win:dow}|{cmd:black:bg}|{cmd:white:bg}|{cmd:mono:chrome}|{cmd:custom1}|"
     "{cmd:custom2}|{cmd:custom3}]",
     "{cmd:gprefs set win:dow} {it:option} {it:value}",
     "{cmd:gprefs set custom1}|{cmd:custom2}|{cmd:custom3} {it:option} {it:value}",
     "{cmd:gprefs reset win:dow}|{cmd:custom1}|{cmd:custom2}|{cmd:custom3}"],
    "Shows and sets the preferences of graphs on screen and the colours of the custom schemes. The screen "
    "options are {cmd:scheme}, {cmd:fontface}, {cmd:xsize}, {cmd:ysize}, {cmd:usegphsize}, {cmd:korvifonts}, "
    "{cmd:displaythick} and {cmd:update}; the scheme options {cmd:background_color}, {cmd:pen1_color} to "
    "{cmd:pen9_color}, {cmd:pen1_thick} to {cmd:pen9_thick}, {cmd:symmag_all}, {cmd:symmag_O} ... and "
    "{cmd:usepens}. The terminal program answers that the screen forms are not available.",
    keys="graph preferences scheme colours",
    examples=[["gprefs query custom1", "gprefs set custom1 pen1_color 255 0 0", "gprefs reset custom1"]])
cmd("serset", "data sets of graphs",
    ["{cmd:serset cr:eate} " + V + " " + IFIN + " [{cmd:,} {opt omitanymiss} {opt omitallmiss} "
     "{opt omitdupmiss} {opt omitnothing} {opt sort(varlist)}]",
     "{cmd:serset create_xmedians}|{cmd:create_cspline} ...", "{cmd:serset use} [{cmd:,} {opt clear}]",
     "{cmd:serset set} {it:#}", "{cmd:serset sort} [{it:svars}]", "{cmd:serset su:mmarize} {it:svar} [{it:if}] "
     "[{cmd:,} {opt detail}]",
     "{cmd:serset drop} [{cmd:_all}|{it:numlist}]", "{cmd:serset clear}|{cmd:discard}|{cmd:dir}|{cmd:dump}",
     "{cmd:serset reset_id} {it:#}"],
    "Creates sersets, copies of variables kept for drawing graphs, makes one current, sorts, summarises, "
    "lists and drops them, and loads one back into the data.",
    [("{opt omitanymiss} {opt omitallmiss} {opt omitdupmiss} {opt omitnothing}", "{cmd:create}: leaves out "
      "observations with any, all, or repeated missing values, or none (the default is {opt omitdupmiss})."),
     ("{opt sort(varlist)}", "{cmd:create}: sorts the serset."),
     ("{opt clear}", "{cmd:use}: replaces data that have changed."),
     ("{opt detail}", "{cmd:summarize}: the detailed statistics.")], internal=True, keys="graph serset",
    examples=[["set obs 5", "generate x = _n", "generate y = x^2", "serset create y x", "serset dir",
               "serset summarize y", "serset clear"]])
GRAPHEX = ["set obs 20", "generate x = _n", "generate y = sqrt(x)", "generate g = mod(_n, 2)"]
cmd("graph7", "the old graph command",
    ["{cmd:graph7} " + V + " " + IFIN + " [{it:weight}] [{cmd:,} {it:type} {it:options}]",
     "{cmd:graph7 using} {it:filenames} [{cmd:,} {opt saving(filename)} {opt margin(#)}]"],
    "Draws a graph of the older kind, chosen by {it:type}: {opt twoway} (the default with two or more "
    "variables: the first variables against the last), {opt oneway}, {opt matrix}, {opt box}, {opt bar}, "
    "{opt pie}, {opt star} or {opt histogram} (the default with one variable); the graph goes into the graph "
    "record (and a window in {cmd:DorirWX}), from where {cmd:translate} writes it. {cmd:graph} is the same "
    "under version control before 8.",
    [("{opt saving(filename[, replace])}", "also saves the graph file."),
     ("{opt xsize(#)} {opt ysize(#)}", "the size of the graph in inches (6 by 4)."),
     ("{opt t1title(text)} {opt t2title(text)} {opt l1title(text)} ... {opt r2title(text)} {opt title(text)}",
      "titles on each side."),
     ("{opt xlabel}[{cmd:(}{it:numlist}{cmd:)}] {opt ylabel} {opt rlabel} {opt tlabel}", "axis labels, "
      "automatic or at the values given."),
     ("{opt xtick(numlist)} {opt ytick(numlist)} {opt xline(numlist)} {opt yline(numlist)}", "ticks, and "
      "lines across the plot."),
     ("{opt xscale(#,#)} {opt yscale(#,#)}", "the range of an axis."),
     ("{opt xlo:g} {opt ylo:g} {opt xr:everse} {opt yr:everse}", "twoway: log scales, and reversed axes (also "
      "{opt r} and {opt t} for the right and top axes)."),
     ("{opt s:ymbol(codes)}", "twoway, box, matrix: the marker of each variable ({cmd:O o S s T d p x .} or "
      "{cmd:[}{it:varname}{cmd:]} for labels)."),
     ("{opt c:onnect(codes)}", "twoway, matrix: how points are joined ({cmd:.} none, {cmd:l} lines, {cmd:s} "
      "splines, {cmd:m} medians, {cmd:J} steps, {cmd:||} and {cmd:II} bars)."),
     ("{opt pe:n(digits)}", "the pen of each variable."), ("{opt sh:ading(digits)}", "bar, pie: the shading."),
     ("{opt ps:ize(#)}", "the size of markers in percent."), ("{opt j:itter(#)}", "jitters the points."),
     ("{opt by(varname)}", "one graph for each group; with {opt total} an extra one for all, {opt accumulate} "
      "cumulative groups, {opt Rescale} separate scales, {opt bsize(#)} the size of the group titles."),
     ("{opt r:escale}", "twoway, oneway: separate scales for the variables."),
     ("{opt sort}", "twoway: joins points in the order of x."),
     ("{opt ba:nds(#)} {opt d:ensity(#)}", "twoway, matrix: bands for {opt connect(m)}, and points of a curve."),
     ("{opt box} {opt rbox} {opt oneway}", "twoway: box plots or ticks in the margins."),
     ("{opt ax:is} {opt bo:rder}", "axis lines, or a frame."),
     ("{opt key1(text)} ... {opt key4(text)}", "twoway: entries of the key."),
     ("{opt gap(#)} {opt trim(#)} {opt alt}", "spacing of titles, length of labels, alternating group labels."),
     ("{opt b:in(#)}", "histogram: the number of bins (5; 2 to 50)."),
     ("{opt normal}[{cmd:(}{it:mean}{cmd:,}{it:sd}{cmd:)}]", "histogram: a normal density curve."),
     ("{opt f:req} {opt percent}", "histogram: frequencies or percentages rather than fractions."),
     ("{opt log} {opt junk}", "histogram: a log scale; extra ticks."),
     ("{opt half} {opt label}", "matrix: the lower half only; axis labels."),
     ("{opt vwidth} {opt root}", "box: widths by group size, or its square root."),
     ("{opt means} {opt stack}", "bar: means rather than sums; stacked bars."),
     ("{opt select(#[,#])} {opt label(varname)}", "star: the observations drawn and their names."),
     ("{opt bbox(...)}", "the box the graph is drawn in.")],
    "graph plot old scatter histogram bar pie", see=["plot", "translate"],
    examples=[GRAPHEX + ["graph7 y x, connect(l) title(\"a curve\")", "graph7 y, bin(5) normal",
                         "sort g", "graph7 y x, by(g) total"]])
cmd("plot", "a text-mode plot",
    "{cmd:plot} {it:yvar1} [{it:yvar2} [{it:yvar3}]] {it:xvar} " + IFIN + " [{cmd:,} {opt c:olumns(#)} "
    "{opt l:ines(#)} {opt vl:ines(#)} {opt hl:ines(#)} {opt e:ncode} {opt r:escale}]",
    "Draws a scatter plot of up to three variables against the last one with characters in the results.",
    [("{opt c:olumns(#)}", "the width of the plot, 30 to 133 (75)."), ("{opt l:ines(#)}", "the height, 13 to "
      "83 (23)."),
     ("{opt vl:ines(#)} {opt hl:ines(#)}", "grid lines every # columns or lines."),
     ("{opt e:ncode}", "with two variables: the points show how many fall on a cell."),
     ("{opt r:escale}", "each y variable gets its own scale.")], "plot scatter text character",
    see=["graph7"], examples=[GRAPHEX + ["plot y x", "plot y x, columns(40) lines(15) hlines(5)"]])
cmd("gph", "old graph drawing primitives",
    "{cmd:version 7: gph} {cmd:open}|{cmd:close}|{cmd:pen}|{cmd:font}|{cmd:line}|{cmd:box}|{cmd:point}|{cmd:text}|"
    "{cmd:arc}|{cmd:vpoint}|{cmd:vpoly}|{cmd:vline}|{cmd:vtext}|{cmd:clear} ...",
    "Draws an old-style graph from a program, under version control before 8: {cmd:gph open} starts the "
    "drawing (with {opt saving(filename)}, {opt xsize(#)}, {opt ysize(#)}), the other words draw lines, "
    "boxes, points and text in the fixed space of 23063 rows by 32000 columns, the {cmd:v} forms draw "
    "variables, and {cmd:gph close} ends it.",
    [("{opt saving(filename[, replace])}", "{cmd:open}: also saves the graph file."),
     ("{opt xsize(#)} {opt ysize(#)}", "{cmd:open}: the size in inches."),
     ("{opt symbol(#)} {opt size(#)}", "{cmd:vpoint}: the marker and its size.")],
    internal=True, keys="graph draw old", see=["graph7"],
    examples=[["program define gphex", "version 7", "gph open", "gph pen 2", "gph line 1000 1000 20000 30000",
               "gph close", "end", "gphex", "program drop gphex"]])
cmd("_asis", "save and replay graph files",
    ["{cmd:_asis use} " + FN, "{cmd:_asis save} " + FN + " [{cmd:,} {opt replace}]"],
    "Saves the current graph's drawing as a graph file (suffix {cmd:.gph}), or replays such a file into a "
    "new graph. Graphs drawn by {cmd:graph7} are saved in the old format, which {cmd:graph7 using} replays.", [("{opt replace}", "{cmd:save}: lets an existing file be overwritten.")], internal=True,
    keys="graph file", examples=[["gdi init 4 3 255 255 255", "gdi line 0 0 1 1", "gdi end",
                                  "_asis save asisex, replace", "_asis use asisex"]])
cmd("_gedi", "the graph editor's commands",
    ["{cmd:_gedi} {it:subcommand} [{it:arguments}]"],
    "The commands through which the graph editor's programs talk to the window of the graph being edited: "
    "the editor state ({cmd:debug}, {cmd:mode}, {cmd:dragable}, {cmd:xtransform}, {cmd:ytransform}, "
    "{cmd:recording}, {cmd:dragging}, {cmd:pending}, {cmd:cursor}), starting and stopping the editor "
    "({cmd:starteditor}, {cmd:stopeditor}, {cmd:dirtychanged}), grid editing ({cmd:gridinit}, {cmd:show}), "
    "{cmd:undo}, {cmd:redo}, the object browser ({cmd:browser}), the contextual menu ({cmd:rightmenu}), "
    "dialogs ({cmd:showdialog}), preferences ({cmd:pref}, {cmd:prefclear}) and the extent of the selection "
    "({cmd:extent}, {cmd:plotextent}, {cmd:mlabelextent}, {cmd:pointonobject}, {cmd:toolbar}). In "
    "{cmd:dorir-wx}, which has no graph windows, they do nothing.", internal=True,
    keys="graph editor", examples=[["_gedi mode 1", "_gedi cursor standard"]])
cmd("showpoint", "show the observation map", "{cmd:showpoint}",
    "Shows the map from observation numbers to the rows of the data area (a debugging command).",
    internal=True, examples=[["set obs 3", "showpoint"]])
cmd("di_g", "display while di_g is on", "{cmd:di_g} [{it:directive} ...]",
    "The same as {cmd:display} when {cmd:set di_g on}; otherwise it shows nothing (for messages that graph "
    "programs show while they are being checked).", internal=True, see=["display"],
    examples=[["set di_g on", "di_g \"shown\"", "set di_g off", "di_g \"not shown\""]])
cmd("sortmapj", "sort map", "{cmd:sortmapj}",
    "Answers that the command is not available in this build.", internal=True, examples=[["sortmapj"]])
cmd("_predict", "predictions (built-in)", "{cmd:_predict} [{it:type}] {it:newvar} " + IFIN + " [{cmd:,} "
    "{it:statistic} {it:options}]",
    "The built-in command of {help predict}, with its syntax and options; {cmd:predict} runs it unless the "
    "estimation names a program of its own.", internal=True, see=["predict"],
    examples=[EST + ["regress y x", "_predict r, residuals"]])
cmd("_regress", "linear regression (built-in)", "{cmd:_regress} ...",
    "The built-in command of {help regress}, with its syntax and options.", internal=True, see=["regress"],
    examples=[EST + ["_regress y x", "_regress"]])
cmd("_test", "tests (built-in)", "{cmd:_test} ...",
    "The built-in command of {help test}, with its syntax and options.", internal=True, see=["test"],
    examples=[EST + ["regress y x g", "_test x g"]])
cmd("_label", "labels (built-in)", "{cmd:_label} ...",
    "The built-in command of {help label}, with its syntax and options.", internal=True, see=["label"],
    examples=[["set obs 2", "generate x = _n", "_label variable x \"a label\""]])
cmd("_merge", "merge (built-in)", "{cmd:_merge} ...",
    "The built-in command of {help merge}, with its syntax and options.", internal=True, see=["merge"],
    examples=[MK + ["sort x", "save m1, replace", "_merge x using m1", "count"]])
cmd("_move", "move a variable", "{cmd:_move} {it:varname1} {it:varname2}",
    "Moves the first variable to the position of the second, which moves one place on.", internal=True,
    see=["order"], examples=[MK + ["_move y x", "describe"]])
cmd("_return", "hold and restore r() results",
    ["{cmd:_return hold} {it:name}", "{cmd:_return res:tore} {it:name}|{cmd:_all} [{cmd:,} {opt hold}]",
     "{cmd:_return drop} {it:name}|{cmd:_all}", "{cmd:_return dir}"],
    "Sets the current r() results aside under a name, brings them back, drops or lists held sets (used by "
    "programs that must run other r-class commands).",
    [("{opt hold}", "{cmd:restore}: keeps the set held after restoring it.")], internal=True, see=["return"],
    examples=[MK + ["summarize x", "_return hold sx", "count", "_return restore sx", "display r(mean)"]])
cmd("_findhlpalias", "the alias of a help topic", "{cmd:_findhlpalias} {it:topic}",
    "Stores in {cmd:r(name)} the help file a topic is an alias of, from the alias files; a topic without an "
    "alias is return code 111.", internal=True, see=["help"],
    examples=[["_findhlpalias cd", "display \"`r(name)'\""]])
cmd("_parse", "parse compound syntax",
    ["{cmd:_parse expand} {it:stub1} {it:stub2} {cmd::} {it:src} [{cmd:,} {opt common(names)} {opt gweight}]",
     "{cmd:_parse canon:icalize} {it:dest} {cmd::} {it:stub1} {it:stub2} [{cmd:,} {opt drop} {opt gweight}]",
     "{cmd:_parse comma} {it:before} {it:after} {cmd::} {it:src}",
     "{cmd:_parse combine} {it:dest} {cmd::} {it:src}",
     "{cmd:_parse combop} {it:dest} {cmd::} {it:src}{cmd:,} {opt option(name)} [{opt opsin} {opt rightmost}]",
     "{cmd:_parse factor} {it:dest} {cmd::} {it:src}{cmd:,} {opt option(name)} [{opt to(template)} "
     "{opt rmquotes} {opt n(#)}]",
     "{cmd:_parse factordot} {it:dest} {cmd::} {it:src} [{cmd:,} {opt n(#)}]",
     "{cmd:_parse expandarg} {it:dest} {cmd::} {it:src}{cmd:,} {opt option(name)} {opt n(#)}"],
    "Parses the compound syntax of commands made of several parts in parentheses or separated by "
    "{cmd:||}, with shared options and numbered options {cmd:p1()}, {cmd:p2()}, ...; every name is a local "
    "macro of the running program.",
    [("{opt common(names)}", "{cmd:expand}: options that are shared by all parts."),
     ("{opt gweight}", "{cmd:expand}, {cmd:canonicalize}: a weight applies to all parts."),
     ("{opt drop}", "{cmd:canonicalize}: leaves out the shared options."),
     ("{opt option(name)}", "the option merged or spread."), ("{opt opsin}", "{cmd:combop}: the option's "
      "arguments are options themselves."),
     ("{opt rightmost}", "{cmd:combop}: the last one wins."), ("{opt to(template)}", "{cmd:factor}: the "
      "option the pieces are put into."),
     ("{opt rmquotes}", "{cmd:factor}: removes the quotes of the pieces."), ("{opt n(#)}", "how many numbered "
      "options.")], internal=True, see=["syntax"],
    examples=[["local s \"a, b\"", "_parse comma before after : s", "display \"`before' / `after'\""]])
# ---- estimators, exchange formats and other commands -----------------------------------------------
ML_OPTS = ("{opt iter:ate(#)} {opt tol:erance(#)} {opt ltol:erance(#)} {opt nrtol:erance(#)} {opt nonrtol:erance} "
           "{opt tr:ace} {opt nolo:g} {opt crittype(text)}", "control the maximisation, as for {help probit}.")
cmd("constraint", "define linear constraints",
    ["{cmd:constraint} [{cmdab:def:ine}] {it:#} {it:exp} {cmd:=} {it:exp}",
     "{cmd:constraint} {cmd:dir}|{cmdab:l:ist} [{it:numlist}|{cmd:_all}]",
     "{cmd:constraint drop} {it:numlist}|{cmd:_all}", "{cmd:constraint free}", "{cmd:constraint get} {it:#}"],
    "Defines numbered linear constraints on coefficients (1 to 1999), as the text of an equation such as "
    "{cmd:x1 = x2} or {cmd:[eq1]x = 0}, which estimators that take {opt constraints()} turn into their "
    "constraint matrix; an empty text drops the constraint. Lists and drops constraints; {cmd:free} returns "
    "an unused number in {cmd:r(free)} and {cmd:get} the text of one in {cmd:r(contents)}.",
    keys="constraints linear restrictions", see=["mlogit"],
    examples=[["constraint define 1 x = 0", "constraint 2 [2]x = [3]x", "constraint list", "constraint free",
               "constraint drop 1 2"]])
cmd("cox", "Cox proportional hazards regression",
    "{cmd:cox} {it:timevar} [{it:indepvars}] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits the Cox proportional hazards model of the time in the first variable on the others by maximum "
    "partial likelihood; without variables it shows the last results again. Observations fail when "
    "{opt dead()} is not 0 (all fail without it).",
    [("{opt d:ead(varname)}", "the failure indicator (0 censored)."),
     ("{opt t0(varname)}", "the entry time, for late entry."),
     ("{opt i:d(varname)} {opt tv:id(varname)}", "the subject, with several records a subject."),
     ("{opt st:rata(varlist)}", "up to five variables whose groups have their own baseline hazard."),
     ("{opt tvc(varlist)} {opt texp(exp)}", "covariates that interact with a function of time (texp(), "
      "the time itself by default)."),
     ("{opt bre:slow} {opt efr:on} {opt exactp} {opt exactm}", "the method for tied failures (Breslow by "
      "default)."),
     ("{opt hr}", "shows hazard ratios."), ("{opt nocoef} {opt nohead:er}", "shows no table, or no header."),
     ("{opt l:evel(#)}", "the confidence level."),
     ("{opt r:obust} {opt cl:uster(varname)}", "robust standard errors, clustered."),
     ("{opt mg:ale(newvar)}", "martingale residuals."),
     ("{opt esr(newvars)} {opt sch:oenfeld(newvars)} {opt sca:ledsch(newvars)}", "efficient score and "
      "Schoenfeld residuals, one variable a covariate."),
     ("{opt bases:urv(newvar)} {opt basehc(newvar)} {opt basec:hazard(newvar)}", "the baseline survivor "
      "function, hazard contributions and cumulative hazard."),
     ("{opt theta(#)} {opt gampen(varname)}", "a gamma frailty of variance theta shared by the groups of "
      "gampen()."),
     ("{opt ref:ine} {opt noref:ine} {opt adj:ust} {opt noadj:ust}", "refinements of the exact and frailty "
      "computations (on by default)."),
     ("{opt matfrom(matname)} {opt lnf(name)} {opt gradient(name)} {opt hessian(name)} {opt TESTB}",
      "start values, and evaluation only at them into the scalar and matrices named."),
     ("{opt iter:ate(#)} {opt tol:erance(#)} {opt ltol:erance(#)} {opt tr:ace} {opt nolo:g} {opt off:set(varname)} "
      "{opt crittype(text)}", "control the maximisation, as for {help probit}.")],
    "survival hazard proportional-hazards failure censored", see=["predict"],
    examples=[["set obs 40", "set seed 2", "generate x = rnormal()", "generate t = -ln(runiform()) * exp(-x)",
               "generate d = runiform() < 0.8", "cox t x, dead(d)", "cox t x, dead(d) hr efron nolog"]])
cmd("manova", "multivariate analysis of variance",
    "{cmd:manova} {it:depvarlist} {cmd:=} {it:termlist} " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits a multivariate analysis of variance of several dependent variables on categorical terms, their "
    "interactions ({cmd:a*b}), nested terms ({cmd:a|b}) and continuous covariates, and shows Wilks' lambda, "
    "Pillai's trace, the Lawley-Hotelling trace and Roy's largest root for each term; without variables it "
    "shows the last results again.",
    [("{opt cont:inuous(varlist)}", "variables that are continuous."),
     ("{opt ca:tegory(varlist)} {opt cl:ass(varlist)}", "variables that are categorical (the default)."),
     ("{opt nocons:tant}", "fits no constant."), ("{opt nodev}", "does not centre the dependent variables."),
     ("{opt d:etail}", "shows the levels of the categorical variables."),
     ("{opt noman:ova}", "leaves out the table."), ("{opt noo:utput}", "shows nothing."),
     ("{opt l:evel(#)}", "the confidence level.")], "multivariate anova wilks pillai", see=["manovatest", "anova"],
    examples=[["set obs 30", "set seed 3", "generate g = mod(_n, 3)", "generate y1 = g + rnormal()",
               "generate y2 = -g + rnormal()", "manova y1 y2 = g", "manovatest g"]])
cmd("manovatest", "tests after manova",
    ["{cmd:manovatest} {it:termlist} [{cmd:/} {it:termlist}] [{cmd:,} {opt ytr:ansform(matname)}]",
     "{cmd:manovatest ,} {opt test(matname)} [{opt ytr:ansform(matname)}]", "{cmd:manovatest , showorder}"],
    "Tests after {cmd:manova} that the effects of terms are zero, against the residual or against the error "
    "terms after {cmd:/}, or that the linear combinations of the design columns in a matrix are zero; "
    "results in {cmd:r()}.",
    [("{opt ytr:ansform(matname)}", "tests transformed dependent variables."),
     ("{opt test(matname)}", "the matrix of linear combinations of the design columns."),
     ("{opt showorder}", "shows the order of the design columns.")], "multivariate test", see=["manova"],
    examples=[["set obs 30", "set seed 3", "generate g = mod(_n, 3)", "generate y1 = g + rnormal()",
               "generate y2 = -g + rnormal()", "manova y1 y2 = g", "manovatest g", "manovatest , showorder"]])
cmd("anovadef", "the design columns of the last anova",
    "{cmd:anovadef} [{cmd:,} {opt alt} {opt showorder}]",
    "Tells which term and which levels each column of the design matrix of the last {cmd:anova} or "
    "{cmd:manova} stands for, in {cmd:r()}.",
    [("{opt alt}", "returns the names of the variables and their levels instead."),
     ("{opt showorder}", "shows the list; not with {opt alt}.")], "anova design columns", see=["anova"],
    examples=[["set obs 12", "generate g = mod(_n, 3)", "generate y = g + _n / 10", "anova y g",
               "anovadef, showorder"]])
cmd("mlogit", "multinomial logistic regression",
    "{cmd:mlogit} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits a multinomial logistic model of an outcome with unordered categories by maximum likelihood, one "
    "equation for each outcome but the base; without variables it shows the last results again.",
    [("{opt b:aseoutcome(#)}", "the outcome whose coefficients are 0 (the most frequent by default); "
      "{opt basecategory(#)} under version control before 10."),
     ("{opt rrr}", "shows relative-risk ratios."), ("{opt c:onstraints(numlist)}", "the constraints applied "
      "(see {help constraint})."),
     ("{opt r:obust} {opt cl:uster(varname)}", "robust standard errors, clustered."),
     ("{opt sc:ore(newvars)}", "score variables, one an equation."),
     ("{opt nocons:tant}", "fits no constants."), ("{opt col:linear}", "keeps collinear variables."),
     ("{opt l:evel(#)}", "the confidence level."), ("{opt notable}", "shows no table."), ML_OPTS],
    "multinomial logit categories unordered", see=["constraint", "predict"],
    examples=[["set obs 90", "set seed 4", "generate x = rnormal()", "generate y = 1 + (x + rnormal() > 0) + "
               "(x + rnormal() > 1)", "mlogit y x", "mlogit y x, baseoutcome(1) rrr nolog"]])
cmd("clogit", "conditional logistic regression",
    "{cmd:clogit} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}]{cmd:,} {opt gr:oup(varname)} "
    "[{it:options}]",
    "Fits the conditional (fixed-effects) logistic model of a 0/1 outcome, with the observations grouped by "
    "the group variable, by maximum likelihood; without variables it shows the last results again.",
    [("{opt gr:oup(varname)}", "the groups; required ({opt st:rata()} is the same)."),
     ("{opt or}", "shows odds ratios."), ("{opt nowarn}", "leaves out the notes on the groups."),
     ("{opt nodisplay}", "shows nothing."), ("{opt l:evel(#)}", "the confidence level."),
     ("{opt off:set(varname)}", "an offset."), ML_OPTS], "conditional logit matched case-control fixed-effects",
    see=["logit"],
    examples=[["set obs 60", "set seed 5", "generate g = ceil(_n / 3)", "generate x = rnormal()",
               "generate y = x + rnormal() > 0", "clogit y x, group(g)"]])
cmd("qreg", "quantile regression",
    "{cmd:qreg} {it:depvar} [{it:indepvars}] " + IFIN + " [{it:weight}] [{cmd:,} {it:options}]",
    "Fits a quantile (by default median) regression by least absolute deviations; the iteration log is "
    "shown and the results are stored in {cmd:e()} and {cmd:r()}.",
    [("{opt q:uantile(#)}", "the quantile, 0.5 by default."), ("{opt acc:uracy(#)}", "the accuracy of the "
      "iterations (1e-10)."),
     ("{opt nocons:tant}", "fits no intercept."), ("{opt l:evel(#)}", "the confidence level."),
     ("{opt iter:ate(#)} {opt tr:ace}", "the most iterations; a trace of them.")],
    "quantile median regression least-absolute-deviations", see=["regress"],
    examples=[["set obs 40", "set seed 6", "generate x = _n", "generate y = x + rnormal()", "qreg y x",
               "qreg y x, quantile(0.25)"]])
cmd("fdause", "read a SAS transport file",
    "{cmd:fdause} " + FN + " [{cmd:,} {opt clear} {opt member(name)} {opt vallabels}]",
    "Replaces the data in memory by one member of a SAS transport (XPORT) file, with its variable labels, "
    "SAS dates as dates and user formats as value-label names; a file name without a suffix gets "
    "{cmd:.xpt}. The value labels come from a file {cmd:formats.xpf} beside it when there is one.",
    [("{opt clear}", "replaces data that have changed ({opt replace} is the same)."),
     ("{opt member(name)}", "the member to read (the first by default)."),
     ("{opt vallabels}", "refuses string variables that carry a format name.")],
    "sas xport transport import", see=["fdasave", "fdadescribe"],
    examples=[["set obs 3", "generate x = _n", "fdasave ex, replace", "fdause ex, clear", "list"]])
cmd("fdadescribe", "describe a SAS transport file",
    "{cmd:fdadescribe} " + FN + " [{cmd:,} {opt member(name)}]",
    "Describes the members of a SAS transport file, or one member, without loading it; results in "
    "{cmd:r()}.", [("{opt member(name)}", "the member to describe.")], "sas xport transport describe",
    see=["fdause"], examples=[["set obs 3", "generate x = _n", "fdasave ex2, replace", "fdadescribe ex2"]])
cmd("fdasave", "write a SAS transport file",
    ["{cmd:fdasave} " + FN + " " + IFIN + " [{cmd:,} {opt replace} {opt rename} {opt val:labfile(which)}]",
     "{cmd:fdasave} " + V + " {cmd:using} " + FN + " " + IFIN + " [{cmd:,} {it:options}]"],
    "Writes the data in memory (or some variables) as a SAS transport (XPORT) file of suffix {cmd:.xpt}, "
    "with names fitted to SAS's rules.",
    [("{opt replace}", "lets an existing file be overwritten."),
     ("{opt rename}", "allows names that must change for SAS, and lists them."),
     ("{opt val:labfile(which)}", "the value labels: {cmd:xpf} (a {cmd:formats.xpf} file, the default), "
      "{cmd:sascode} (a SAS program), {cmd:both} or {cmd:none}.")], "sas xport transport export",
    see=["fdause"], examples=[["set obs 3", "generate x = _n", "fdasave ex3, replace"]])
cmd("xmlsave", "write an XML dataset or spreadsheet",
    ["{cmd:xmlsave} " + FN + " " + IFIN + " [{cmd:,} {it:options}]",
     "{cmd:xmlsave} " + V + " {cmd:using} " + FN + " " + IFIN + " [{cmd:,} {it:options}]"],
    "Writes the data in memory as an XML dataset document, or as a spreadsheet document of Excel 2003 XML; "
    "the suffix is {cmd:.xml}.",
    [("{opt doc:type(dta|excel)}", "the kind of document ({cmd:dta} by default)."),
     ("{opt leg:ible}", "indents the document for reading."), ("{opt dtd}", "includes the document type "
      "definition."), ("{opt replace}", "lets an existing file be overwritten.")], "xml export excel spreadsheet",
    see=["xmluse"], examples=[["set obs 3", "generate x = _n", "xmlsave ex, replace legible",
                              "xmlsave x using exs, doctype(excel) replace"]])
cmd("xmluse", "read an XML dataset or spreadsheet",
    "{cmd:xmluse} " + FN + " [{cmd:,} {it:options}]",
    "Reads an XML dataset document, or a sheet of an Excel 2003 XML spreadsheet, into memory; the kind is "
    "found from the file unless given.",
    [("{opt clear}", "replaces the data in memory."), ("{opt doc:type(dta|excel)}", "the kind of document."),
     ("{opt sheet(name)}", "the sheet to read."), ("{opt cell:s(range)}", "the cells to read, as A1:C10."),
     ("{opt first:row}", "the first row of the cells holds the names."), ("{opt miss:ing}", "a column "
      "whose cells are not all of one type reads the others as missing."),
     ("{opt all:string}", "reads every column as strings."), ("{opt date:string}", "reads dates as strings."),
     ("{opt nocomp:ress}", "does not compress the variables.")], "xml import excel spreadsheet",
    see=["xmlsave"], examples=[["set obs 3", "generate x = _n", "xmlsave ex, replace", "xmluse ex, clear",
                                "list"]])
cmd("zipfile", "make a zip archive",
    "{cmd:zipfile} {it:archive} {it:file_or_folder} [{it:file_or_folder} ...] [{cmd:,} {opt p:assword(text)} "
    "{opt o:verwrite} {opt l:evel(#)}]",
    "Packs files and whole folders into a new zip archive.",
    [("{opt p:assword(text)}", "encrypts the members with the zip format's password protection."),
     ("{opt o:verwrite}", "replaces an existing archive."), ("{opt l:evel(#)}", "the compression level, 1 to 9 "
      "(6).")], "zip archive compress", see=["unzipfile"],
    examples=[["file open fh using z1.txt, write replace", "file write fh \"text\" _n", "file close fh",
               "zipfile z1.zip z1.txt, overwrite"]])
cmd("unzipfile", "unpack a zip archive",
    "{cmd:unzipfile} {it:archive} [{it:member}] [{cmd:,} {opt p:assword(text)} {opt o:verwrite}]",
    "Unpacks every member of a zip archive, or one, into the working directory.",
    [("{opt p:assword(text)}", "the password of encrypted members."),
     ("{opt o:verwrite}", "replaces existing files.")], "zip archive extract", see=["zipfile"],
    examples=[["file open fh using z2.txt, write replace", "file write fh \"text\" _n", "file close fh",
               "zipfile z2.zip z2.txt, overwrite", "unzipfile z2.zip, overwrite"]])
cmd("odbc", "exchange data with ODBC data sources",
    ["{cmd:odbc list}", "{cmd:odbc query} [{it:dsn}] [{cmd:,} {opt verb:ose} {opt sche:ma} {it:connect_options}]",
     "{cmd:odbc describe} [{it:schema}{cmd:.}]{it:table} [{cmd:,} {opt dsn(name)} {it:connect_options}]",
     "{cmd:odbc load} [{it:columns}] " + IFIN + "{cmd:,} {opt t:able(name)}|{opt e:xec(\"SQL\")} {opt dsn(name)} "
     "[{opt clear} {opt replace} {opt low:ercase} {opt noq:uote} {opt sql:show} {opt allstr:ing} "
     "{opt datestr:ing} {it:connect_options}]",
     "{cmd:odbc insert} [" + V + "] " + IFIN + "{cmd:,} {opt t:able(name)} {opt dsn(name)} [{opt cr:eate}|"
     "{opt over:write}|{opt ins:ert} {opt q:uoted} {opt sql:show} {opt as(names)} {it:connect_options}]",
     "{cmd:odbc update} [" + V + "] " + IFIN + "{cmd:,} {opt t:able(name)} {opt dsn(name)} {opt whe:re(varname)} "
     "[{opt q:uoted} {opt sql:show} {it:connect_options}]",
     "{cmd:odbc exec(\"}{it:SQL}{cmd:\"),} {opt dsn(name)} [{it:connect_options}]",
     "{cmd:odbc sqlfile(\"}{it:filename}{cmd:\"),} {opt dsn(name)} [{opt loud} {it:connect_options}]"],
    "Lists the data sources of the ODBC driver manager, their tables and columns, loads a table or the "
    "result of an SQL statement, writes observations into a table, updates rows, and runs SQL statements "
    "({cmd:set odbc_libpath} names the driver manager's library). The connect options are "
    "{opt user(name)}, {opt password(text)} and {opt dialog(noprompt|prompt|complete|required)}.",
    [("{opt dsn(name)}", "the data source."), ("{opt t:able(name)} {opt e:xec(SQL)}", "the table, or the SQL "
      "statement whose result is loaded."),
     ("{opt clear} {opt replace}", "{cmd:load}: replaces the data in memory."),
     ("{opt low:ercase}", "{cmd:load}: variable names in lower case."),
     ("{opt noq:uote}", "{cmd:load}: does not quote the table's name."),
     ("{opt sql:show}", "shows the SQL statements sent."),
     ("{opt allstr:ing} {opt datestr:ing}", "{cmd:load}: reads every column, or the dates, as strings."),
     ("{opt cr:eate} {opt over:write} {opt ins:ert}", "{cmd:insert}: creates the table, empties it first, or "
      "adds to it (the default)."),
     ("{opt q:uoted}", "quotes every value."), ("{opt as(names)}", "{cmd:insert}: the column names."),
     ("{opt whe:re(varname)}", "{cmd:update}: the key column."),
     ("{opt verb:ose} {opt sche:ma}", "{cmd:query}: more about the tables, and their schemas."),
     ("{opt loud}", "{cmd:sqlfile}: shows the result sets."),
     ("{opt user(name)} {opt password(text)} {opt dialog(kind)}", "how to log in.")],
    "odbc sql database", examples=[["capture odbc list", "display _rc"]])
cmd("update", "update the installation",
    ["{cmd:update} [{cmd:,} {opt c:lass}]", "{cmd:update} {cmdab:q:uery} [{cmd:,} {opt from(source)} {opt c:lass}]",
     "{cmd:update from} {it:source}",
     "{cmd:update ado} [{cmd:,} {opt from(source)} {opt into(dir)} {opt l:ettered} {opt force}]",
     "{cmd:update executable} [{cmd:,} {opt from(source)} {opt into(dir)} {opt class(name)} {opt name(name)} "
     "{opt force}]",
     "{cmd:update all} [{cmd:,} {opt from(source)}]", "{cmd:update swap} [{cmd:,} {opt clear}]"],
    "Compares the dates of the installed ado-files, utilities and executable with those at an update "
    "source (the maker's site, or a directory or address given) and shows them ({cmd:update}, "
    "{cmd:update query}, {cmd:update from}); {cmd:update ado}, {cmd:update executable} and {cmd:update all} "
    "install what is newer, and {cmd:update swap} ends the program and starts the new executable staged "
    "by {cmd:update executable}. {cmd:dorir-wx} refuses {cmd:update executable} (the executable is updated "
    "from the window-system program) and its {cmd:update swap} puts a compressed executable in place.",
    [("{opt from(source)}", "the update source, a directory or an address."),
     ("{opt c:lass}", "{cmd:update} and {cmd:update query}: also shows the platform class and generic class."),
     ("{opt into(dir)}", "{cmd:ado} and {cmd:executable}: installs into that directory instead of the system's."),
     ("{opt l:ettered}", "{cmd:ado} with {opt into()}: puts the files in letter subdirectories."),
     ("{opt force}", "{cmd:ado} and {cmd:executable}: installs whatever the installed date."),
     ("{opt class(name)}", "{cmd:executable}: the platform class whose executable is taken."),
     ("{opt name(name)}", "{cmd:executable}: the name of the executable's file."),
     ("{opt clear}", "{cmd:swap}: goes on although the data in memory have changed."),
     ("{opt just:me}", "{cmd:executable} in {cmd:dorir-wx}: accepted and without effect.")],
    "update install upgrade", see=["net"], examples=[["capture update query, from(nosuchdir)", "display _rc"]])
cmd("_mlogit", "multinomial logit (built-in)", "{cmd:_mlogit} ...",
    "The built-in command of {help mlogit}, with its syntax and options.", internal=True, see=["mlogit"],
    examples=[["set obs 90", "set seed 4", "generate x = rnormal()", "generate y = 1 + (x + rnormal() > 0)",
               "_mlogit y x, nolog"]])
cmd("_clogit", "conditional logit (built-in)", "{cmd:_clogit} ...",
    "The built-in command of {help clogit}, with its syntax and options.", internal=True, see=["clogit"],
    examples=[["set obs 60", "set seed 5", "generate g = ceil(_n / 3)", "generate x = rnormal()",
               "generate y = x + rnormal() > 0", "_clogit y x, group(g) nolog"]])
cmd("_qreg", "quantile regression (built-in)", "{cmd:_qreg} ...",
    "The built-in command of {help qreg}, with its syntax and options.", internal=True, see=["qreg"],
    examples=[["set obs 40", "set seed 6", "generate x = _n", "generate y = x + rnormal()", "_qreg y x"]])
cmd("touch", "a command kept for old programs", "{cmd:touch} ...",
    "Says that the command has been deprecated and does nothing else.", prog=WX, examples=[["touch"]])
cmd("playsnd", "play a sound", "{cmd:playsnd}", "Plays the system's sound of a finished task.", prog=WX,
    examples=[["capture playsnd"]])

# ---- commands of the window-system program ----------------------------------------------------------
cmd("window", "message boxes, file panels, menus and windows",
    ["{cmd:window} {cmdab:stop:box} {cmd:note}|{cmd:cont}|{cmd:rusure}|{cmd:abort}|{cmd:stop}|{cmd:again} "
     "[{cmd:\"}{it:text}{cmd:\"} ...]",
     "{cmd:window} {cmdab:fo:pen}|{cmdab:fs:ave} {it:macname} {cmd:\"}{it:title}{cmd:\"} {cmd:\"}{it:filter}{cmd:\"} "
     "[{it:extension}]",
     "{cmd:window} {cmdab:m:enu} ...  (see {help wmenu})", "{cmd:window} {cmdab:man:age} ...  (see {help subwin})",
     "{cmd:window push} {it:text}"],
    "Lets programs and do-files reach the window system: a message box with up to four lines of text "
    "({cmd:rusure} and {cmd:again} ask Yes or No, and No is return code 1), a panel that asks for a file to "
    "open or save and puts its path into a global macro ({it:filter} lists descriptions and patterns "
    "separated by {cmd:|}, as {cmd:\"Data|*.dta\"}), the User menus, the windows, and the command history "
    "({cmd:push}). In batch mode the boxes and menus are ignored.", prog=WX, keys="window dialog message box",
    see=["wmenu", "subwin"],
    examples=[["window stopbox note \"a note\"", "window push display 1"]])
cmd("wmenu", "the User menus",
    ["{cmd:wmenu append submenu} {it:menu} {cmd:\"}{it:title}{cmd:\"}",
     "{cmd:wmenu append item} {it:menu} {cmd:\"}{it:text}{cmd:\"} {cmd:\"}{it:command}{cmd:\"}",
     "{cmd:wmenu append} {cmdab:sep:arator} {it:menu}", "{cmd:wmenu clear}", "{cmd:wmenu refresh}",
     "{cmd:wmenu add_recentfiles} ..."],
    "Adds submenus, items that run a command, and separators to the User menus ({it:menu} is "
    "{cmd:kvUser}, {cmd:kvUserData}, {cmd:kvUserGraphics}, {cmd:kvUserStatistics} or a submenu added "
    "before), or clears them; the same as {cmd:window menu}.", prog=WX, keys="menu user", see=["window"],
    examples=[["wmenu append item kvUser \"Describe\" \"describe\"", "wmenu clear"]])
cmd("subwin", "manage the windows",
    ["{cmd:window manage close} {cmd:graph}|{cmd:viewer} [{it:name}]",
     "{cmd:window manage close} {cmd:review}|{cmd:variables}|{cmd:doeditor}",
     "{cmd:window manage rename graph} {it:old} {it:new}",
     "{cmd:window manage forward} {cmd:results}|{cmd:command}|{cmd:review}|{cmd:variables}|{cmd:doeditor}|"
     "{cmd:graph} [{it:name}]|{cmd:viewer} [{it:name}]",
     "{cmd:window manage minimize}|{cmd:restore}", "{cmd:window manage update variable}",
     "{cmd:window manage prefs load}|{cmd:save} {it:name}", "{cmd:window manage prefs default}",
     "{cmd:window manage print graph}|{cmd:viewer}|{cmd:results}", "{cmd:subwin} ..."],
    "Closes, brings forward, renames and prints windows, hides and shows the application, refreshes the "
    "Variables window, and loads and saves named sets of window preferences; {cmd:subwin} is the same as "
    "{cmd:window manage}.", prog=WX, keys="window manage close forward", see=["window"],
    examples=[["window manage forward results", "window manage update variable"]])
cmd("doedit", "the do-file editor", "{cmd:doedit} [{it:filename}]",
    "Opens the do-file editor, empty or on a file (suffix {cmd:.do} unless given); from it the file, the "
    "selection or the rest from the current line runs as {cmd:do} or {cmd:run}.", prog=WX,
    keys="editor do-file", see=["do"], examples=[["doedit"]])
cmd("edit", "the data editor",
    ["{cmd:edit} [" + V + "] " + IFIN + " [{cmd:,} {opt nol:abel}]",
     "{cmd:browse} [" + V + "] " + IFIN + " [{cmd:,} {opt nol:abel}]"],
    "Opens the data editor on the variables and observations selected, to change values ({cmd:edit}) or "
    "only to look at them ({cmd:browse}); the command ends when the editor's window closes. In batch mode "
    "the request is ignored.", [("{opt nol:abel}", "shows numbers rather than value labels.")], prog=WX,
    keys="data editor spreadsheet browse", examples=[["set obs 3", "generate x = _n", "browse"]])
cmd("printgr", "print the front graph", "{cmd:printgr}",
    "Shows the print panel of the frontmost graph window; with none it does nothing.", prog=WX,
    keys="print graph", examples=[["printgr"]])
cmd("oldgprefs", "a command kept for old programs", "{cmd:oldgprefs} ...",
    "Says that the command has been deprecated and does nothing else.", prog=WX, examples=[["oldgprefs"]])
cmd("_dialog", "dialog boxes",
    ["{cmd:_dialog create} {it:dialogname} [{it:objectname}] [{cmd:,} {opt __NAME(name)} {opt debug} "
     "{opt __MESSAGE(text)}]",
     "{cmd:_dialog show} {it:dialogname} [{cmd:,} {opt __NAME(name)} {opt debug} {opt __MESSAGE(text)}]",
     "{cmd:_dialog run} {it:objectname}", "{cmd:_dialog discard} [{it:objectname}]",
     "{cmd:about_dlg}", "{cmd:do_dlg}", "{cmd:save_dlg}", "{cmd:use_dlg}", "{cmd:search_dlg}", "{cmd:log_dlg}",
     "{cmd:labeldefine_dlg}", "{cmd:notes_dlg}", "{cmd:odbcload_dlg}"],
    "Opens dialog boxes: {cmd:_dialog} builds a dialog from its dialog file (suffix {cmd:.dlg}, along the ado "
    "path), shows it, shows one built before, or closes one or all; the {cmd:_dlg} words open the built-in "
    "About panel, the panels to run a do-file, save or open data, the search dialog, the log menu, the "
    "value-label dialog and the notes dialog. In batch mode they are ignored.",
    [("{opt __NAME(name)}", "the name of the dialog's object."), ("{opt debug}", "lists the dialog as it is read."),
     ("{opt __MESSAGE(text)}", "a text the dialog's programs receive.")],
    prog=WX, internal=True, keys="dialog", examples=[["about_dlg", "_dialog discard"]])

# Words that share a help file: word -> file.
ALIASES = {
    "cd": "chdir", "cp": "copy", "ls": "dir", "rm": "erase", "cat": "type", "lookup": "search",
    "man": "help", "chelp": "help", "global": "macro", "local": "macro", "tempname": "tempvar",
    "tempfile": "tempvar", "marksample": "mark", "markout": "mark", "markin": "mark", "bysort": "by",
    "else": "if", "run": "do", "include": "do", "xshell": "shell", "winexec": "shell",
    "vuro_clear": "vuro", "vuro_describe": "vuro", "vuro_drop": "vuro", "vuro_memory": "vuro",
    "vuro_rename": "vuro", "vuro_which": "vuro", "vuro_vlib": "vuro", "vuro_mosave": "vuro",
    "graph": "graph7", "gr7": "graph7", "flist": "list", "m": "vuro", "mlsum": "mleval", "mlvecsum": "mleval", "mlmatsum": "mleval",
    "mlmatbysum": "mleval", "adopath": "sysdir", "keys": "lineedit", "editing": "lineedit",
    "date": "dates", "datetime": "dates", "clock": "dates", "estimates": "_estimates", "browse": "edit",
    "about_dlg": "_dialog", "do_dlg": "_dialog", "save_dlg": "_dialog", "use_dlg": "_dialog",
    "search_dlg": "_dialog", "log_dlg": "_dialog", "labeldefine_dlg": "_dialog", "notes_dlg": "_dialog",
    "odbcload_dlg": "_dialog",
    # Settings that messages and query link to by name (as help reads it: dorir/mq is dorirmq):
    # their lines of the set page, and the page of the processors.
    "maxvar": "set", "matsize": "set", "rmsg": "set", "maxdb": "set", "dorirmq": "processors",
    "set_processors": "processors",
}

# ---- the tables of the program ------------------------------------------------------------------

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
KINDS = {"N0": (0, 128, 0), "N1": (1, 0, 0), "N2": (2, 0, 0), "N3": (3, 0, 0), "N4": (4, 0, 0), "N6": (6, 0, 0),
         "NS1": (1, 0, 1), "N2S": (2, 0, 1), "S1N": (1, 1, 0), "S1S": (1, 1, 1), "S2N": (2, 1, 0), "S3S": (3, 1, 1)}


def table_body(src, table):
    m = re.search(r"\b" + table + r"\[\] = \{(.*?)\n\};", src, re.S)
    if not m:
        sys.exit("no table " + table)
    return m.group(1)


def function_table():
    """The rows of the expression function table: name -> (fewest, most arguments)."""
    src = open(os.path.join(TOP, "engine", "expr", "fcntab.cpp")).read()
    rows = {}
    for name, macro in re.findall(r'\{"([^"]+)", OP_\w+, (\w+)\}', table_body(src, "cl1_f")):
        rows[name] = (KINDS[macro][0], KINDS[macro][0])
    for name, n in re.findall(r'\{"([^"]+)", OP_\w+, (\d+), \d+, \d+, \d+\}', table_body(src, "oldcl1_f")):
        rows[name] = (int(n), int(n))
    for name, lo, hi in re.findall(r'\{"([^"]+)", OP_\w+, (\d+), (\d+), \d+, \d+\}', table_body(src, "cl2_f")):
        rows[name] = (int(lo), int(hi))
    for name in re.findall(r'\{"([^"]+)", OP_\w+\}', table_body(src, "cl3_f")):
        rows[name] = (1, 1)
    for name, n in re.findall(r'\{"([^"]+)", OP_\w+, (\d+), \d+\}', table_body(src, "cl4_f")):
        rows[name] = (int(n), int(n))
    return rows


ELTYPES = ["transmorphic", "real", "string", "complex", "numeric", "pointer"]
ORGS = ["matrix", "scalar", "vector", "rowvector", "colvector", "void"]


def builtin_table():
    """The rows of Vuro's built-in table: (name, result, fewest, most arguments)."""
    src = open(os.path.join(TOP, "vuro", "compiler", "bitab.cpp")).read()
    rows = []
    for name, el, org, lo, hi in re.findall(r'\{"([^"]+)", \d+, (\d+), (\d+), \{0, 0\}, (\d+), (\d+)\}',
                                            table_body(src, "bitable")):
        org = int(org)
        result = "void" if org == 5 else ELTYPES[int(el)] + " " + ORGS[org]
        rows.append((name, result, int(lo), int(hi)))
    return rows


# ---- writing the pages -------------------------------------------------------------------------

def wrap(line, width=200):
    """A long line of a help file split at blanks outside directives: help shows at most 245 columns of a
    line, and in a paragraph a line end is a blank."""
    out = []
    while len(line) > width:
        depth, cut = 0, -1
        for i, ch in enumerate(line):
            if ch == "{":
                depth += 1
            elif ch == "}":
                depth -= 1
            elif ch == " " and depth == 0 and i > 0:
                if i > width and cut > 0:
                    break
                cut = i
        if cut <= 0:
            break
        out.append(line[:cut])
        line = line[cut + 1:]
    out.append(line)
    return out


def wrapped(lines):
    out = []
    for l in lines:
        # {cmd:a:bc} is meant as a command word that may be shortened to a.
        l = re.sub(r"\{cmd:([A-Za-z_]+):([A-Za-z_]+)\}", r"{cmdab:\1:\2}", l)
        out += wrap(l)
    return "\n".join(out) + "\n"


def zazi_literal(text):
    """Text shown as typed: braces become their character directives."""
    return text.replace("{", "\0").replace("}", "{c )-}").replace("\0", "{c -(}")


PROGNOTE = {CONSOLE: "{p 4 4}This command works only in the terminal program {cmd:dorir-wx}.{p_end}",
            WX: "{p 4 4}This command works only in the window-system program {cmd:DorirWX}.{p_end}"}


def shown_name(e):
    return e["name"]


def helpfile(e):
    lines = ["{zazi}", "{* *! version 1.1.0}{...}", "{title:Title}", "",
             "{p 4 8}{cmd:%s} {hline 2} %s{p_end}" % (shown_name(e), e["title"]), ""]
    if e["syntax"]:
        lines += ["{title:Syntax}", ""]
        for s in e["syntax"]:
            lines.append("{p 8 12}%s{p_end}" % s)
            lines.append("")
    lines += ["{title:Description}", "", "{p 4 4}%s{p_end}" % e["desc"], ""]
    if e["internal"]:
        lines += ["{p 4 4}{cmd:%s} is a command that programs call; it is not meant to be typed." % e["name"]
                  + "{p_end}", ""]
    if e["prog"] in PROGNOTE:
        lines += [PROGNOTE[e["prog"]], ""]
    for r in e["remarks"]:
        lines += ["{p 4 4}%s{p_end}" % r, ""]
    for title, body in e["sections"]:
        lines += ["{title:%s}" % title, ""] + body + [""]
    if e["opts"]:
        lines += ["{title:Options}", ""]
        for o, t in e["opts"]:
            lines.append("{p 4 8}%s{space 3}%s{p_end}" % (o, t))
        lines.append("")
    if e["examples"]:
        lines += ["{title:Examples}", ""]
        for ex in e["examples"]:
            for c in ex:
                lines.append("{p 8 12}{cmd:. %s}{p_end}" % zazi_literal(c))
            lines.append("")
    if e["see"]:
        lines += ["{title:Also see}", "", "{p 4 4}" + ", ".join("{help %s}" % s for s in e["see"]) + "{p_end}", ""]
    return wrapped(lines)


def fn_signature(name, args):
    """zazi of a call: the name in command style, the arguments in italics."""
    if not args:
        return "{cmd:%s()}" % name
    out = ""
    for p in re.split(r"([\[\],])", args):
        p = p.strip()
        if p == ",":
            out += "{cmd:,} "
        elif p == "[":
            out += (" " if out and not out.endswith(" ") else "") + "["
        elif p == "]":
            out += "]"
        elif p == "...":
            out += "..."
        elif p:
            out += "{it:%s}" % p
    return "{cmd:%s(}%s{cmd:)}" % (name, out)


def fn_arity(args):
    """(fewest, most) arguments of an argument text: bracketed ones are optional; "..." is any number."""
    if not args.strip():
        return 0, 0
    depth, lo, hi, cur = 0, 0, 0, ""
    for ch in args + ",":
        if ch == "[":
            depth += 1
        elif ch == "]":
            depth -= 1
        elif ch == ",":
            w = cur.strip()
            if w == "...":
                hi = 255
            elif w:
                hi = hi if hi == 255 else hi + 1
                if depth == 0:
                    lo += 1
            cur = ""
        else:
            cur += ch
    return lo, max(lo, hi)


def check_functions(rows):
    covered = {}
    for section, names, args, text in FNS:
        for n in names:
            if n in covered:
                sys.exit("function twice: " + n)
            covered[n] = args
            if n in rows:
                lo, hi = fn_arity(args)
                tlo, thi = rows[n]
                if (lo, hi) != (tlo, thi) and not (thi == 255 and hi == 255 and lo <= tlo):
                    sys.exit("arguments of %s(): the text says %d to %d, the table %d to %d" % (n, lo, hi, tlo, thi))
    missing = [n for n in rows if n not in covered]
    if missing:
        sys.exit("functions of the table without a text: " + " ".join(missing))


def functions_page(page, title, intro, rows, tail=()):
    lines = ["{zazi}", "{* *! version 1.1.0}{...}", "{title:Title}", "",
             "{p 4 8}{cmd:%s} {hline 2} %s{p_end}" % (page, title), ""]
    for p in intro:
        lines += ["{p 4 4}%s{p_end}" % p, ""]
    for sec, pg, heading in SECTIONS:
        if pg != page:
            continue
        lines += ["{title:%s}" % heading, ""]
        for section, names, args, text in FNS:
            if section != sec:
                continue
            sig = ", ".join(fn_signature(n, args) for n in names)
            lines.append("{p 4 8}%s{break}%s{p_end}" % (sig, text))
        lines.append("")
    lines += list(tail)
    return wrapped(lines)


def dates_tail():
    lines = ["{title:Date-time display formats}", "",
             "{p 4 4}A date or clock value is a number; its display format says how it is shown. A format is "
             "{cmd:%t} followed by the kind letter and, optionally, a layout of the codes below (or {cmd:0} and a "
             "width, for the default layout cut to that width); {cmd:%-t} shows it left-justified, {cmd:%~t} "
             "centred. Formats of the older form {cmd:%d} with one letter a code ({cmd:%dD/N/Y}) are read too."
             "{p_end}", ""]
    for f, t in DATEFORMATS:
        lines.append("{p 8 20}{cmd:%s}{space 1}%s{p_end}" % (f, t))
    lines += ["", "{p 4 4}Codes of a layout, as in {cmd:%tdDD/NN/CCYY} or {cmd:%tcHH:MM:SS.sss}:{p_end}", ""]
    for c, t in DATECODES:
        lines.append("{p 8 20}{cmd:%s}{space 1}%s{p_end}" % (zazi_literal(c), t))
    lines += ["", "{title:Examples}", ""]
    for ex in DATE_EXAMPLES:
        for c in ex:
            lines.append("{p 8 12}{cmd:. %s}{p_end}" % zazi_literal(c))
        lines.append("")
    return lines


DATE_EXAMPLES = [
    ["display %td mdy(2, 15, 2009)", "display %tdDD/NN/CCYY date(\"15feb2009\", \"DMY\")"],
    ["display %tc clock(\"15feb2009 13:45:10.5\", \"DMYhms\")", "display %tm monthly(\"2009m2\", \"ym\")"],
]


def vuro_page(rows):
    lines = ["{zazi}", "{* *! version 1.1.0}{...}", "{title:Title}", "",
             "{p 4 8}{cmd:vuro_functions} {hline 2} the built-in functions of Vuro{p_end}", "",
             "{p 4 4}Every built-in function of the Vuro language (see {help vuro}), with its arguments and the "
             "type of what it returns. {it:x1}, {it:x2}, ... stand for the arguments; those in brackets may be left "
             "out. The names that begin with {cmd:kv_} reach the dataset, macros, scalars, matrices and results of "
             "the system; names that begin with {cmd:_} are the workers of the system's own code.{p_end}", ""]
    for heading, pick in (("Built-in functions", lambda n: not n.startswith("_")),
                          ("Workers of the system's own code", lambda n: n.startswith("_"))):
        lines += ["{title:%s}" % heading, ""]
        seen = set()
        for name, result, lo, hi in sorted(rows, key=lambda r: (r[0].lower(), r[0])):
            if not pick(name) or name in seen:
                continue
            seen.add(name)
            args = ", ".join("{it:x%d}" % i for i in range(1, lo + 1))
            if hi > lo:
                opt = ", ".join("{it:x%d}" % i for i in range(lo + 1, hi + 1)) if hi - lo <= 4 else \
                    "{it:x%d}, ..., {it:x%d}" % (lo + 1, hi)
                args = args + " [, " + opt + "]" if args else "[" + opt + "]"
            lines.append("{p 4 8}{cmd:%s(}%s{cmd:)}{space 2}{it:%s}{p_end}" % (name, args, result))
        lines.append("")
    return wrapped(lines)


def keywords(e):
    """The words of a page's keyword line: its name, the words of its title and its own keywords. In
    the keywords of the table a "~" marks how far a word may be shortened in a search ("reg~ression"
    is found by reg, regr, ...; search reads it from a "-" in the keyword file), and a "-" joins words
    that are indexed one by one."""
    words = [e["name"]]
    for w in re.findall(r"[A-Za-z][A-Za-z0-9']*", re.sub(r"\{[^}]*\}", " ", e["title"])):
        w = w.lower().strip("'")
        if len(w) > 2 and w not in STOPWORDS:
            words.append(w)
    for k in e["keys"].split():
        words += [k.replace("~", "-")] if "~" in k else [w for w in k.split("-") if w not in STOPWORDS]
    # A word that a shortened form of itself covers is left out: reg-ression covers regression.
    shortened = {w.replace("-", "") for w in words if "-" in w}
    out = []
    for w in words:
        if w and w not in out and not ("-" not in w and w in shortened):
            out.append(w)
    if len(out) > 20:
        sys.exit("more than 20 keywords: " + e["name"] + ": " + " ".join(out))
    return out


STOPWORDS = {"the", "and", "of", "to", "on", "into", "for", "with", "a", "an", "in", "its", "from", "by", "or",
             "as", "that", "is", "are", "one", "two"}


def pages():
    """Every file this script owns, as {path below sysdir/ado/base: text}."""
    files = {}
    names = {}
    for e in E:
        if e["name"] in names:
            sys.exit("twice: " + e["name"])
        names[e["name"]] = e
    for name, e in names.items():
        files[os.path.join(name[0], name + ".kvhlp")] = helpfile(e)
    rows = function_table()
    check_functions(rows)
    files[os.path.join("f", "functions.kvhlp")] = functions_page(
        "functions", "functions of expressions", FUNCTIONS_INTRO, rows)
    files[os.path.join("d", "dates.kvhlp")] = functions_page(
        "dates", "date and clock functions and date-time display formats", DATES_INTRO, rows, dates_tail())
    builtins = builtin_table()
    files[os.path.join("v", "vuro_functions.kvhlp")] = vuro_page(builtins)
    files[os.path.join("l", "lineedit.kvhlp")] = lineedit_page()
    for t in TOPICS:
        files[os.path.join(t["name"][0], t["name"] + ".kvhlp")] = topic_page(t)
    # Reference pages in the contents and the keyword file, beside the commands.
    refs = [("functions", "functions of expressions", "function functions expression math string random "
             "distribution~s probabilit~y density"),
            ("dates", "date and clock functions and display formats", "date~s clock time datetime calendar format"),
            ("vuro_functions", "the built-in functions of Vuro", "vuro matrix language built-in function~s"),
            ("lineedit", "the terminal's line editor and its keys", "editing edit key~s history recall line editor "
             "insert terminal")] + [(t["name"], t["title"], t["keys"]) for t in TOPICS]
    # The contents page.
    c = ["{zazi}", "{title:Contents}", "",
         "{p 4 4}Help is kept for every command of the system. Type {cmd:help} and a command's name, or "
         "{cmd:search} and a word; {cmd:help} and a function's name with its parentheses, as {cmd:help abs()} "
         "or {cmd:help vuro sqrt()}, shows the function's entry.{p_end}", "", "{title:Commands}", ""]
    for name in sorted(n for n in names if not names[n]["internal"]):
        c.append("{space 4}{help %s:%s}{col 24}%s" % (name, name, names[name]["title"]))
    c += ["", "{title:Commands that programs call}", ""]
    for name in sorted(n for n in names if names[n]["internal"]):
        c.append("{space 4}{help %s:%s}{col 24}%s" % (name, name, names[name]["title"]))
    c += ["", "{title:Reference}", ""]
    shown = {t["name"]: t["shown"] for t in TOPICS}
    for name, title, keys in refs:
        c.append("{space 4}{help %s:%s}{col 24}%s" % (name, shown.get(name, name), title))
    files[os.path.join("c", "contents.kvhlp")] = wrapped(c)
    # Alias files: one per first letter of the words; functions reach their page by f_ and vf_.
    alias = dict(ALIASES)
    for section, fnames, args, text in FNS:
        page = "dates" if section in ("date", "clock") else "functions"
        for n in fnames:
            alias.setdefault("f_" + n.lower(), page)
    for name, result, lo, hi in builtins:
        alias.setdefault("vf_" + name.lower(), "vuro_functions")
    known = set(names) | {r[0] for r in refs} | {"contents"}
    for e in E:
        for t in e["see"]:
            if t not in known and ALIASES.get(t) not in known:
                sys.exit("%s sees %s, which has no help file" % (e["name"], t))
    byletter = {}
    for word, target in sorted(alias.items()):
        if word == target:
            continue
        if target not in known:
            sys.exit("alias of no file: " + word + " -> " + target)
        byletter.setdefault(word[0], []).append("%s\t%s" % (word, target))
    for letter, rows_ in byletter.items():
        files[os.path.join(letter, letter + "help_alias.maint")] = "\n".join(rows_) + "\n"
    # The keyword file: one record a help file.
    k = []
    for name in sorted(names):
        e = names[name]
        k.append(".e [D] %s\n.t %s\n.o %s\n.k %s\n\n" % (name, e["title"][:78], name, " ".join(keywords(e))))
    for name, title, keys in refs:
        words = keywords({"name": name, "title": title, "keys": keys})
        k.append(".e [D] %s\n.t %s\n.o %s\n.k %s\n\n" % (name, title, name, " ".join(words)))
    files[os.path.join("d", "dorir1.key")] = "".join(k)
    return files


def owned(path):
    return path.endswith(".kvhlp") or path.endswith("help_alias.maint") or path.endswith("dorir1.key")


def main():
    base = os.path.join(TOP, "sysdir", "ado", "base")
    files = pages()
    present = set()
    for d, _, fs in os.walk(base):
        for f in fs:
            rel = os.path.relpath(os.path.join(d, f), base)
            if owned(rel):
                present.add(rel)
    if sys.argv[1:] == ["--check"]:
        bad = sorted(p for p in files if p not in present or open(os.path.join(base, p)).read() != files[p])
        bad += sorted(p for p in present if p not in files)
        if bad:
            sys.exit("help files that scripts/mkhelp.py would write otherwise (run scripts/regen.sh, which "
                     "writes every generated file, or scripts/mkhelp.py): " + " ".join(bad))
        return
    for rel, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(base, rel)), exist_ok=True)
        with open(os.path.join(base, rel), "w") as f:
            f.write(text)
    for rel in present - set(files):
        os.remove(os.path.join(base, rel))


if __name__ == "__main__":
    main()
