# `cmake --install` puts each format where Linux hosts look under the prefix:
# <prefix>/lib/vst3, <prefix>/lib/lv2 and the Standalone in <prefix>/bin.
if(TARGET VelmoraTonvik_VST3)
    install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:VelmoraTonvik_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
endif()
if(TARGET VelmoraTonvik_LV2)
    install(DIRECTORY "$<TARGET_FILE_DIR:VelmoraTonvik_LV2>"
        DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)
endif()
if(TARGET VelmoraTonvik_Standalone AND NOT APPLE)
    install(TARGETS VelmoraTonvik_Standalone RUNTIME DESTINATION bin)
endif()
