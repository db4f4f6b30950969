# The dialog panel, its faces (those of the web exchanges too) and the options menu.
list (APPEND LIRN_PLUGIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DialogFaces.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MyComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OptionsMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebFaces.cpp)
