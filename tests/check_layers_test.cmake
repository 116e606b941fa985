# The folder check on a small tree made here: the includes that break a rule
# are each reported, the allowed ones are not, and the check fails the build.
#   cmake -DCHECK=<check_layers.cmake> -DLAYERS=<folders> -DWORK=<folder> -P check_layers_test.cmake
set(tree "${WORK}/layers_tree")
file(REMOVE_RECURSE "${tree}")

# file | included header | reported
set(cases
  "engine/core/reaches_up.h|schema/game_params.h|yes"
  "xmlbind/binding.cpp|schema/scene_records.h|yes"
  "schema/records.cpp|engine/core/eng.h|no"
  "schema/own.cpp|schema/records.h|no"
  "app/main.cpp|scenes/start.h|no"
  "engine/gfx/window.cpp|SDL2/SDL.h|yes"
  "platform/os/window.cpp|SDL2/SDL.h|no"
  "tests/engine/case_test.cpp|engine/detail/eng_impl.h|yes"
  "bench/draw_bench.cpp|engine/detail/eng_impl.h|yes"
  "engine/core/system.cpp|engine/detail/eng_impl.h|no"
  "tests/support/engine_access.cpp|engine/detail/eng_impl.h|no"
  "tests/gfx/draw_test.cpp|scenes/start.h|no"
)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 header)
  file(APPEND "${tree}/${file}" "#include \"${header}\"\n")
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${tree}" "-DLAYERS=${LAYERS}" -P "${CHECK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with forbidden includes")
endif()
set(failures "")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 header)
  list(GET parts 2 reported)
  string(FIND "${err}" "${file}: #include \"${header}\"" at)
  if(reported STREQUAL "yes" AND at EQUAL -1)
    string(APPEND failures "not reported: ${file} -> ${header}\n")
  elseif(reported STREQUAL "no" AND NOT at EQUAL -1)
    string(APPEND failures "reported though allowed: ${file} -> ${header}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}check output:\n${err}")
endif()

# Without the forbidden includes the same tree passes.
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 2 reported)
  if(reported STREQUAL "yes")
    file(REMOVE "${tree}/${file}")
  endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${tree}" "-DLAYERS=${LAYERS}" -P "${CHECK}"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the check refused allowed includes:\n${err}")
endif()
