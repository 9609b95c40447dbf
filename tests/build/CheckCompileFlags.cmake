# Reads the build's compile commands and checks that the framework's own sources, and the
# copies of them the build patches, compile with their warnings silenced (-w), and that
# every file of ours compiles with -Werror, the framework's recommended warnings and the
# framework's headers as system headers.
# Run with cmake -DCOMMANDS=<compile_commands.json> -DMODULES=<framework modules folder>
#   -DCOPIES=<folder of the patched framework copies>
#   -DSOURCE=<project folder> -DBINARY=<build folder> -P CheckCompileFlags.cmake
file(READ "${COMMANDS}" json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")

set(framework_files 0)
set(copied_files 0)
set(our_files 0)
set(problems "")

foreach(index RANGE ${last})
    string(JSON file GET "${json}" ${index} file)
    string(JSON command GET "${json}" ${index} command)
    set(command " ${command} ")

    string(FIND "${file}" "${MODULES}/" in_framework)
    string(FIND "${file}" "${COPIES}/" in_copies)
    string(FIND "${file}" "${SOURCE}/" in_source)
    string(FIND "${file}" "${BINARY}/" in_build)

    if(in_framework EQUAL 0 OR in_copies EQUAL 0)
        if(in_copies EQUAL 0)
            math(EXPR copied_files "${copied_files} + 1")
        else()
            math(EXPR framework_files "${framework_files} + 1")
        endif()
        if(NOT command MATCHES " -w ")
            list(APPEND problems "framework source without -w: ${file}")
        endif()
    elseif(in_source EQUAL 0 AND NOT in_build EQUAL 0)
        math(EXPR our_files "${our_files} + 1")
        foreach(flag IN ITEMS -Werror -Wall -Wpedantic -Wswitch-enum)
            if(NOT command MATCHES " ${flag} ")
                list(APPEND problems "our file without ${flag}: ${file}")
            endif()
        endforeach()
        if(command MATCHES " -w ")
            list(APPEND problems "our file with its warnings silenced: ${file}")
        endif()
        string(FIND "${command}" " -I${MODULES} " plain_include)
        string(FIND "${command}" " -isystem ${MODULES} " system_include)
        if(NOT plain_include EQUAL -1 OR system_include EQUAL -1)
            list(APPEND problems "our file sees the framework's headers as its own: ${file}")
        endif()
    endif()
endforeach()

if(framework_files EQUAL 0 OR copied_files EQUAL 0 OR our_files EQUAL 0)
    list(APPEND problems "found ${framework_files} framework sources, ${copied_files} patched copies and ${our_files} of ours")
endif()

if(problems)
    list(JOIN problems "\n" text)
    message(FATAL_ERROR "${text}")
endif()
message(STATUS "${framework_files} framework sources and ${copied_files} patched copies quiet, ${our_files} of ours strict")
