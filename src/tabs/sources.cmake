# Window-free sources go to LIRN_CORE_SOURCES, the rest to LIRN_PLUGIN_SOURCES.
list (APPEND LIRN_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/labels/LabelTables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/labels/TabTexts.cpp)
