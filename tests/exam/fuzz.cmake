# The exam tag comparison under the fuzz replay (and libFuzzer with LIRN_FUZZ=ON). Included by the
# top level after tests/fuzz/CMakeLists.txt, whose lirn_add_fuzz_target takes paths relative to
# tests/fuzz.
lirn_add_fuzz_target (ExamTag ../exam/ExamTagFuzzTarget.cc examtag
    INSTRUMENTED_SOURCES ${LIRN_CORE_SOURCES})
