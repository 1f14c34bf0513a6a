# VEMORIN_SANITIZER=thread or address builds everything, JUCE included, with that sanitizer,
# so a report can point at any frame of the audio or the message thread.
set(VEMORIN_SANITIZER "" CACHE STRING "Sanitizer for every target: thread, address or empty")

if(VEMORIN_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(VEMORIN_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(VEMORIN_SANITIZER)
    message(FATAL_ERROR "Unknown VEMORIN_SANITIZER '${VEMORIN_SANITIZER}'")
endif()
