list (APPEND LIRN_CORE_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dsp/FastLogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/HumIndexTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/MirovaneFilterBlockTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/MirovaneFilterConcurrencyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/MirovaneFilterExtremeValuesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/MirovaneFilterProcessTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/MirovaneFilterSetupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/MirovaneFilterSweepTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/OptionBoundsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/RandomSourcesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link/LinkFramingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link/LinkMessageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link/LinkReplayTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state/PreferencesScanTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state/PresetsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state/QuestionInForceTest.cpp)

list (APPEND LIRN_PLUGIN_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/HumSampleTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoopPlayerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PluginProcessorSmokeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessorAudioPathTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessorParametersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessorRealTimeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link/LinkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link/LinkWireTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link/ProcessorLinkTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state/PreferencesAsideTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state/PreferencesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state/ProcessorStateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state/StateBlobTest.cpp)

list (APPEND LIRN_HOST_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Vst3HostTest.cpp)
