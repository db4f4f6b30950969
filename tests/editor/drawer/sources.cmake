list (APPEND LIRN_PLUGIN_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AudioFileChooserTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AudioFileLoaderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawerComponentTest.cpp)
