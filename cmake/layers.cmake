# The layers of the program, bottom to top (README: Layout). A layer's code
# includes only from its own folder and the folders of the layers below it,
# and each layer is one library that links only layers below it. Two things
# hold to that:
#  - each layer compiles against its own include view, a directory in the
#    build that links to its folder and the folders below and to nothing
#    else, so an include of a folder above fails to compile;
#  - cmake/check_layers.cmake reads every include of the layers' files (the
#    headers too, which a view only sees through the files that include
#    them) and fails the build on one that runs upward.
set(VERTIL_LAYERS
    platform
    geometry
    values
    resources
    engine
    scene
    sim
    shell
    game/rules
    game/screens
    runner
    launcher
    app)

# Views are made afresh at every configure, so a changed order leaves no
# stale link behind.
file(REMOVE_RECURSE "${CMAKE_BINARY_DIR}/layers")

# Sets out_var to the include view of the layer: the layer's folder and
# those below it, plus any EXTRA folders of the source tree named after it
# (tests/ for the test binaries, bench/ for the benchmarks).
function(vertil_layer_view layer out_var)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXTRA")
  list(FIND VERTIL_LAYERS "${layer}" top)
  if(top EQUAL -1)
    message(FATAL_ERROR "vertil_layer_view: ${layer} is not a layer")
  endif()
  string(REPLACE "/" "_" name "${layer}")
  set(view "${CMAKE_BINARY_DIR}/layers/${name}")
  if(arg_EXTRA)
    list(JOIN arg_EXTRA "_" extra_name)
    set(view "${view}+${extra_name}")
  endif()
  set(folders ${arg_EXTRA})
  foreach(i RANGE ${top})
    list(GET VERTIL_LAYERS ${i} below)
    list(APPEND folders "${below}")
  endforeach()
  foreach(folder IN LISTS folders)
    if(NOT EXISTS "${view}/${folder}")
      get_filename_component(parent "${view}/${folder}" DIRECTORY)
      file(MAKE_DIRECTORY "${parent}")
      file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${view}/${folder}" SYMBOLIC)
    endif()
  endforeach()
  set(${out_var} "${view}" PARENT_SCOPE)
endfunction()

# The library name of a layer: vertil_ and the folder, "/" as "_".
function(vertil_layer_target layer out_var)
  string(REPLACE "/" "_" name "${layer}")
  set(${out_var} "vertil_${name}" PARENT_SCOPE)
endfunction()

# vertil_add_layer(LAYER SOURCES file... [USES layer...] [LIBRARIES lib...])
# The layer's library from the listed sources (paths relative to the layer's
# folder), compiled against the layer's view. USES names the layers below
# whose libraries it links; naming the layer itself or one above is an error.
# LIBRARIES are further libraries it links privately.
function(vertil_add_layer layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES;LIBRARIES")
  list(FIND VERTIL_LAYERS "${layer}" own)
  vertil_layer_target("${layer}" target)
  vertil_layer_view("${layer}" view)
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PRIVATE "${view}")
  target_link_libraries(${target} PRIVATE vertil_warnings ${arg_LIBRARIES})
  foreach(used IN LISTS arg_USES)
    list(FIND VERTIL_LAYERS "${used}" index)
    if(index EQUAL -1 OR NOT index LESS own)
      message(FATAL_ERROR "${layer} may use only layers below it, not ${used}")
    endif()
    if(used STREQUAL "platform")
      target_link_libraries(${target} PUBLIC vertil_platform_api)
    else()
      vertil_layer_target("${used}" used_target)
      target_link_libraries(${target} PUBLIC ${used_target})
    endif()
  endforeach()
endfunction()

# The include check, run by every build (target vertil_layer_check).
function(vertil_add_layer_check)
  add_custom_target(vertil_layer_check ALL
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DLAYERS=${VERTIL_LAYERS}"
            -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking that no include runs up the layers"
    VERBATIM)
endfunction()

# vertil_check_sources_listed(FOLDERS folder... [EXCEPT regex])
# Fails the configure when a .cpp file under one of the folders is in no
# target's source list (files whose path from the root matches EXCEPT
# aside): with explicit lists, a file added without its line would
# otherwise never be compiled, nor its tests run.
function(vertil_check_sources_listed)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "EXCEPT" "FOLDERS")
  set(listed "")
  set(dirs "${PROJECT_SOURCE_DIR}")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        list(APPEND listed "${path}")
      endforeach()
    endforeach()
  endwhile()
  set(unlisted "")
  foreach(folder IN LISTS arg_FOLDERS)
    file(GLOB_RECURSE files "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
    foreach(file IN LISTS files)
      file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${file}")
      if(arg_EXCEPT AND relative MATCHES "${arg_EXCEPT}")
        continue()
      endif()
      if(NOT file IN_LIST listed)
        string(APPEND unlisted "\n  ${relative}")
      endif()
    endforeach()
  endforeach()
  if(unlisted)
    message(FATAL_ERROR "Sources in no target (add each to its folder's CMakeLists.txt):${unlisted}")
  endif()
endfunction()
