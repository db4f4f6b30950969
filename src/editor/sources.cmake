# Window-free sources go to LIRN_CORE_SOURCES, the rest to LIRN_PLUGIN_SOURCES.
list (APPEND LIRN_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/quiz/Base64.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quiz/NoRepeatPicker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quiz/OutgoingMessages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quiz/QuestionDraw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quiz/QuizRandom.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quiz/ResultTexts.cpp)

# The quiz window, one file per concern.
list (APPEND LIRN_PLUGIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EditorLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorMenus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorOptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorQuiz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorTimer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LirnLookAndFeel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Localisation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PluginEditor.cpp)
