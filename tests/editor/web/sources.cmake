list (APPEND LIRN_CORE_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/WebFormsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZipDirectoryTest.cpp)

list (APPEND LIRN_PLUGIN_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ContentArchiveTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebCloseTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebServiceTest.cpp)
