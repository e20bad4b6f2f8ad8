# Makes one demo replay: plays a kept pad script through the headless runner
# from the title menu, in a working directory of its own whose data/ links to
# the game's data without any player's files, and keeps the game the script
# played (the mode's last replay, which names no best record) as OUT.
#
#   cmake -DRUNNER=vertil-headless -DDATA=build/data -DSCRIPT=mode_a.txt
#         -DSEED=24 -DFRAMES=7620 -DMODE=a -DWORK=dir -DOUT=demo-a.replay
#         -P make_demo.cmake
#
# The run is deterministic (the seed and the script decide everything, and a
# last replay holds no time stamp), so the same inputs give the same bytes.
# WORK is emptied first; OUT is replaced in one step, and left as it was
# when the run fails.
foreach(required IN ITEMS RUNNER DATA SCRIPT SEED FRAMES MODE WORK OUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "make_demo: ${required} is not given")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
# The files a run writes (the save file, replays, the log) and the demos
# themselves stay out, so every demo starts from a newcomer's data.
file(GLOB entries RELATIVE "${DATA}" "${DATA}/*")
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^(save\\.dat.*|core\\.log|replays|demos)$")
    file(CREATE_LINK "${DATA}/${entry}" "${WORK}/data/${entry}" SYMBOLIC)
  endif()
endforeach()

execute_process(
  COMMAND "${RUNNER}" --workdir "${WORK}" --seed "${SEED}" --frames "${FRAMES}" --input "${SCRIPT}"
          --out "${WORK}/last-frame.jsonl"
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_demo: ${RUNNER} failed (${status}) on ${SCRIPT}:\n${errors}")
endif()
set(played "${WORK}/data/replays/last-${MODE}.replay")
if(NOT EXISTS "${played}")
  message(FATAL_ERROR "make_demo: ${SCRIPT} left no game of mode ${MODE} (no ${played})")
endif()
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(COPY_FILE "${played}" "${OUT}.tmp")
file(RENAME "${OUT}.tmp" "${OUT}")
