# The quiz model below the tabs and the window: question draw, answer naming and label tables.
# Window-free.
list (APPEND LIRN_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Base64.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LabelTables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NoRepeatPicker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OutgoingMessages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuestionDraw.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuizRandom.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResultTexts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabTexts.cpp)
