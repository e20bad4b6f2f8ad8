# The install layout, below the prefix (/usr/local by default, /usr in the
# Debian package):
#   bin/vertil                      the launcher (app/vertil_launcher.cpp)
#   libexec/vertil/                 the game program and vertil-headless
#   share/vertil/data/              the generated data, read-only
#   share/applications, metainfo, icons/hicolor, man/man6, doc/vertil
# The launcher finds the rest from its own place, so a copy staged under a
# DESTDIR, or the whole tree moved to another prefix, still finds its own.
include(GNUInstallDirs)

set(VERTIL_APP_ID "org.vertil.Vertil" CACHE STRING
    "Reverse-DNS id of the game: desktop entry, AppStream component and icon name")
set(VERTIL_HOMEPAGE "https://vertil.org" CACHE STRING
    "The game's home page; the AppStream screenshots are under <homepage>/screenshots/")
set(VERTIL_MAINTAINER "The Vertil developers <maintainers@vertil.org>" CACHE STRING
    "Maintainer of the Debian package")

set(VERTIL_INSTALL_PROGRAMS_DIR "${CMAKE_INSTALL_LIBEXECDIR}/vertil")
set(VERTIL_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/vertil/data")
# GNUInstallDirs would name it after the project, with a capital letter;
# the documents go where the package's name says.
set(VERTIL_INSTALL_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/vertil")
file(RELATIVE_PATH VERTIL_PROGRAMS_FROM_BIN "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${VERTIL_INSTALL_PROGRAMS_DIR}")
file(RELATIVE_PATH VERTIL_DATA_FROM_BIN "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${VERTIL_INSTALL_DATA_DIR}")
foreach(dir IN ITEMS BINDIR LIBEXECDIR DATADIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    message(FATAL_ERROR "CMAKE_INSTALL_${dir} must be relative to the prefix: the launcher "
                        "finds the installed game from its own place")
  endif()
endforeach()
