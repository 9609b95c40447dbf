# The framework's VST3 wrapper (7.0.5) trusts the size it stored before "JUCEPrivateData"
# at the end of a state and reads wherever it points, then reads those bytes with a tree
# reader that trusts every count in them: one damaged byte in a saved project crashes or
# hangs the host. The framework's files stay as installed; the build compiles a copy of
# the wrapper, made here at configure time with the changes below, each marked
# "VelmoraTonvik:" in the copy, in place of the original in every target that compiles it.
#
# Also runs as a script, to check that another wrapper is refused:
#   cmake -DORIGINAL=<wrapper> -DCOPY=<output> -P PatchedVST3Wrapper.cmake

# Replaces every occurrence of `old` in the variable named by text_var, or stops
# configuring: a wrapper without that text is not the one these changes were made for.
function(_velmora_replace_or_stop text_var old new what)
    string(FIND "${${text_var}}" "${old}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The framework's VST3 wrapper ${VELMORA_WRAPPER_BEING_PATCHED} does not contain "
            "the text this project changes (${what}). It is not the JUCE 7.0.5 wrapper the change was "
            "written for: check the wrapper's state restore and port the change in "
            "cmake/PatchedVST3Wrapper.cmake to it.")
    endif()
    string(REPLACE "${old}" "${new}" replaced "${${text_var}}")
    set(${text_var} "${replaced}" PARENT_SCOPE)
endfunction()

function(velmora_patch_vst3_wrapper original copy)
    set(VELMORA_WRAPPER_BEING_PATCHED "${original}")
    file(READ "${original}" text)
    get_filename_component(wrapper_dir "${original}" DIRECTORY)
    get_filename_component(client_dir "${wrapper_dir}" DIRECTORY)

    # The copy lives elsewhere: its relative includes point back at the framework's folder.
    _velmora_replace_or_stop(text "#include \"../utility/" "#include \"${client_dir}/utility/" "relative includes")

    _velmora_replace_or_stop(text [=[
#include <juce_audio_processors/format_types/juce_VST3Common.h>
]=] [=[
#include <juce_audio_processors/format_types/juce_VST3Common.h>

// VelmoraTonvik: the wrapper's private data is read within its bounds.
#include "processor/WrapperPrivateData.h"
]=] "the includes")

    _velmora_replace_or_stop(text [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=] [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // VelmoraTonvik: a damaged size points outside the state, which must hold the
                // private data, its size, the identifier and the int64 zero before them all.
                if (size < jucePrivDataIdentifierSize + 2 * sizeof (uint64)
                     || privateDataSize > size - jucePrivDataIdentifierSize - 2 * sizeof (uint64))
                    return;

                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=] "the private data's size in setStateInformation")

    _velmora_replace_or_stop(text [=[
                auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));
                setBypassed (static_cast<bool> (privateData.getProperty ("Bypass", var (false))));
]=] [=[
                // VelmoraTonvik: ValueTree::readFromData trusts every count in these bytes.
                setBypassed (readWrapperBypass (data, static_cast<size_t> (sizeInBytes)));
]=] "the private data's reader in setJucePrivateStateInformation")

    set(header "// Made at configure time from ${original}\n// by cmake/PatchedVST3Wrapper.cmake: the changes are marked \"VelmoraTonvik:\".\n\n")

    # Written only when it changed, so a new configure does not rebuild the wrapper.
    file(WRITE "${copy}.new" "${header}${text}")
    file(COPY_FILE "${copy}.new" "${copy}" ONLY_IF_DIFFERENT)
    file(REMOVE "${copy}.new")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    velmora_patch_vst3_wrapper("${ORIGINAL}" "${COPY}")
    return()
endif()

set(VELMORA_FRAMEWORK_COPIES_DIR "${CMAKE_BINARY_DIR}/framework-copies")
set(VELMORA_VST3_CLIENT "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
set(VELMORA_VST3_WRAPPER "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
set(VELMORA_PATCHED_VST3_WRAPPER "${VELMORA_FRAMEWORK_COPIES_DIR}/juce_VST3_Wrapper.cpp")

file(MAKE_DIRECTORY "${VELMORA_FRAMEWORK_COPIES_DIR}")
velmora_patch_vst3_wrapper("${VELMORA_VST3_WRAPPER}" "${VELMORA_PATCHED_VST3_WRAPPER}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VELMORA_VST3_WRAPPER}")

# The framework's client file for VST3 only includes the wrapper. Debian's package gives
# every format's client target every client file, so each one that lists it gets the copy.
set(swapped "")
foreach(kind IN ITEMS AAX AU AUv3 LV2 Standalone Unity VST VST3)
    if(TARGET juce_audio_plugin_client_${kind})
        get_target_property(sources juce_audio_plugin_client_${kind} INTERFACE_SOURCES)
        list(FIND sources "${VELMORA_VST3_CLIENT}" at)
        if(NOT at EQUAL -1)
            list(REMOVE_AT sources ${at})
            list(INSERT sources ${at} "${VELMORA_PATCHED_VST3_WRAPPER}")
            set_property(TARGET juce_audio_plugin_client_${kind} PROPERTY INTERFACE_SOURCES "${sources}")
            list(APPEND swapped ${kind})
        endif()
    endif()
endforeach()

if(NOT VST3 IN_LIST swapped)
    message(FATAL_ERROR "The framework's VST3 client target does not compile ${VELMORA_VST3_CLIENT}: "
        "cmake/PatchedVST3Wrapper.cmake cannot put the patched wrapper in its place.")
endif()
