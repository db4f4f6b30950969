# Window-free tests go to LIRN_CORE_TEST_SOURCES, the rest to LIRN_PLUGIN_TEST_SOURCES.
list (APPEND LIRN_CORE_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FileSearchTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LeadingIntegerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegularFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TypefaceChoiceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utf8Test.cpp)
