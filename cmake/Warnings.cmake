# Strict warnings for Vemorin's own sources only; JUCE's modules compile into the same
# targets without warnings (vemorin_silence_juce_sources below).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(VEMORIN_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wunused -Wnull-dereference)
    if(VEMORIN_WERROR)
        list(APPEND VEMORIN_WARNING_FLAGS -Werror)
    endif()
endif()

# vemorin_add_sources(TARGET files...): adds files to TARGET with the strict warnings.
function(vemorin_add_sources target)
    target_sources(${target} PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "${VEMORIN_WARNING_FLAGS}")
endfunction()

# vemorin_silence_juce_sources(): JUCE's sources compile inside Vemorin's targets; their
# warnings (the bundled VST3 SDK's, say) are the framework's to fix, not a user's to read.
# Called once every target exists, it finds the JUCE tree's files among those each target
# compiles, however deep the library that brings them in, and builds them with -w.
function(vemorin_silence_juce_sources)
    get_filename_component(juce_root "${VEMORIN_JUCE_DIR}" ABSOLUTE)

    set(dirs "${PROJECT_SOURCE_DIR}")
    set(targets "")
    while(NOT dirs STREQUAL "")
        list(POP_FRONT dirs dir)
        get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
        get_property(dir_targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND dirs ${subdirs})
        list(APPEND targets ${dir_targets})
    endwhile()

    foreach(target IN LISTS targets)
        get_property(type TARGET ${target} PROPERTY TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()
        get_property(sources TARGET ${target} PROPERTY SOURCES)
        get_property(queue TARGET ${target} PROPERTY LINK_LIBRARIES)
        set(seen "")
        while(NOT queue STREQUAL "")
            list(POP_FRONT queue lib)
            # Generator expressions, plain library names and link flags carry no sources.
            if(NOT TARGET "${lib}")
                continue()
            endif()
            get_property(aliased TARGET "${lib}" PROPERTY ALIASED_TARGET)
            if(aliased)
                set(lib "${aliased}")
            endif()
            if(lib IN_LIST seen)
                continue()
            endif()
            list(APPEND seen "${lib}")
            get_property(lib_sources TARGET "${lib}" PROPERTY INTERFACE_SOURCES)
            get_property(lib_links TARGET "${lib}" PROPERTY INTERFACE_LINK_LIBRARIES)
            list(APPEND sources ${lib_sources})
            list(APPEND queue ${lib_links})
        endwhile()

        set(juce_sources "")
        foreach(source IN LISTS sources)
            if(IS_ABSOLUTE "${source}")
                cmake_path(IS_PREFIX juce_root "${source}" NORMALIZE in_juce)
                if(in_juce)
                    list(APPEND juce_sources "${source}")
                endif()
            endif()
        endforeach()
        if(NOT juce_sources STREQUAL "")
            set_property(SOURCE ${juce_sources} TARGET_DIRECTORY ${target}
                APPEND PROPERTY COMPILE_OPTIONS -w)
        endif()
    endforeach()
endfunction()
