# Strict warnings for Vemorin's own sources only; JUCE's modules compile into the same
# target but keep the framework's own flags.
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
