# The REAPER host integration's data, look-up and scan: window-free. The VST3 glue that reaches
# the host context lives with the processor and the editor.
list (APPEND LIRN_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ReaperHost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReaperHostBridge.cpp)

list (APPEND LIRN_PLUGIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ReaperHostIntegration.cpp)
