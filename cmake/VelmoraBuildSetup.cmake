# Build-wide settings that are not about the plug-in itself: how the framework's code is
# compiled beside ours, and the test-only configuration the sanitizer build uses.
# Included before any target; velmora_finish_build_setup() runs once all targets exist.

# Off for builds that only run the unit tests (sanitizers, fuzzing): no bundles, no tools.
option(VELMORA_BUILD_PLUGINS "Build the plug-in formats, the tools and the tests that load them" ON)
option(VELMORA_BUILD_FUZZERS "Build the libFuzzer targets (clang only)" OFF)
set(VELMORA_SANITIZERS "" CACHE STRING "Sanitizers for every target, as for -fsanitize= (for example address,undefined)")

# Every target, the framework's code included, so a fault is caught wherever it lands.
if(VELMORA_SANITIZERS)
    add_compile_options(-fsanitize=${VELMORA_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${VELMORA_SANITIZERS})
endif()
if(VELMORA_BUILD_FUZZERS)
    # Coverage for the fuzzers in all code they reach; libFuzzer itself is linked into them only.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The build test reads the compile commands to check which flags each file got.
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Every directory below the top level, so source properties reach each target that
# compiles framework sources.
function(_velmora_all_directories out_var dir)
    set(result "${dir}")
    get_property(children DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        _velmora_all_directories(below "${child}")
        list(APPEND result ${below})
    endforeach()
    set(${out_var} "${result}" PARENT_SCOPE)
endfunction()

function(velmora_finish_build_setup)
    # The framework's headers are system headers for our files: warnings inside them are
    # not ours to fix and must not break our -Werror build.
    get_property(module_targets GLOBAL PROPERTY _juce_module_names)
    list(APPEND module_targets juce_vst3_headers juce_lilv_headers juce_ara_headers)
    foreach(module IN LISTS module_targets)
        if(TARGET ${module})
            get_target_property(module_includes ${module} INTERFACE_INCLUDE_DIRECTORIES)
            if(module_includes)
                set_property(TARGET ${module} APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${module_includes})
            endif()
        endif()
    endforeach()
    target_include_directories(VelmoraTonvik SYSTEM PUBLIC ${JUCE_MODULES_DIR})

    # The framework's own sources (and the copies the build patches), wherever a target
    # compiles them, with their warnings silenced: a build log then shows only what
    # concerns this project.
    file(GLOB framework_sources LIST_DIRECTORIES FALSE
        "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*.c"
        "${JUCE_MODULES_DIR}/*/*.mm" "${JUCE_MODULES_DIR}/*/*.m"
        "${JUCE_MODULES_DIR}/juce_audio_plugin_client/*/*.cpp"
        "${VELMORA_FRAMEWORK_COPIES_DIR}/*.cpp")
    _velmora_all_directories(directories "${CMAKE_SOURCE_DIR}")
    set_property(SOURCE ${framework_sources} DIRECTORY ${directories} APPEND PROPERTY COMPILE_OPTIONS -w)

    if(NOT VELMORA_BUILD_PLUGINS)
        # Still defined (the shared code lives in VelmoraTonvik), but built only on request.
        foreach(artefact IN ITEMS VelmoraTonvik_All juce_lv2_helper VelmoraTonvikRender)
            if(TARGET ${artefact})
                set_target_properties(${artefact} PROPERTIES EXCLUDE_FROM_ALL TRUE)
            endif()
        endforeach()
        foreach(format IN LISTS VELMORA_FORMATS)
            set_target_properties(VelmoraTonvik_${format} PROPERTIES EXCLUDE_FROM_ALL TRUE)
        endforeach()
    endif()
endfunction()
