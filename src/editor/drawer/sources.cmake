# The player drawer and the loading of an audio file as the loop. The loader needs the
# framework's audio formats and libsamplerate, which only the plug-in links.
list (APPEND LIRN_PLUGIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AudioFileChooser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AudioFileDecoding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AudioFileLoader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ButtonImages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawerComponent.cpp)
