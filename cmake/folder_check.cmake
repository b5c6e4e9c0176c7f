# Stops an install whose folder would not work as shipped: a program or library with an empty
# run-path entry (the loader reads one as the current directory, so a library of the same name
# in whatever folder the program starts from is loaded), or Qt's plugins without the SVG image
# plugin and icon engine (the style draws its check boxes' ticks from SVG). The install runs it
# last; the tests run it on the build tree and on made-up folders.
#   cmake -DFOLDER=<folder> [-DREADELF=<readelf>] [-DPLUGINS_DIR=<the folder's Qt plugins>] -P folder_check.cmake
cmake_minimum_required(VERSION 3.25)

set(problems)

# Programs and libraries by name: a shared library's (lib*.so, lib*.so.6.8.2) or one without a dot.
if(READELF)
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${FOLDER}/*")
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    if(IS_SYMLINK "${file}" OR NOT (name MATCHES "[.]so([.][0-9]+)*$" OR NOT name MATCHES "[.]"))
      continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46")
      continue()
    endif()
    execute_process(COMMAND "${READELF}" -d "${file}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      continue() # an object file or another ELF file without a dynamic section
    endif()
    string(REGEX MATCHALL "Library (runpath|rpath): \\[[^\n]*\\]" paths "${dynamic}")
    foreach(path IN LISTS paths)
      string(REGEX REPLACE "^[^[]*\\[(.*)\\]$" "\\1" value "${path}")
      if(value STREQUAL "" OR value MATCHES "^:|::|:$")
        file(RELATIVE_PATH shown "${FOLDER}" "${file}")
        list(APPEND problems "${shown} has an empty run-path entry: [${value}]")
      endif()
    endforeach()
  endforeach()
endif()

if(DEFINED PLUGINS_DIR)
  foreach(plugin "imageformats/*qsvg*" "iconengines/*qsvgicon*")
    file(GLOB found "${PLUGINS_DIR}/${plugin}")
    if(NOT found)
      list(APPEND problems "${PLUGINS_DIR}/${plugin} is missing: the Qt this build uses has no SVG plugins \
(Debian: qt6-svg-plugins, Qt's installer: its Qt SVG module), and without them the check boxes show no tick")
    endif()
  endforeach()
endif()

if(problems)
  list(JOIN problems "\n  " problems)
  message(FATAL_ERROR "The folder ${FOLDER} is not fit to ship:\n  ${problems}")
endif()
