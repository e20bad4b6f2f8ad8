# The demos the build shipped in data/demos/: each, made again from its kept
# script, is byte for byte the file the build made (the making is
# deterministic), names no best record (byte 11, the record size, is 0),
# ends as a whole game does (byte 10: game over or clear), and
# `vertil-headless --verify` plays it to its own recorded result.
#
#   cmake -DRUNNER=vertil-headless -DDATA=build/data -DDEMOS=a,24,7620,...
#         -DSCRIPTS=tools/demos -DMAKE_DEMO=tools/make_demo.cmake -DWORK=dir
#         -P demo_check.cmake
string(REPLACE "," ";" demos "${DEMOS}")
list(LENGTH demos fields)
if(fields EQUAL 0)
  message(FATAL_ERROR "no demos given")
endif()
math(EXPR last "${fields} / 3 - 1")
foreach(i RANGE ${last})
  math(EXPR at "${i} * 3")
  list(SUBLIST demos ${at} 3 demo)
  list(GET demo 0 letter)
  list(GET demo 1 seed)
  list(GET demo 2 frames)
  string(TOUPPER "${letter}" mode)
  set(shipped "${DATA}/demos/demo-${letter}.replay")
  if(NOT EXISTS "${shipped}")
    message(FATAL_ERROR "the build shipped no ${shipped}")
  endif()

  set(work "${WORK}/demo-${letter}")
  set(again "${WORK}/again-${letter}.replay")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DRUNNER=${RUNNER}" "-DDATA=${DATA}"
            "-DSCRIPT=${SCRIPTS}/mode_${letter}.txt" "-DSEED=${seed}" "-DFRAMES=${frames}"
            "-DMODE=${letter}" "-DWORK=${work}" "-DOUT=${again}" -P "${MAKE_DEMO}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mode ${mode}: the demo could not be made again (${status})")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${shipped}" "${again}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "mode ${mode}: made again, the demo is not the same bytes as ${shipped}")
  endif()

  file(READ "${shipped}" header OFFSET 8 LIMIT 4 HEX)
  string(SUBSTRING "${header}" 0 2 mode_byte)
  string(SUBSTRING "${header}" 4 2 ending_byte)
  string(SUBSTRING "${header}" 6 2 record_byte)
  math(EXPR wanted_mode "${i}")
  if(NOT mode_byte STREQUAL "0${wanted_mode}")
    message(FATAL_ERROR "mode ${mode}: ${shipped} is a game of mode byte ${mode_byte}")
  endif()
  if(NOT record_byte STREQUAL "00")
    message(FATAL_ERROR "mode ${mode}: ${shipped} names a best record (size ${record_byte})")
  endif()
  if(NOT ending_byte MATCHES "^0[01]$")
    message(FATAL_ERROR "mode ${mode}: ${shipped} is not a whole game (ending ${ending_byte})")
  endif()

  execute_process(
    COMMAND "${RUNNER}" --verify "${shipped}" --workdir "${work}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE said
    ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT said MATCHES "^mode ${mode} .*; verified\n$")
    message(FATAL_ERROR "mode ${mode}: --verify ${shipped} answered ${status}: ${said}${errors}")
  endif()
  message(STATUS "${said}")
endforeach()
