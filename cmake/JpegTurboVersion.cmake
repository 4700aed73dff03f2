# The libjpeg-turbo version that the JPEG headers found belong to, read from its jconfig.h:
# BYTETUNE_JPEG_TURBO_VERSION (e.g. 2001005 for 2.1.5, 0 where the headers name none), and
# BYTETUNE_JPEG_EIGHTH_MATCHES, whether it is one of the versions whose decode at 1/8 the
# program's own decode on threads reproduces bit for bit: the constants of its reduced 2x2
# transform, its rounding of YCbCr to RGB and the range in which its C and vector transforms
# agree, as the picture tests check them. Other versions leave every JPEG to libjpeg alone.
set(BYTETUNE_JPEG_EIGHTH_VERSIONS_FROM 2001000)  # 2.1.0, up to but not including
set(BYTETUNE_JPEG_EIGHTH_VERSIONS_BELOW 2002000) # 2.2.0 (checked: 2.1.5)

find_file(BYTETUNE_JPEG_CONFIG_HEADER jconfig.h HINTS ${JPEG_INCLUDE_DIRS}
          PATH_SUFFIXES ${CMAKE_LIBRARY_ARCHITECTURE} NO_CACHE)
set(BYTETUNE_JPEG_TURBO_VERSION 0)
if(BYTETUNE_JPEG_CONFIG_HEADER)
  file(STRINGS "${BYTETUNE_JPEG_CONFIG_HEADER}" version_line
       REGEX "^#define[ \t]+LIBJPEG_TURBO_VERSION_NUMBER[ \t]+[0-9]+")
  if(version_line MATCHES "([0-9]+)[ \t]*$")
    set(BYTETUNE_JPEG_TURBO_VERSION ${CMAKE_MATCH_1})
  endif()
endif()
if(BYTETUNE_JPEG_TURBO_VERSION GREATER_EQUAL BYTETUNE_JPEG_EIGHTH_VERSIONS_FROM AND
   BYTETUNE_JPEG_TURBO_VERSION LESS BYTETUNE_JPEG_EIGHTH_VERSIONS_BELOW)
  set(BYTETUNE_JPEG_EIGHTH_MATCHES ON)
  message(STATUS "libjpeg-turbo ${BYTETUNE_JPEG_TURBO_VERSION}: pictures at 1/8 decoded on threads where faster")
else()
  set(BYTETUNE_JPEG_EIGHTH_MATCHES OFF)
  message(STATUS "libjpeg-turbo ${BYTETUNE_JPEG_TURBO_VERSION} (${BYTETUNE_JPEG_CONFIG_HEADER}): not a version "
                 "whose 1/8 decode is known; every JPEG is decoded by libjpeg alone")
endif()
