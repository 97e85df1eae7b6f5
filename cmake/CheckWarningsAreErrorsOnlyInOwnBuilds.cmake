# Warnings stop the project's own builds only. A plain `cmake -S . -B x` compiles with the
# warnings but without -Werror, LUMIVEX_WERROR=ON adds it, and each configure line of the
# Makefile names the option: off for the viewer that `make`, `make run`, `make install` and
# `make package` build, on for `make test`, `make sanitize`, `make bench` and `make fuzz`.
#   cmake -DSOURCE=<source folder> -DWORK=<scratch folder> -P CheckWarningsAreErrorsOnlyInOwnBuilds.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DSOURCE=... -DWORK=... -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
file(REMOVE_RECURSE "${WORK}")
function(_fail why)
  message("FAIL: ${why}")
  set_property(GLOBAL APPEND PROPERTY _failures "${why}")
endfunction()

# Configures the scratch folder with the extra arguments and reads the compile lines it would
# run into `out_var`, one per source file.
function(_configure out_var)
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}"
                          -DCMAKE_EXPORT_COMPILE_COMMANDS=ON ${ARGN}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _log ERROR_VARIABLE _log)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "FAIL: configure ${ARGN}:\n${_log}")
  endif()
  file(READ "${WORK}/compile_commands.json" _json)
  string(JSON _count LENGTH "${_json}")
  if(_count EQUAL 0)
    message(FATAL_ERROR "FAIL: configure ${ARGN} compiles nothing")
  endif()
  math(EXPR _last "${_count} - 1")
  set(_commands)
  foreach(_i RANGE ${_last})
    string(JSON _command GET "${_json}" ${_i} command)
    string(JSON _file GET "${_json}" ${_i} file)
    # The list separator must not split a command.
    string(REPLACE ";" "," _command "${_command}")
    list(APPEND _commands "${_file}: ${_command}")
  endforeach()
  set(${out_var} "${_commands}" PARENT_SCOPE)
endfunction()

# `cmake -S . -B x` with nothing else, as a user runs it.
_configure(_plain)
foreach(_c IN LISTS _plain)
  if(_c MATCHES "-Werror")
    _fail("a plain configure compiles with -Werror: ${_c}")
    break()
  endif()
  foreach(_warning -Wall -Wextra -Wpedantic)
    if(NOT _c MATCHES " ${_warning}( |$)")
      _fail("a plain configure compiles without ${_warning}: ${_c}")
      break()
    endif()
  endforeach()
endforeach()

_configure(_strict -DLUMIVEX_WERROR=ON)
foreach(_c IN LISTS _strict)
  if(NOT _c MATCHES " -Werror( |$)")
    _fail("LUMIVEX_WERROR=ON compiles without -Werror: ${_c}")
    break()
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")

# The Makefile's configure lines, as `make -n` prints them (it runs none of them).
find_program(_make NAMES make gmake REQUIRED)
foreach(_pair viewer=OFF run=OFF package=OFF all=OFF test=ON build=ON sanitize=ON bench=ON fuzz=ON)
  string(REPLACE "=" ";" _pair "${_pair}")
  list(GET _pair 0 _target)
  list(GET _pair 1 _want)
  execute_process(COMMAND "${_make}" -n --no-print-directory -C "${SOURCE}" ${_target}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    _fail("make -n ${_target}: ${_err}")
    continue()
  endif()
  # A recipe line continued with a backslash is one command.
  string(REGEX REPLACE "\\\\\n" " " _out "${_out}")
  string(REGEX MATCHALL "cmake -S [^\n]*" _lines "${_out}")
  if(NOT _lines)
    _fail("make ${_target} configures nothing:\n${_out}")
  endif()
  foreach(_line IN LISTS _lines)
    if(NOT _line MATCHES "-DLUMIVEX_WERROR=${_want}( |$)")
      _fail("make ${_target} does not configure with LUMIVEX_WERROR=${_want}: ${_line}")
    endif()
  endforeach()
endforeach()

get_property(_failures GLOBAL PROPERTY _failures)
list(LENGTH _failures _failed)
if(_failed GREATER 0)
  message(FATAL_ERROR "${_failed} check(s) failed")
endif()
message("warnings are errors in the project's own builds only")
