# Shared target settings: strict warnings as errors on our own code, and the
# sanitizer or fuzzer instrumentation chosen at configure time.

set(KELVANE_WARNINGS
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wnull-dereference
  -Wdouble-promotion -Wimplicit-fallthrough)
# Warnings fail the build where we develop (scripts/test, CI); a user's or a
# packager's build with another compiler only reports them.
if(KELVANE_WERROR)
  list(APPEND KELVANE_WARNINGS -Werror)
endif()

if(KELVANE_SANITIZE)
  add_compile_options(-fsanitize=${KELVANE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KELVANE_SANITIZE})
endif()

if(KELVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KELVANE_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(kelvane_strict target)
  target_compile_options(${target} PRIVATE ${KELVANE_WARNINGS})
endfunction()

# kelvane_library(<name> DIR <dir> [DEPS <targets...>])
# A static library of every .cpp directly in DIR, headers included from the
# source root (#include "core/EQProfile.h").
function(kelvane_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.c")
  # A program's entry point is never part of its folder's library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    kelvane_strict(${name})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kelvane_qt_library(<name> DIR <dir> [DEPS <targets...>]): kelvane_library with
# moc run on the folder's QObject classes.
function(kelvane_qt_library name)
  kelvane_library(${name} ${ARGN})
  get_target_property(type ${name} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()
