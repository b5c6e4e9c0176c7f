# What the build's own programs (the tile painter, the tests) need in their environment to start:
# Windows finds DLLs on PATH only, and a build prompt has neither Qt's folder nor the other
# libraries' there. Elsewhere run paths do it. Entries are NAME=operation:value, as
# ENVIRONMENT_MODIFICATION and `cmake -E env --modify` take them.
set(SORVEL_RUNTIME_ENV)
if(WIN32)
  list(APPEND SORVEL_RUNTIME_ENV
    "PATH=path_list_prepend:${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}"
    "QT_PLUGIN_PATH=set:${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
endif()

# The imported shared libraries other than Qt's that the program loads (vcpkg's cmark-gfm).
set(SORVEL_RUNTIME_LIBRARIES)
foreach(lib libcmark-gfm libcmark-gfm-extensions qt6keychain)
  if(TARGET ${lib})
    get_target_property(imported ${lib} IMPORTED)
    get_target_property(type ${lib} TYPE)
    if(imported AND type STREQUAL "SHARED_LIBRARY")
      list(APPEND SORVEL_RUNTIME_LIBRARIES ${lib})
      if(WIN32)
        list(APPEND SORVEL_RUNTIME_ENV "PATH=path_list_prepend:$<TARGET_FILE_DIR:${lib}>")
      endif()
    endif()
  endif()
endforeach()

# `cmake -E env` arguments that give a command that environment.
set(SORVEL_RUNTIME_ENV_ARGS)
foreach(entry IN LISTS SORVEL_RUNTIME_ENV)
  list(APPEND SORVEL_RUNTIME_ENV_ARGS --modify "${entry}")
endforeach()
