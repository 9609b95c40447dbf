# Ninja and make run every compile command through /bin/sh, which is dash on Debian but
# bash elsewhere (macOS, Fedora, Arch). Each command must mean the same to both: bash's
# brace expansion and globbing may change no word of it.
# Usage: cmake -DCOMPILE_COMMANDS=... -DBASH=... -P CheckShellExpansion.cmake
include("${CMAKE_CURRENT_LIST_DIR}/CompileCommands.cmake")
read_compile_commands("${COMPILE_COMMANDS}")

set(failures 0)
set(checked 0)
list(LENGTH COMPILE_FILES count)
math(EXPR last "${count} - 1")

foreach(i RANGE ${last})
    list(GET COMPILE_FILES ${i} file)
    list(GET COMPILE_COMMANDS_LIST ${i} command)

    # One word per line, as the compiler would receive them.
    execute_process(COMMAND "${BASH}" -c "printf '%s\\n' ${command}"
                    OUTPUT_VARIABLE expanded RESULT_VARIABLE expandedResult)
    execute_process(COMMAND "${BASH}" -c "set +B -f; printf '%s\\n' ${command}"
                    OUTPUT_VARIABLE literal RESULT_VARIABLE literalResult)

    if(NOT expandedResult EQUAL 0 OR NOT literalResult EQUAL 0)
        message(SEND_ERROR "bash could not read the command for ${file}")
        math(EXPR failures "${failures} + 1")
    elseif(NOT expanded STREQUAL literal)
        string(REPLACE ";" "\\;" expanded "${expanded}")
        string(REPLACE ";" "\\;" literal "${literal}")
        string(REPLACE "\n" ";" expandedWords "${expanded}")
        string(REPLACE "\n" ";" literalWords "${literal}")
        set(gained ${expandedWords})
        set(lost ${literalWords})
        list(REMOVE_ITEM gained ${literalWords})
        list(REMOVE_ITEM lost ${expandedWords})
        message(SEND_ERROR "bash changes the compile command of ${file}:\n  written: ${lost}\n  becomes: ${gained}")
        math(EXPR failures "${failures} + 1")
    endif()

    math(EXPR checked "${checked} + 1")
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} of ${checked} compile commands change under bash")
endif()
message(STATUS "${checked} compile commands mean the same under bash and a shell without brace expansion")
