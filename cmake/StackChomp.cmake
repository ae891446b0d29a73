# sc_library(NAME [DEPS ...] [PRIVATE_DEPS ...] [DESKTOP_ONLY ...]): one static library of the current source
# folder; DEPS are public (they show in its headers), PRIVATE_DEPS only link. Sources are globbed so that
# adding a file needs no CMake edit. A web/ subfolder holds the web build's backends, which replace the
# DESKTOP_ONLY sources there.
function(sc_library name)
  cmake_parse_arguments(SC "" "" "DEPS;PRIVATE_DEPS;DESKTOP_ONLY" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(EMSCRIPTEN)
    list(TRANSFORM SC_DESKTOP_ONLY PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(REMOVE_ITEM srcs ${SC_DESKTOP_ONLY})
  else()
    foreach(src IN LISTS srcs)
      string(FIND "${src}" "${CMAKE_CURRENT_SOURCE_DIR}/web/" at)
      if(at EQUAL 0)
        list(REMOVE_ITEM srcs ${src})
      endif()
    endforeach()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${SC_DEPS} PRIVATE sc_warnings ${SC_PRIVATE_DEPS})
endfunction()

# sc_test(NAME SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
function(sc_test name)
  cmake_parse_arguments(SC "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${SC_SOURCES})
  target_link_libraries(${name} PRIVATE ${SC_LIBS} GTest::gtest GTest::gmock GTest::gtest_main sc_warnings)
  # Every test (and the discovery of its cases) runs through env with the headless drivers and the
  # generated assets; gtest_discover_tests passes only the first entry of an ENVIRONMENT list on.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;XDG_RUNTIME_DIR=/tmp;SC_ASSETS_DIR=${PROJECT_BINARY_DIR}/assets")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

if(NOT EMSCRIPTEN)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  find_package(Threads REQUIRED)
endif()
