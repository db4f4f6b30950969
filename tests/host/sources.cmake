list (APPEND LIRN_CORE_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FakeReaperHost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReaperLookUpTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReaperScanTest.cpp)
