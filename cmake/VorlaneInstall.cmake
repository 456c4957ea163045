# Install rules and the Debian packages.
#
# The usual prefix layout: the programs in bin/, everything the game reads in
# share/vorlane/ (the committed tables and maps merged with the generated pictures and
# sounds, the same resource paths as in the build), the desktop entry, icons and
# metainfo where desktops look for them. The fonts come from Debian's font packages
# (the game opens them at their system paths), so the package depends on them instead
# of carrying copies.
#
# Two components, two packages:
#   game   -> vorlane         the game, for players' desktops
#   server -> vorlane-server  the online service, for an operator's machine
# A player does not need (and should not get) a network service, and a server machine
# should not pull the window, sound and font stack the game links; the game plays
# offline on its embedded backend without the server package.
install(TARGETS vorlane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${VORLANE_SOURCE_ASSETS}/Table ${VORLANE_SOURCE_ASSETS}/maps
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlane COMPONENT game
        PATTERN *.py EXCLUDE)
install(DIRECTORY ${VORLANE_GENERATED_ASSETS}/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlane COMPONENT game
        PATTERN manifest.txt EXCLUDE)

install(TARGETS vorlane-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
# The service's unit files, when the tree has them.
file(GLOB vorlane_units ${PROJECT_SOURCE_DIR}/deploy/systemd/*.service)
if(vorlane_units)
  install(FILES ${vorlane_units} DESTINATION lib/systemd/system COMPONENT server)
endif()

# Who answers for the packages (their Maintainer field and the copyright file's contact).
set(VORLANE_MAINTAINER "Vorlane developers" CACHE STRING "Maintainer field of the packages")
add_subdirectory(${PROJECT_SOURCE_DIR}/packaging ${CMAKE_BINARY_DIR}/packaging)

# cpack -G DEB (from the build folder) writes vorlane_<version>-1_<arch>.deb and
# vorlane-server_<version>-1_<arch>.deb. Runtime library dependencies come from
# dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME vorlane)
set(CPACK_PACKAGE_VENDOR Vorlane)
set(CPACK_PACKAGE_CONTACT "${VORLANE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(VORLANE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VORLANE_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME vorlane)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-unifont, fonts-wqy-microhei")
set(CPACK_COMPONENT_GAME_DESCRIPTION
    "role-playing game of many lives, for touch screens
The hero walks a town, a chain of dungeon floors and heaven; a gauge drains
while walking and opens real-time battles. Each life has a budget of days,
and a new life keeps equipment, crystals and heroines. Heroes of level 1000
can be registered online, fought by other players and ranked.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME vorlane-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "online service of the Vorlane game
Registered heroes and the ranking over HTTP and JSON, stored in SQLite or,
for several server processes, in PostgreSQL.")

include(CPack)
