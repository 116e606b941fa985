# The include rules of the source tree, checked on every build:
#   cmake -DROOT=<tree> -DLAYERS=<folders, lowest first, comma-separated> -P check_layers.cmake
#
# 1. A folder includes only folders below it in LAYERS (and itself); tests/,
#    bench/ and tools/ stand outside the order.
# 2. Only platform/ (and tests/, bench/, tools/) include the platform's own
#    headers: SDL, OpenGL, FFmpeg, the audio decoders, POSIX.
# 3. A folder's private headers (any "detail/" folder inside it) are included
#    only from inside that folder and from the tests' one access point,
#    tests/support/.
# Fails with one line per include that breaks a rule.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT LAYERS)
  message(FATAL_ERROR "check_layers: ROOT and LAYERS must be given")
endif()
string(REPLACE "," ";" LAYERS "${LAYERS}")

# The source folders only: the build folders beside them hold thousands of
# files and no sources.
set(files "")
foreach(top IN LISTS LAYERS ITEMS tests bench tools)
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.inc")
  list(APPEND files ${found})
endforeach()
set(platform_headers
    "(SDL2?/|SDL\\.h|GL/|epoxy/|EGL/|libav|libsw|sndfile|libopenmpt|unistd\\.h|dlfcn\\.h|pthread\\.h|sys/|spawn\\.h)")
set(bad "")
foreach(f IN LISTS files)
  string(REGEX MATCH "^[^/]+" top "${f}")
  list(FIND LAYERS "${top}" level)
  set(outside_order FALSE)
  if(top MATCHES "^(tests|bench|tools)$")
    set(outside_order TRUE)
  endif()

  file(STRINGS "${ROOT}/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" target "${line}")

    # 2: platform headers.
    if(NOT top STREQUAL "platform" AND NOT outside_order AND target MATCHES "^${platform_headers}")
      string(APPEND bad "${f}: ${line}  (platform header outside platform/)\n")
    endif()

    string(REGEX MATCH "^[^/]+" target_top "${target}")
    # 1: layers.
    if(level GREATER_EQUAL 0 AND NOT target_top STREQUAL top)
      list(FIND LAYERS "${target_top}" target_level)
      if(target_level GREATER level)
        string(APPEND bad "${f}: ${line}  (${top}/ is below ${target_top}/)\n")
      endif()
    endif()

    # 3: private headers.
    if(target MATCHES "/detail/" AND NOT target_top STREQUAL top AND NOT f MATCHES "^tests/support/")
      string(APPEND bad "${f}: ${line}  (private header of ${target_top}/)\n")
    endif()
  endforeach()
endforeach()

if(bad)
  message(FATAL_ERROR "Includes that break the folder rules:\n${bad}")
endif()
