# The Debian package: `cpack -G DEB` (scripts/package.sh) makes
# tvrplayer_<version>_amd64.deb from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tvrplayer)
set(CPACK_PACKAGE_VENDOR "TVRPlayer")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The Debian revision: the version packaged is ${PROJECT_VERSION}-1, as the
# changelog in packaging/changelog.Debian says.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_CONTACT "TVRPlayer developers <tvrplayer@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skinnable player for web video and video files")
# The summary above is the first line; this is the long description.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "TVRPlayer plays lists of video pages and video addresses in a frameless,\n"
    "skinned window. Lists have categories, sub-categories and items; a double\n"
    "click plays an item, and the player moves on through the list at each end.\n"
    "It answers the desktop's media keys (MPRIS2), keeps the screen awake while\n"
    "a video plays and runs natively on X11 and Wayland.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package of the program (the unnamed component) and the documents only
# the package carries (packaging/CMakeLists.txt).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian_docs)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Dependencies come from the shared libraries the executable links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The video engine is named by hand when it is loaded at run time instead of
# linked, where the shared-library scan cannot see it.
set(mpv_linked OFF)
foreach(target tvr_platform tvr_mpv)
  if(TARGET ${target})
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if("PkgConfig::MPV" IN_LIST libraries)
      set(mpv_linked ON)
    endif()
  endif()
endforeach()
set(mpv_package libmpv2)
pkg_get_variable(mpv_libdir mpv libdir)
file(GLOB mpv_libraries ${mpv_libdir}/libmpv.so.?)
if(mpv_libraries)
  list(GET mpv_libraries 0 mpv_library)
  execute_process(COMMAND dpkg-query -S ${mpv_library} OUTPUT_VARIABLE owner ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "^[^:]+" owner "${owner}")
  if(owner)
    set(mpv_package ${owner})
  endif()
endif()
if(NOT mpv_linked)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${mpv_package})
endif()
# yt-dlp reads the pages the built-in recipes do not know (the player runs it);
# qt6-wayland lets the window run natively on Wayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "yt-dlp, qt6-wayland")
# A reproducible package: every file and archive member dated at the
# changelog's time, unless the builder names a time itself.
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_dates.cmake.in ${PROJECT_BINARY_DIR}/cpack_dates.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_dates.cmake)
include(CPack)
