# The ten exercise tabs, driven through a fake editor.
list (APPEND LIRN_PLUGIN_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ChannelTabTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuizTabTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingTabTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabLayoutTest.cpp)
