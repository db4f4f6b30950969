# What bench/costs.sh measures Lirn against: a hello-world window of the quiz window's size, and
# a program that holds N Lirn processors next to N do-nothing processors. Built only when the
# script asks for them.

juce_add_gui_app (LirnFloorWindow PRODUCT_NAME "LirnFloorWindow")
target_sources (LirnFloorWindow PRIVATE "${CMAKE_CURRENT_LIST_DIR}/FloorWindow.cpp")
target_compile_definitions (LirnFloorWindow PRIVATE JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0)
target_link_libraries (LirnFloorWindow PRIVATE juce::juce_gui_basics juce::juce_recommended_config_flags)
set_source_files_properties ("${CMAKE_CURRENT_LIST_DIR}/FloorWindow.cpp" PROPERTIES COMPILE_OPTIONS "${LIRN_WARNINGS}")

add_executable (lirn_instance_cost "${CMAKE_CURRENT_LIST_DIR}/InstanceCost.cpp")
lirn_compile_like_plugin (lirn_instance_cost)
target_compile_options (lirn_instance_cost PRIVATE ${LIRN_WARNINGS})

set_target_properties (LirnFloorWindow lirn_instance_cost PROPERTIES EXCLUDE_FROM_ALL TRUE)
