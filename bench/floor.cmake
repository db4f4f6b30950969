# What bench/costs.sh measures Lirn against: a do-nothing JUCE plug-in built as Lirn is (the same
# formats, the same module settings and libraries), and a host program that loads N VST3
# instances of each. Built only when the script asks for them.

juce_add_plugin (LirnFloor
    COMPANY_NAME "Mirovane"
    PLUGIN_MANUFACTURER_CODE pelQ
    PLUGIN_CODE LFLR
    PRODUCT_NAME "LirnFloor"
    VERSION ${PROJECT_VERSION}
    FORMATS Standalone VST3
    VST3_CATEGORIES Fx
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    NEEDS_CURL TRUE
    NEEDS_WEB_BROWSER FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_sources (LirnFloor PRIVATE "${CMAKE_CURRENT_LIST_DIR}/FloorPlugin.cpp")
set_source_files_properties ("${CMAKE_CURRENT_LIST_DIR}/FloorPlugin.cpp" PROPERTIES COMPILE_OPTIONS "${LIRN_WARNINGS}")
# Lirn's module settings, less its own code and resources.
target_compile_definitions (LirnFloor PUBLIC
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_PLUGINHOST_VST3=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)
target_link_libraries (LirnFloor
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        PkgConfig::LIRN_CODECS
        juce::juce_recommended_config_flags)

add_executable (lirn_instance_cost "${CMAKE_CURRENT_LIST_DIR}/InstanceCost.cpp")
lirn_compile_like_plugin (lirn_instance_cost)
target_compile_options (lirn_instance_cost PRIVATE ${LIRN_WARNINGS})
target_compile_definitions (lirn_instance_cost PRIVATE
    LIRN_VST3_BINARY_DIR="$<TARGET_FILE_DIR:Lirn_VST3>"
    LIRN_FLOOR_VST3_BINARY_DIR="$<TARGET_FILE_DIR:LirnFloor_VST3>")

set_target_properties (LirnFloor LirnFloor_Standalone LirnFloor_VST3 lirn_instance_cost PROPERTIES EXCLUDE_FROM_ALL TRUE)
add_dependencies (lirn_instance_cost Lirn_VST3 LirnFloor_VST3)
