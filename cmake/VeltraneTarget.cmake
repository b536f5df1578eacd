# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings apply to our own targets only, so system headers never break the build.
function(veltrane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wsign-conversion -Wnon-virtual-dtor -Wold-style-cast
                                             -Woverloaded-virtual)
    if(VELTRANE_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# A Qt-free core library: it must never see a Qt include path.
function(veltrane_core_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    if(NOT VELTRANE_VECTOR)
        target_compile_definitions(${name} PUBLIC VELTRANE_NO_VECTOR)
    endif()
    veltrane_warnings(${name})
endfunction()
