# Runs lirn-examtag as a user would. Called by CTest with -DTOOL=<tool> -DWORK_DIR=<scratch dir>.
cmake_minimum_required (VERSION 3.22)

if (NOT TOOL OR NOT WORK_DIR)
    message (FATAL_ERROR "needs -DTOOL=... and -DWORK_DIR=...")
endif()

file (REMOVE_RECURSE "${WORK_DIR}")
file (MAKE_DIRECTORY "${WORK_DIR}")

# Runs the tool with the given arguments; expects exit code `code` and, when given, `text` in its
# output (stdout and stderr together).
function (expect_run code text)
    execute_process (COMMAND "${TOOL}" ${ARGN}
        RESULT_VARIABLE rc
        OUTPUT_VARIABLE out
        ERROR_VARIABLE out)
    if (NOT rc EQUAL code)
        message (SEND_ERROR "lirn-examtag ${ARGN}: exit ${rc}, expected ${code}\n${out}")
    elseif (NOT text STREQUAL "" AND NOT out MATCHES "${text}")
        message (SEND_ERROR "lirn-examtag ${ARGN}: output lacks '${text}'\n${out}")
    endif()
endfunction()

function (expect_size file size)
    file (SIZE "${file}" actual)
    if (NOT actual EQUAL size)
        message (SEND_ERROR "${file}: ${actual} bytes, expected ${size}")
    endif()
endfunction()

string (REPEAT "0123456789abcdef" 100 body) # 1600 bytes

# A fresh file gets a tag that its own check passes.
set (exam "${WORK_DIR}/Exam Take 1.wav")
file (WRITE "${exam}" "${body}")
expect_run (0 "tag written, title \"Exam Take 1\", 1728 bytes" "${exam}")
expect_size ("${exam}" 1728)
expect_run (0 "found, valid \\[pass\\]" --check "${exam}")

# Tagging again replaces the tool's tag: same size, still valid, new title.
expect_run (0 "tag replaced, title \"Another\"" --title Another "${exam}")
expect_size ("${exam}" 1728)
expect_run (0 "found, valid \\[pass\\]" --check "${exam}")

# One byte appended after the tag: the tag is gone from the end.
file (APPEND "${exam}" "x")
expect_run (1 "not found, invalid \\[fail\\]" --check "${exam}")

# A trailing "TAG" block that the tool did not write is kept; the new tag follows it.
set (foreign "${WORK_DIR}/foreign.wav")
string (REPEAT "f" 125 foreign_fields)
file (WRITE "${foreign}" "${body}TAG${foreign_fields}")
expect_run (0 "tag written" "${foreign}")
expect_size ("${foreign}" 1856)
expect_run (0 "found, valid \\[pass\\]" --check "${foreign}")

# Too short for a head digest that leaves the tag out: refused, file untouched.
set (short "${WORK_DIR}/short.wav")
string (SUBSTRING "${body}" 0 1023 short_body)
file (WRITE "${short}" "${short_body}")
expect_run (3 "at least 1024" "${short}")
expect_size ("${short}" 1023)
expect_run (1 "not found, invalid \\[fail\\]" --check "${short}")

# Exactly 1024 bytes before the tag is enough.
set (edge "${WORK_DIR}/edge.wav")
string (SUBSTRING "${body}" 0 1024 edge_body)
file (WRITE "${edge}" "${edge_body}")
expect_run (0 "tag written" "${edge}")
expect_run (0 "found, valid \\[pass\\]" --check "${edge}")

# Files that are not there, folders, and the command line itself.
expect_run (3 "not a file" "${WORK_DIR}/missing.wav")
expect_run (3 "not a file" "${WORK_DIR}")
expect_run (3 "cannot read" --check "${WORK_DIR}/missing.wav")
expect_run (0 "Usage: lirn-examtag" --help)
expect_run (2 "exactly one FILE")
expect_run (2 "exactly one FILE" "${exam}" "${foreign}")
expect_run (2 "no --title with --check" --check --title x "${exam}")
expect_run (2 "unknown or incomplete option '--bogus'" --bogus "${exam}")
expect_run (2 "unknown or incomplete option '--title'" "${exam}" --title)
