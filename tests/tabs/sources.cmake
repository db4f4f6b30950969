# Window-free tests go to LIRN_CORE_TEST_SOURCES, the rest to LIRN_PLUGIN_TEST_SOURCES.
list (APPEND LIRN_CORE_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/labels/LabelTablesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/labels/TabTextsTest.cpp)
# The ten exercise tabs, driven through a fake editor.
list (APPEND LIRN_PLUGIN_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ChannelTabTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuizTabTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingTabTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabLayoutTest.cpp)
