# Fails when a file of a layer includes a file of a layer above it, or a
# file of the source tree outside the layers (tests/, tools/...).
#   cmake -DROOT=DIR "-DLAYERS=platform;geometry;..." -P check_layers.cmake
# LAYERS is the order bottom to top, as folders under ROOT. Only quoted
# includes with a folder are read ("platform/kit.h"); a bare name is a file
# beside the includer, and angle brackets name system headers.
if(NOT ROOT OR NOT LAYERS)
  message(FATAL_ERROR "check_layers: give ROOT and LAYERS")
endif()

# The deepest layer folder that holds the path, as an index; -1 for none.
function(layer_of path out_var)
  set(found -1)
  set(found_length 0)
  set(index 0)
  string(LENGTH "${path}" path_length)
  foreach(layer IN LISTS LAYERS)
    string(LENGTH "${layer}" length)
    if(length LESS path_length)
      string(SUBSTRING "${path}" 0 ${length} head)
      string(SUBSTRING "${path}" ${length} 1 after)
      if(head STREQUAL layer AND after STREQUAL "/" AND length GREATER found_length)
        set(found ${index})
        set(found_length ${length})
      endif()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

set(violations "")
set(files_read 0)
foreach(layer IN LISTS LAYERS)
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    layer_of("${file}" own)
    list(GET LAYERS ${own} own_layer)
    # A nested layer's files are checked as that layer's (game/rules is not game/).
    if(NOT own_layer STREQUAL layer)
      continue()
    endif()
    math(EXPR files_read "${files_read} + 1")
    file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/[^\"]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
      layer_of("${included}" target)
      if(target EQUAL -1)
        string(APPEND violations "\n  ${file} includes ${included}, which is in no layer")
      elseif(target GREATER own)
        list(GET LAYERS ${target} target_layer)
        string(APPEND violations
               "\n  ${file} includes ${included}: ${target_layer} stands above ${own_layer}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(files_read EQUAL 0)
  message(FATAL_ERROR "check_layers: no file read under ${ROOT}")
endif()
if(violations)
  message(FATAL_ERROR "Includes that run up the layers (bottom to top: ${LAYERS}):${violations}")
endif()
