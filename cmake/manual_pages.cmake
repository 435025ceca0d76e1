# Manual pages of the installed programs, made at build time by help2man from
# each program's --help and --version, so that they say what the program
# does. Without help2man (Makefile PACKAGES installs it) they are left out.
find_program(LUMIVAR_HELP2MAN help2man)
set(LUMIVAR_MANUALS
  "lumivar|walk through textured, lightmapped 3D rooms"
  "lumivar-inspect|check scenes, images and settings as lumivar reads them"
  "lumivar-bake|bake lightmaps for a scene lumivar reads"
  "lumivar-roomgen|build, texture and bake the room that lumivar ships")
if(NOT LUMIVAR_HELP2MAN)
  message(STATUS "help2man not found: no manual pages (apt-get install help2man)")
  return()
endif()
set(pages)
foreach(entry ${LUMIVAR_MANUALS})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 program)
  list(GET entry 1 summary)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${LUMIVAR_HELP2MAN} --no-info --section=1 --name=${summary} --output=${page} $<TARGET_FILE:${program}>
    DEPENDS ${program}
    COMMENT "Manual page ${program}.1"
    VERBATIM)
  list(APPEND pages ${page})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${pages})
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
