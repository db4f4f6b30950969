# Shared codes, the exercise table and helpers: window-free.
list (APPEND LIRN_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Exercises.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LeadingInteger.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Random.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegularFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TypefaceChoice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utf8.cpp)
