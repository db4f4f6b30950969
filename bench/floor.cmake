# What bench/costs.sh measures Lirn against: a do-nothing JUCE plug-in built as Lirn is (the same
# formats, the same module settings and libraries), and a host program that loads N VST3
# instances of each. Built only when the script asks for them.

lirn_add_plugin (LirnFloor LFLR "LirnFloor")

target_sources (LirnFloor PRIVATE "${CMAKE_CURRENT_LIST_DIR}/FloorPlugin.cpp")
set_source_files_properties ("${CMAKE_CURRENT_LIST_DIR}/FloorPlugin.cpp" PROPERTIES COMPILE_OPTIONS "${LIRN_WARNINGS}")
# Lirn's framework modules and codecs, less its own code and resources.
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
