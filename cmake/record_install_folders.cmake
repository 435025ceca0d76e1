# Run by the install before it writes anything: notes which folders of the
# install (and their parents below the prefix) do not exist yet, so that the
# uninstall removes those it made and leaves the ones that were there, such
# as a /usr/local/bin of other programs, or the prefix itself. Needs LUMIVAR_INSTALL_FOLDERS
# (relative to the prefix) and LUMIVAR_INSTALL_FOLDER_LIST (the list to write).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(created)
foreach(folder ${LUMIVAR_INSTALL_FOLDERS})
  set(path "${root}")
  string(REPLACE "/" ";" parts "${folder}")
  foreach(part ${parts})
    set(path "${path}/${part}")
    if(NOT EXISTS "${path}")
      list(APPEND created "${path}")
    endif()
  endforeach()
endforeach()
# A folder the install made before (a repeated install) stays noted.
if(EXISTS "${LUMIVAR_INSTALL_FOLDER_LIST}")
  file(STRINGS "${LUMIVAR_INSTALL_FOLDER_LIST}" earlier)
  foreach(path ${earlier})
    # In the prefix, the prefix itself, or above it.
    string(FIND "${path}/" "${root}/" inside)
    string(FIND "${root}/" "${path}/" above)
    if(inside EQUAL 0 OR above EQUAL 0)
      list(APPEND created "${path}")
    endif()
  endforeach()
endif()
# The prefix itself, and the folders above it that it will need.
set(path "${root}")
while(NOT EXISTS "${path}" AND NOT path STREQUAL "/" AND NOT path STREQUAL "")
  list(APPEND created "${path}")
  get_filename_component(path "${path}" DIRECTORY)
endwhile()
list(REMOVE_DUPLICATES created)
string(REPLACE ";" "\n" text "${created}")
file(WRITE "${LUMIVAR_INSTALL_FOLDER_LIST}" "${text}\n")
