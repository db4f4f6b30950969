# The quiz model, without a window.
list (APPEND LIRN_CORE_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Base64Test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExercisesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LabelTablesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NoRepeatPickerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OutgoingMessagesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuestionDrawTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResultTextsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabTextsTest.cpp)
