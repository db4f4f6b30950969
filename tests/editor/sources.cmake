# The quiz window, driven through its own widgets.
list (APPEND LIRN_PLUGIN_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EditorConstructionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorMenuChoicesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorPictureTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorResultsPostTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorResultsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorTickTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditorTimerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FontFoldersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuizFlowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuizInForceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuizInvariantTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuizKeysTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuizLessonTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuizSoloTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuizWalkTest.cpp)
