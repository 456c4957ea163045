# The browser build, configured by scripts/web with emscripten's toolchain: the layers the
# game needs, compiled against the libraries scripts/web builds from Debian's sources
# (found through CMAKE_PREFIX_PATH), linked into one page in VORLANE_WEB_OUT.
#   VORLANE_WEB_STAGE  the files the page carries (tables, maps, pictures, sounds, fonts),
#                      laid out as the game opens them; scripts/web prepares it
#   VORLANE_WEB_OUT    where vorlane.js, vorlane.wasm and vorlane.data go
set(VORLANE_WEB_STAGE "" CACHE PATH "Files packed into the page's data")
set(VORLANE_WEB_OUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the page is written")

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
# SDL2_image decodes and writes PNG itself (its stb backend), but its package file asks
# for libpng whenever PNG is on: an empty stand-in answers that question.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(box2d 2.4 REQUIRED CONFIG)
find_package(fmt REQUIRED CONFIG)
find_package(spdlog REQUIRED CONFIG)
# The static builds name their targets <name>-static; the layers link the plain names.
foreach(lib SDL2::SDL2 SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer SDL2_image::SDL2_image)
  if(NOT TARGET ${lib} AND TARGET ${lib}-static)
    add_library(${lib} INTERFACE IMPORTED)
    set_target_properties(${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}-static)
  endif()
endforeach()

find_path(vorlane_web_headers nlohmann/json.hpp REQUIRED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${vorlane_web_headers})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${vorlane_web_headers})
find_path(vorlane_sqlite_include sqlite3.h REQUIRED)
find_library(vorlane_sqlite_lib sqlite3 REQUIRED)
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${vorlane_sqlite_lib}
                                                 INTERFACE_INCLUDE_DIRECTORIES ${vorlane_sqlite_include})

# Where the game finds its files inside the page's file system (see VORLANE_WEB_STAGE).
set(VORLANE_SOURCE_ASSETS /assets/src)
set(VORLANE_GENERATED_ASSETS /assets/gen)

# The game catches exceptions; the page has no threads.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

foreach(layer ${VORLANE_GAME_LAYERS})
  add_subdirectory(${layer})
endforeach()
add_subdirectory(app)

# The page's program. ASYNCIFY lets the window loop and the network jobs (fibers) keep their
# blocking form; the data folder lives on IndexedDB (IDBFS, mounted by the page's script);
# the audio context starts on the first touch.
set_target_properties(vorlane PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VORLANE_WEB_OUT})
target_link_options(vorlane PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sMODULARIZE=0 -sEXIT_RUNTIME=0 -sINVOKE_RUN=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','allocateUTF8']"
  --preload-file ${VORLANE_WEB_STAGE}@/
  @${CMAKE_BINARY_DIR}/page-link.rsp)
# Settings whose '$' names would not survive the build tool's quoting go in a response file:
# the audio context resumes on the first touch; the socket helpers the C library's address
# parsing pulls in need these two functions.
file(WRITE ${CMAKE_BINARY_DIR}/page-link.rsp
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n"
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_htons,_ntohs,_vorlane_web_text,_vorlane_web_offer_done\n")
set_property(TARGET vorlane APPEND PROPERTY LINK_DEPENDS ${VORLANE_WEB_STAGE}/stamp)
add_custom_target(vorlane_web DEPENDS vorlane)
