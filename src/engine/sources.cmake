# The audio engine. The effect engine, the link message text, the A/B counter, the presets and
# the preferences file's scan need no window and no JUCE; the processor and its link connections do.
list (APPEND LIRN_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ABSwitching.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ParameterTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/MirovaneFilter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/MirovaneFilterBlock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/MirovaneFilterDesign.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/MirovaneFilterTables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/MirovaneSolo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/OptionBounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dsp/Pink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link/LinkFraming.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link/LinkMessage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link/LinkReplay.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link/LinkSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state/PreferencesScan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state/Presets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state/QuestionInForce.cpp)

list (APPEND LIRN_PLUGIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/HumSample.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoopPlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoopSource.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PluginProcessor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessorAudio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessorLink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessorPrograms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcessorState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link/InterInstanceLink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link/LinkConnections.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link/LinkSocketConnection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state/Preferences.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state/PreferencesFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state/StateBlob.cpp)
