# The quiz window, one file per concern.
list (APPEND LIRN_PLUGIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EditorExercise.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorMenus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorOptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorQuiz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorRestore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorTimer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LirnLookAndFeel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Localisation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PluginEditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessorTabModel.cpp)
