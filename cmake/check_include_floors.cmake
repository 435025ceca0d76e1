# The floors of the house: every folder of src/ on one floor, the ground
# floor first. A source or header may include headers of its own folder and
# of the floors below its own, never of its own floor's other folders nor of
# a floor above, so that the layers stay what the folders say they are and
# no cycle can form. A folder not in the table fails too: a new subsystem
# is given its floor when it is made.
#
#   cmake -DSOURCE_DIR=<repository> -P check_include_floors.cmake
set(LUMIVAR_FLOORS
  "math platform"           # vectors; the one door to SDL and the window system
  "base"                    # globals, configuration, timer, command lines
  "gl"                      # extensions, fixed state, the render target
  "image camera"            # pictures and textures; the viewer's eye
  "text model"              # the bitmap font; the room and its drawing
  "menu physics scenefile"  # the menus; collision; the scene formats
  "scene"                   # the Scene: one frame of everything
  "app")                    # the shell: window, main loop, start-up

set(floor_index 0)
foreach(floor ${LUMIVAR_FLOORS})
  separate_arguments(folders UNIX_COMMAND "${floor}")
  foreach(folder ${folders})
    set(floor_of_${folder} ${floor_index})
  endforeach()
  math(EXPR floor_index "${floor_index} + 1")
endforeach()

file(GLOB folders RELATIVE ${SOURCE_DIR}/src LIST_DIRECTORIES true ${SOURCE_DIR}/src/*)
set(faults)
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${folder})
    continue()
  endif()
  if(NOT DEFINED floor_of_${folder})
    list(APPEND faults "src/${folder} is on no floor (cmake/check_include_floors.cmake)")
    continue()
  endif()
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_0-9]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([a-z_0-9]+)/.*$" "\\1" target "${line}")
      if(target STREQUAL folder OR NOT EXISTS ${SOURCE_DIR}/src/${target})
        continue()
      endif()
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
      if(NOT DEFINED floor_of_${target})
        continue()  # reported once, above
      elseif(NOT floor_of_${target} LESS floor_of_${folder})
        string(STRIP "${line}" line)
        list(APPEND faults "${shown}: ${line} (${target}/ is not below ${folder}/)")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes that run up or across the floors:\n  ${text}")
endif()
