# Exam-file verification: all window-free.

# The five printable ASCII characters mixed into an exam tag's title digest. The check and the
# tagging tool (tools/examtag) share them through the generated source below; tags written with
# one value fail the check of a build with another.
set (LIRN_EXAM_TAG_SUFFIX "Wb5@r" CACHE STRING "Exam tag title-digest suffix: five printable ASCII characters")

string (LENGTH "${LIRN_EXAM_TAG_SUFFIX}" lirn_exam_suffix_length)
if (NOT lirn_exam_suffix_length EQUAL 5 OR NOT "${LIRN_EXAM_TAG_SUFFIX}" MATCHES "^[ -~]+$")
    message (FATAL_ERROR "LIRN_EXAM_TAG_SUFFIX must be five printable ASCII characters (got '${LIRN_EXAM_TAG_SUFFIX}')")
endif()

# Written as character codes, so that quotes, backslashes or semicolons need no escaping.
string (HEX "${LIRN_EXAM_TAG_SUFFIX}" lirn_exam_suffix_hex)
set (lirn_exam_suffix_codes)
foreach (i RANGE 0 8 2)
    string (SUBSTRING "${lirn_exam_suffix_hex}" ${i} 2 lirn_exam_suffix_code)
    list (APPEND lirn_exam_suffix_codes "0x${lirn_exam_suffix_code}")
endforeach()
list (SUBLIST lirn_exam_suffix_codes 0 4 lirn_exam_suffix_four)
list (GET lirn_exam_suffix_codes 4 lirn_exam_suffix_one)
list (JOIN lirn_exam_suffix_four ", " lirn_exam_suffix_four)

configure_file ("${CMAKE_CURRENT_LIST_DIR}/ExamTagSuffix.cpp.in"
    "${CMAKE_BINARY_DIR}/generated/exam/ExamTagSuffix.cpp" @ONLY)

list (APPEND LIRN_CORE_SOURCES
    ${CMAKE_BINARY_DIR}/generated/exam/ExamTagSuffix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExamFields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExamMirror.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExamTag.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExamTagWriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Md5.cpp)
