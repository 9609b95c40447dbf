# Our own sources must keep the written order of float operations on every compiler.
# 1. Every compile command of a source under processor/, engine/ or ui/ forbids contraction.
# 2. The sources named in PROBE_SOURCES, compiled as the build compiles them but for a
#    target with fused multiply-add, contain no such instruction.
# Usage: cmake -DCOMPILE_COMMANDS=... -DSOURCE_DIR=... -DWORK_DIR=... -DPROCESSOR=...
#              -DCOMPILER_ID=... -DPROBE_SOURCES=a.cpp;b.cpp -P CheckFloatContraction.cmake
include("${CMAKE_CURRENT_LIST_DIR}/CompileCommands.cmake")
read_compile_commands("${COMPILE_COMMANDS}")

if(COMPILER_ID STREQUAL "MSVC")
    set(flag "/fp:precise")
else()
    set(flag "-ffp-contract=off")
endif()

if(PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(fmaTarget "-mfma")
    set(fused "[ \t]vfn?m(add|sub)")
elseif(PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(fmaTarget "")
    set(fused "[ \t](fn?m(add|sub)|fml[as])[ \t.]")
endif()

set(failures 0)
set(ownSources 0)
set(probed 0)
list(LENGTH COMPILE_FILES count)
math(EXPR last "${count} - 1")
file(MAKE_DIRECTORY "${WORK_DIR}")

foreach(i RANGE ${last})
    list(GET COMPILE_FILES ${i} file)
    list(GET COMPILE_COMMANDS_LIST ${i} command)
    list(GET COMPILE_DIRECTORIES ${i} directory)

    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
    if(NOT relative MATCHES "^(processor|engine|ui)/")
        continue()
    endif()

    math(EXPR ownSources "${ownSources} + 1")
    string(FIND " ${command} " " ${flag} " at)
    if(at EQUAL -1)
        message(SEND_ERROR "${relative} compiles without ${flag}")
        math(EXPR failures "${failures} + 1")
    endif()

    list(FIND PROBE_SOURCES "${relative}" probe)
    if(probe EQUAL -1 OR NOT DEFINED fused OR COMPILER_ID STREQUAL "MSVC")
        continue()
    endif()

    # Same flags, but assembly for a target with FMA instead of the object file.
    string(MAKE_C_IDENTIFIER "${relative}" name)
    set(assembly "${WORK_DIR}/${name}.s")
    string(REGEX REPLACE " -o [^ ]+ -c " " ${fmaTarget} -S -o ${assembly} " probeCommand "${command}")
    if(probeCommand STREQUAL command)
        message(FATAL_ERROR "cannot turn the compile command of ${relative} into an assembly run")
    endif()

    file(REMOVE "${assembly}")
    execute_process(COMMAND sh -c "${probeCommand}" WORKING_DIRECTORY "${directory}"
                    RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "compiling ${relative} to assembly failed:\n${errors}")
    endif()

    file(STRINGS "${assembly}" fusedLines REGEX "${fused}")
    list(LENGTH fusedLines numFused)
    if(numFused GREATER 0)
        list(GET fusedLines 0 example)
        message(SEND_ERROR "${relative}: ${numFused} fused multiply-add instruction(s) where FMA is available, e.g. ${example}")
        math(EXPR failures "${failures} + 1")
    endif()
    math(EXPR probed "${probed} + 1")
endforeach()

if(ownSources EQUAL 0)
    message(FATAL_ERROR "no compile command of our own sources in ${COMPILE_COMMANDS}")
endif()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} finding(s) in ${ownSources} own sources")
endif()
message(STATUS "${ownSources} own sources compile with ${flag}; ${probed} probed with FMA available and unfused")
