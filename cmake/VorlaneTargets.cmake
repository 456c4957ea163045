# Shared helpers for the project's targets.

# The layers of the game, lowest first (each folder declares one target); the desktop
# build and the browser build both add them in this order.
set(VORLANE_GAME_LAYERS engine engine/sdl backend game/shell game/publisher game/field game/battle
    game/building game/afterlife)

function(vorlane_warnings target)
  # Designated initialisers may leave members at their defaults (GCC 12 warns about that).
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-missing-field-initializers)
  if(VORLANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# vorlane_library(name DEPS a b c [PRIVATE_DEPS d] [DESKTOP_ONLY x.cpp ...])
# One static library made of every .cpp in the calling folder (not its subfolders),
# with the project root on the include path so headers are included as
# "engine/Foo.h", "game/shell/SaveData.h". The browser build (VORLANE_WEB) leaves out the
# DESKTOP_ONLY files and adds the folder's web/ subfolder, where the same seams are
# implemented on the browser's services.
function(vorlane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;DESKTOP_ONLY" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(VORLANE_WEB)
    foreach(f ${ARG_DESKTOP_ONLY})
      list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
    file(GLOB web_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/web/*.c)
    list(APPEND srcs ${web_srcs})
  endif()
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    vorlane_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vorlane_test(name DEPS ...) — one GoogleTest program of every .cpp in the folder.
function(vorlane_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VORLANE_SOURCE_ASSETS="${VORLANE_SOURCE_ASSETS}"
    VORLANE_GENERATED_ASSETS="${VORLANE_GENERATED_ASSETS}"
    VORLANE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    VORLANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  vorlane_warnings(${name})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
