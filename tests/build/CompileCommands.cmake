# Shared by the build checks: reads compile_commands.json into parallel lists.
# Sets COMPILE_FILES, COMPILE_COMMANDS_LIST (commands with ";" escaped) and COMPILE_DIRECTORIES.
function(read_compile_commands path)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "no compile commands at ${path}")
    endif()

    file(READ "${path}" json)
    string(JSON count LENGTH "${json}")
    if(count EQUAL 0)
        message(FATAL_ERROR "${path} lists no compile commands")
    endif()

    set(files "")
    set(commands "")
    set(directories "")
    math(EXPR last "${count} - 1")

    foreach(i RANGE ${last})
        string(JSON file GET "${json}" ${i} file)
        string(JSON command GET "${json}" ${i} command)
        string(JSON directory GET "${json}" ${i} directory)
        string(REPLACE ";" "\\;" command "${command}")
        list(APPEND files "${file}")
        list(APPEND commands "${command}")
        list(APPEND directories "${directory}")
    endforeach()

    set(COMPILE_FILES "${files}" PARENT_SCOPE)
    set(COMPILE_COMMANDS_LIST "${commands}" PARENT_SCOPE)
    set(COMPILE_DIRECTORIES "${directories}" PARENT_SCOPE)
endfunction()
