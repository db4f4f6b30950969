# The ten exercise tabs.
list (APPEND LIRN_PLUGIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BitDepthTab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChannelTab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CoreTab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DelayTab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DistortionTab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DynamicsTab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EffectsTab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EQTab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GainTab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuizTab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingTab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabFamily.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabLayout.cpp)
