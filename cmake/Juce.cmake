# Where JUCE 8 comes from. On Linux the set-up scripts fetch Debian's juce 8.0.6+ds-2 source
# package into a cache outside the clone; on a Mac point VEMORIN_JUCE_DIR at your own JUCE 8.
set(VEMORIN_JUCE_DIR "" CACHE PATH "Folder of a JUCE 8 source tree")

if(NOT VEMORIN_JUCE_DIR)
    message(FATAL_ERROR "Set VEMORIN_JUCE_DIR to a JUCE 8 source tree (tools/fetch-source.sh prints one).")
endif()
if(NOT EXISTS "${VEMORIN_JUCE_DIR}/modules/juce_core/juce_core.h")
    message(FATAL_ERROR "VEMORIN_JUCE_DIR=${VEMORIN_JUCE_DIR} holds no JUCE source tree.")
endif()

file(STRINGS "${VEMORIN_JUCE_DIR}/modules/juce_core/system/juce_StandardHeader.h" _juce_major
     REGEX "#define JUCE_MAJOR_VERSION")
if(NOT _juce_major MATCHES "JUCE_MAJOR_VERSION[ \t]+8$")
    message(FATAL_ERROR "Vemorin needs JUCE 8; ${VEMORIN_JUCE_DIR} holds: ${_juce_major}")
endif()

add_subdirectory("${VEMORIN_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)

# Debian's JUCE drops its bundled zlib, libpng and libjpeg; the system's take their place.
add_library(vemorin_system_libraries INTERFACE)
if(NOT EXISTS "${VEMORIN_JUCE_DIR}/modules/juce_graphics/image_formats/pnglib")
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VEMORIN_IMAGE_LIBS REQUIRED IMPORTED_TARGET zlib libpng libjpeg)
    target_link_libraries(vemorin_system_libraries INTERFACE PkgConfig::VEMORIN_IMAGE_LIBS)
endif()

