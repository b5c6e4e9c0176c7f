# cmark-gfm: its CMake package where one is installed (vcpkg's names its files after the
# exported targets), else pkg-config (Debian ships only that).
find_package(cmark-gfm CONFIG QUIET CONFIGS cmark-gfm-config.cmake cmark-gfm.cmake)
find_package(cmark-gfm-extensions CONFIG QUIET CONFIGS cmark-gfm-extensions-config.cmake cmark-gfm-extensions.cmake
  PATH_SUFFIXES lib/cmake-gfm-extensions)
add_library(sorvel_cmark_gfm INTERFACE)
if(cmark-gfm_FOUND AND cmark-gfm-extensions_FOUND AND TARGET libcmark-gfm_static)
  # Its export headers mark every function dllimport unless told the libraries are static.
  target_link_libraries(sorvel_cmark_gfm INTERFACE libcmark-gfm_static libcmark-gfm-extensions_static)
  target_compile_definitions(sorvel_cmark_gfm INTERFACE CMARK_GFM_STATIC_DEFINE CMARK_GFM_EXTENSIONS_STATIC_DEFINE)
elseif(cmark-gfm_FOUND AND cmark-gfm-extensions_FOUND)
  target_link_libraries(sorvel_cmark_gfm INTERFACE libcmark-gfm libcmark-gfm-extensions)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CMARK_GFM REQUIRED IMPORTED_TARGET libcmark-gfm)
  target_link_libraries(sorvel_cmark_gfm INTERFACE PkgConfig::CMARK_GFM)
endif()

