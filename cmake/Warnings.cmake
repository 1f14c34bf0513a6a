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
# Called once every target exists, it marks every source file of JUCE's modules -w in each
# folder of the project that holds targets; files no target compiles are left unused.
function(vemorin_silence_juce_sources)
    file(GLOB_RECURSE juce_sources "${VEMORIN_JUCE_DIR}/modules/*.c" "${VEMORIN_JUCE_DIR}/modules/*.cpp"
         "${VEMORIN_JUCE_DIR}/modules/*.mm")

    set(dirs "${PROJECT_SOURCE_DIR}")
    set(project_dirs "")
    while(NOT dirs STREQUAL "")
        list(POP_FRONT dirs dir)
        get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
        list(APPEND project_dirs "${dir}")
    endwhile()

    set_property(SOURCE ${juce_sources} DIRECTORY ${project_dirs} APPEND PROPERTY COMPILE_OPTIONS -w)
endfunction()
