# What `cmake --install` puts in place.
include(CMakePackageConfigHelpers)

set(TAGDECK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/TagDeck)
# Debian's interpreter looks for packages of every Python 3 there.
set(TAGDECK_PYTHON_DIR lib/python3/dist-packages CACHE STRING "Where the Python package goes, below the prefix")

install(TARGETS tagdeck tagdeck_static EXPORT TagDeckTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/tagdeck DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT TagDeckTargets NAMESPACE TagDeck:: DESTINATION ${TAGDECK_CMAKE_DIR})

configure_package_config_file(cmake/TagDeckConfig.cmake.in ${PROJECT_BINARY_DIR}/TagDeckConfig.cmake
                              INSTALL_DESTINATION ${TAGDECK_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TagDeckConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TagDeckConfig.cmake ${PROJECT_BINARY_DIR}/TagDeckConfigVersion.cmake
        DESTINATION ${TAGDECK_CMAKE_DIR})

# pkg-config: the prefix is found from where the file lies, so the install can be moved
# (or made with --prefix at install time); absolute directories stay as given.
file(RELATIVE_PATH pc_up /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
set(pc_prefix "\${pcfiledir}/${pc_up}")
cmake_path(APPEND pc_libdir "\${prefix}" ${CMAKE_INSTALL_LIBDIR})
cmake_path(APPEND pc_includedir "\${prefix}" ${CMAKE_INSTALL_INCLUDEDIR})
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR})
  set(pc_libdir ${CMAKE_INSTALL_LIBDIR})
endif()
if(IS_ABSOLUTE ${CMAKE_INSTALL_INCLUDEDIR})
  set(pc_includedir ${CMAKE_INSTALL_INCLUDEDIR})
endif()
configure_file(cmake/tagdeck.pc.in ${PROJECT_BINARY_DIR}/tagdeck.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tagdeck.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(TARGET tagdeck_cli)
  install(TARGETS tagdeck_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS tagdeck_serve RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tagdeck)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/tagdeck.1)
  install(FILES docs/tagdeck.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/completion/tagdeck.bash)
  install(FILES completion/tagdeck.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME tagdeck)
endif()

# The Python package finds the library next to itself first: a link there names the
# installed one.
if(EXISTS ${PROJECT_SOURCE_DIR}/python/tagdeck)
  install(DIRECTORY python/tagdeck DESTINATION ${TAGDECK_PYTHON_DIR} PATTERN __pycache__ EXCLUDE)
  install(CODE "
    set(package \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TAGDECK_PYTHON_DIR}/tagdeck\")
    set(library \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/libtagdeck.so.${PROJECT_VERSION_MAJOR}\")
    file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${TAGDECK_PYTHON_DIR}/tagdeck\" \"\${library}\")
    file(CREATE_LINK \"\${target}\" \"\${package}/libtagdeck.so.${PROJECT_VERSION_MAJOR}\" SYMBOLIC)
  ")
endif()
