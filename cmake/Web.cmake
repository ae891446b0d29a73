# The web build (emcmake cmake ... -DSC_WEB_PREFIX=DIR; scripts/web does it): the libraries come from
# DIR, built by scripts/web-libs from Debian's source packages, never from emscripten's ports.
set(SC_WEB_PREFIX "" CACHE PATH "Install prefix of the WebAssembly libraries (scripts/web-libs)")
if(NOT IS_DIRECTORY "${SC_WEB_PREFIX}/lib")
  message(FATAL_ERROR "SC_WEB_PREFIX must name the prefix scripts/web-libs printed")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${SC_WEB_PREFIX})
list(PREPEND CMAKE_PREFIX_PATH ${SC_WEB_PREFIX})
# The sysroot's own sdl2-config.cmake would switch to emscripten's SDL port.
set(SDL2_DIR ${SC_WEB_PREFIX}/lib/cmake/SDL2 CACHE PATH "" FORCE)

# The toolchain's C++ library gaps, filled in one header every source sees first.
add_compile_options(-include ${PROJECT_SOURCE_DIR}/web/compat/Compat.h -fexceptions -Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/compat/include)
add_link_options(-fexceptions)

# SDL2_image reads PNG and JPEG through its own stb_image and writes PNG through its own miniz, yet its
# installed config asks for libpng and libjpeg whenever they are on: empty stand-ins answer it.
add_library(PNG::PNG INTERFACE IMPORTED)
add_library(JPEG::JPEG INTERFACE IMPORTED)
