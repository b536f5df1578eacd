# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening, taken from dpkg-buildflags itself (stack protector, _FORTIFY_SOURCE, format
# checks, relro and bind-now), so the programs and the package are hardened as Debian's own are;
# with stack clash protection, which newer Debian releases add.
# Only the hardening flags are kept: the build type still chooses optimisation and debug data.
function(veltrane_debian_hardening)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(NOT DPKG_BUILDFLAGS)
        message(STATUS "dpkg-buildflags not found: building without Debian's hardening flags")
        return()
    endif()
    set(hardening "^(-fstack-protector|-fstack-clash-protection|-fcf-protection|-D_FORTIFY_SOURCE|-Wformat|-Werror=format-security|-Wl,-z,)")
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${output}")
        list(FILTER flags INCLUDE REGEX "${hardening}")
        foreach(flag IN LISTS flags)
            # A packager's build (dpkg-buildpackage, test-release) brings them in the compiler's
            # and linker's flags already: each once on a command line.
            if(kind STREQUAL "LDFLAGS")
                set(given " ${CMAKE_EXE_LINKER_FLAGS} ")
            else()
                set(given " ${CMAKE_CXX_FLAGS} ")
            endif()
            string(FIND "${given}" " ${flag} " found)
            if(NOT found EQUAL -1)
                continue()
            endif()
            if(kind STREQUAL "LDFLAGS")
                add_link_options(${flag})
            elseif(flag MATCHES "^-D_FORTIFY_SOURCE")
                # glibc's checks need the optimiser, and warn without it.
                add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
            else()
                add_compile_options(${flag})
            endif()
        endforeach()
    endforeach()
    # Newer dpkg adds this with hardening=+all; Debian 12's does not yet.
    include(CheckCXXCompilerFlag)
    check_cxx_compiler_flag(-fstack-clash-protection VELTRANE_HAS_STACK_CLASH_PROTECTION)
    string(FIND " ${CMAKE_CXX_FLAGS} " " -fstack-clash-protection " given)
    if(VELTRANE_HAS_STACK_CLASH_PROTECTION AND given EQUAL -1)
        add_compile_options(-fstack-clash-protection)
    endif()
endfunction()
