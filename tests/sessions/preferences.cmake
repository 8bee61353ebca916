# Settings saved with the option permanently survive into the next run of dorir-wx: several
# runs share one HOME. Also: the proxy password never appears in the output or the file, the
# late settings are loaded when a first command is given (interactive and batch), and a damaged
# preference file is moved aside to its ".bad" name.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/home)
set(ENV{HOME} ${WORKDIR}/home)
set(ENV{TERM} dumb)
unset(ENV{S_ADO})
unset(ENV{SYSDIR_DORIR})
set(rc ${WORKDIR}/home/.dorir10/console/dorir10.rc)

# session() runs dorir-wx with the given input text and arguments (session.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/session.cmake)

function(expect_not text where what)
  string(FIND "${where}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${what}: \"${text}\" must not appear in:\n${where}")
  endif()
endfunction()

# First run: record settings.
session("set maxiter 100, permanently\nset level 90, permanently\nset httpproxypw s3cret\nset httpproxyuser bob\nset memory 20m, permanently\n" -q)
expect("(set maxiter preference recorded)" "first run")
expect("(set level preference recorded)" "first run")
expect(". set httpproxypw *" "the echoed password line is masked")
expect_not("s3cret" "${out}" "first run output")
file(READ ${rc} stored)
expect_not("s3cret" "${stored}" "the preference file")

# Second run: a new session starts with them.
session("query other\nquery network\nquery memory\n" -q)
expect("set maxiter         100" "second run")
expect("set level           90" "second run")
expect("set httpproxyuser   bob" "second run")
expect("set httpproxypw     *" "second run")
expect("set memory           20M" "second run: the memory manager reads its settings from the store")
expect_not("s3cret" "${out}" "second run output")

# A first command on the command line: the late settings (the level) are loaded all the same.
session("" -q query other)
expect("set level           90" "first command")
session("" -q -b query other)
file(READ ${WORKDIR}/dorir.log log)
set(out "${log}")
expect("set level           90" "batch mode")

# A damaged file is set aside and the run starts from the defaults.
file(WRITE ${rc} "set_c maxiter 100\nbroken line without blank\n")
session("query other\n" -q)
expect("set maxiter         16000" "damaged file")
if(NOT EXISTS ${rc}.bad)
  message(FATAL_ERROR "the damaged file was not moved to its .bad name")
endif()
file(READ ${rc}.bad bad)
if(NOT bad STREQUAL "set_c maxiter 100\nbroken line without blank\n")
  message(FATAL_ERROR "the .bad file does not hold the damaged file: ${bad}")
endif()

# The proxy password is masked in the results log and the command log and left out of the
# review history.
session("log using res.log, text\ncmdlog using cmd.txt\nset httpproxypw s3cret\n#review\ncmdlog close\nlog close\n" -q)
expect_not("s3cret" "${out}" "output with #review")
file(READ ${WORKDIR}/res.log reslog)
file(READ ${WORKDIR}/cmd.txt cmdlog)
expect_not("s3cret" "${reslog}" "the results log")
expect_not("s3cret" "${cmdlog}" "the command log")
set(out "${cmdlog}")
expect("set httpproxypw *" "the command log")

# Printer definitions are kept in the preference store: a command of 200 characters comes back
# whole in the next run, and a removed printer stays removed.
string(REPEAT "x" 198 long)
session("printer define long ps \"${long} @\"\nprinter define prn\n" -q)
session("set linesize 250\nprinter query\n" -q)
expect("long           ps        ${long} @" "a long print command in the next run")
expect_not("lpr < @" "${out}" "the removed default printer")

# Pen schemes and graph translator settings are kept in the preference store: a custom pen and
# the EPS translator's size come back in the next run; a stored pen list of three numbers
# changes only the first three pens.
session("gprefs set custom1 pen3_c 10 20 30\ntranslator set gph2eps xsize 5\n" -q)
session("gprefs query custom1\ntranslator query gph2eps\n" -q)
expect("pen3_color |  10  20  30" "a custom pen in the next run")
expect("xsize | 5.00" "the EPS translator's size in the next run")
file(READ ${rc} stored)
string(REGEX REPLACE "gschemecustom_1 pen_red [0-9,]*" "gschemecustom_1 pen_red 1,2,3" stored "${stored}")
file(WRITE ${rc} "${stored}")
session("gprefs query custom1\n" -q)
expect("background_color |   1   0   0" "pen 0 from a short list")
expect("pen2_color |   3 255   0" "pen 2 from a short list")
expect("pen3_color | 255  20  30" "pen 3's red as the scheme starts, untouched by a short list")

# The text and PostScript translators and the extension map are kept too: settings, a custom
# colour and a mapping come back in the next run; a short colour list changes only its first
# pens, and a stored margin that is no number leaves the default.
session("translator set zazi2ps lmargin 2.5\ntranslator set zazi2ps cust2_link_color 1 2 3\ntranslator set zazi2txt headertext \"My header\"\ntransmap define abc zazi\n" -q)
session("translator query zazi2ps\ntranslator query zazi2txt\ntransmap query\n" -q)
expect("lmargin | 2.50" "a PostScript margin in the next run")
expect("cust2_link_color |   1   2   3" "a custom colour in the next run")
expect("headertext | My header" "a header text in the next run")
expect(".abc               .zazi" "a mapping in the next run")
file(READ ${rc} stored)
string(REGEX REPLACE "trkdml2ps cust2_red [0-9,]*" "trkdml2ps cust2_red 7,8," stored "${stored}")
string(REGEX REPLACE "trkdml2ps lmargin [0-9.]*" "trkdml2ps lmargin abc" stored "${stored}")
file(WRITE ${rc} "${stored}")
session("translator query zazi2ps\n" -q)
expect("cust2_result_color |   8   0   0" "pen 1's red from a short list")
expect("cust2_error_color | 255   0   0" "pen 4 untouched by a short list")
expect("lmargin | 1.00" "a margin that is no number")
