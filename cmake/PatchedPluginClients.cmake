# Two of the framework's plug-in clients (7.0.5) trust what a saved state says about itself:
# - the VST3 wrapper takes the size stored before "JUCEPrivateData" at the end of a state
#   and reads wherever it points, then reads those bytes with a tree reader that trusts
#   every count in them;
# - the LV2 client decodes the state text with a base64 reader that allocates whatever
#   byte count the text begins with (a negative one wraps to the largest size).
# One damaged byte in a saved project then crashes or hangs the host. The framework's files
# stay as installed: the build compiles copies of the two, made here at configure time with
# the changes below (each marked "VelmoraTonvik:" in the copy), in place of the originals,
# in every target that compiles them.
#
# Also runs as a script, to check that another version of a client is refused:
#   cmake -DCLIENT=<VST3|LV2> -DORIGINAL=<file> -DCOPY=<output> -P PatchedPluginClients.cmake

# Replaces `old` in the variable named by text_var, or stops configuring: a client without
# that text is not the one these changes were made for.
function(_velmora_replace_or_stop text_var old new what)
    string(FIND "${${text_var}}" "${old}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The framework's plug-in client ${VELMORA_CLIENT_BEING_PATCHED} does not contain "
            "the text this project changes (${what}). It is not the JUCE 7.0.5 client the change was "
            "written for: check how it restores a saved state and port the change in "
            "cmake/PatchedPluginClients.cmake to it.")
    endif()
    string(REPLACE "${old}" "${new}" replaced "${${text_var}}")
    set(${text_var} "${replaced}" PARENT_SCOPE)
endfunction()

macro(_velmora_patch_VST3 client_dir)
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
                // The private data is then lost, the bypass stays as it was, and the plug-in
                // gets the whole state: its own block records its length.
                if (size < jucePrivDataIdentifierSize + 2 * sizeof (uint64)
                     || privateDataSize > size - jucePrivDataIdentifierSize - 2 * sizeof (uint64))
                {
                    pluginInstance->setStateInformation (data, sizeAsInt);
                    return;
                }

                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=] "the private data's size in setStateInformation")

    _velmora_replace_or_stop(text [=[
                auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));
                setBypassed (static_cast<bool> (privateData.getProperty ("Bypass", var (false))));
]=] [=[
                // VelmoraTonvik: ValueTree::readFromData trusts every count in these bytes.
                setBypassed (readWrapperBypass (data, static_cast<size_t> (sizeInBytes)));
]=] "the private data's reader in setJucePrivateStateInformation")
endmacro()

macro(_velmora_patch_LV2 client_dir)
    _velmora_replace_or_stop(text [=[
#include "JuceLV2Defines.h"
]=] [=[
#include "JuceLV2Defines.h"

// VelmoraTonvik: the state text is decoded within its bounds.
#include "processor/WrapperStateText.h"
]=] "the includes")

    _velmora_replace_or_stop(text [=[
        MemoryBlock block;
        block.fromBase64Encoding (text);
        processor->setStateInformation (block.getData(), (int) block.getSize());
]=] [=[
        MemoryBlock block;
        // VelmoraTonvik: MemoryBlock::fromBase64Encoding allocates whatever count the text claims.
        readWrapperStateText (text, block);
        processor->setStateInformation (block.getData(), (int) block.getSize());
]=] "the state text's decoding in retrieve")
endmacro()

# Writes the copy of one client (VST3 or LV2) with this project's changes.
function(velmora_patch_plugin_client kind original copy)
    set(VELMORA_CLIENT_BEING_PATCHED "${original}")
    file(READ "${original}" text)
    get_filename_component(format_dir "${original}" DIRECTORY)
    get_filename_component(client_dir "${format_dir}" DIRECTORY)

    if(kind STREQUAL "VST3")
        _velmora_patch_VST3("${client_dir}")
    elseif(kind STREQUAL "LV2")
        _velmora_patch_LV2("${client_dir}")
    else()
        message(FATAL_ERROR "no changes for the ${kind} client")
    endif()

    set(header "// Made at configure time from ${original}\n// by cmake/PatchedPluginClients.cmake: the changes are marked \"VelmoraTonvik:\".\n\n")

    # Written only when it changed, so a new configure does not rebuild the client.
    file(WRITE "${copy}.new" "${header}${text}")
    file(COPY_FILE "${copy}.new" "${copy}" ONLY_IF_DIFFERENT)
    file(REMOVE "${copy}.new")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    velmora_patch_plugin_client("${CLIENT}" "${ORIGINAL}" "${COPY}")
    return()
endif()

set(VELMORA_FRAMEWORK_COPIES_DIR "${CMAKE_BINARY_DIR}/framework-copies")
file(MAKE_DIRECTORY "${VELMORA_FRAMEWORK_COPIES_DIR}")

# Each format's client file in the framework only includes that format's client. Debian's
# package gives every format's client target every client file, so each target that lists
# one gets the patched copy in its place.
foreach(patched IN ITEMS "VST3:VST3/juce_VST3_Wrapper.cpp" "LV2:LV2/juce_LV2_Client.cpp")
    string(REPLACE ":" ";" patched "${patched}")
    list(GET patched 0 kind)
    list(GET patched 1 client)
    set(original "${JUCE_MODULES_DIR}/juce_audio_plugin_client/${client}")
    get_filename_component(copy_name "${client}" NAME)
    set(copy "${VELMORA_FRAMEWORK_COPIES_DIR}/${copy_name}")
    set(client_file "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_${kind}.cpp")

    velmora_patch_plugin_client(${kind} "${original}" "${copy}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    set(swapped FALSE)
    foreach(target_kind IN ITEMS AAX AU AUv3 LV2 Standalone Unity VST VST3)
        if(TARGET juce_audio_plugin_client_${target_kind})
            get_target_property(sources juce_audio_plugin_client_${target_kind} INTERFACE_SOURCES)
            list(FIND sources "${client_file}" at)
            if(NOT at EQUAL -1)
                list(REMOVE_AT sources ${at})
                list(INSERT sources ${at} "${copy}")
                set_property(TARGET juce_audio_plugin_client_${target_kind} PROPERTY INTERFACE_SOURCES "${sources}")
                if(target_kind STREQUAL kind)
                    set(swapped TRUE)
                endif()
            endif()
        endif()
    endforeach()

    if(NOT swapped)
        message(FATAL_ERROR "The framework's ${kind} client target does not compile ${client_file}: "
            "cmake/PatchedPluginClients.cmake cannot put the patched client in its place.")
    endif()
endforeach()
