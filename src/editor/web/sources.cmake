# The web-service exchanges. The form bodies, reply reading, archive-entry rules and the reading of
# an archive's directory need no window and no JUCE; the client and the archive extraction do.
# The dialog panel shows what they report (WebServiceReports).
list (APPEND LIRN_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/WebForms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZipDirectory.cpp)

list (APPEND LIRN_PLUGIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ContentArchive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebJobs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebServiceAddress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebServiceClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebServices.cpp)
