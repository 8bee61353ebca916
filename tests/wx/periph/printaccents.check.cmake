# The PDFs of printaccents.do read back with pdftotext: every letter as the window shows it,
# the text after it, and the page's footer and logo.
include(${CMAKE_CURRENT_LIST_DIR}/../../holds.cmake)

# Fails unless the text of PDF file F holds each of the texts after it.
function(pdf_holds f)
  # pdftotext is among the packages the tests need (scripts/deps.sh): without it the pages
  # are not read back, and the test says so.
  find_program(PDFTOTEXT pdftotext)
  if(NOT PDFTOTEXT)
    message(FATAL_ERROR "${f}: pdftotext is not installed; scripts/deps.sh installs it")
  endif()
  execute_process(COMMAND "${PDFTOTEXT}" -enc UTF-8 -layout "${WORKDIR}/${f}" -
                  OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${f}: pdftotext failed (${rc}): ${err}")
  endif()
  must_hold("the pages of ${f}" "${text}" ${ARGN})
endfunction()

pdf_holds(results.pdf "User: José" "Scheffé, Sidák and Cramér's V, after them" "Bonferroni érréur in bold"
          "typed: naïve" "a byte: é and after it" "Page 1" "Dorir")
pdf_holds(oneway.pdf "Scheffé multiple comparisons." "Sidák multiple comparisons." "Page 1" "Dorir")
