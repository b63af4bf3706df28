# SPDX-License-Identifier: MIT
# libtidy, as quillmark_tidy: by default the pinned copy in third_party/tidy-html5 (5.8.0), built
# static with its own flags only (none of ours: warnings, -Werror, sanitizers), so include this
# before the project adds them. Distributions may use their own libtidy >= 5.8 instead.
option(QUILLMARK_SYSTEM_TIDY "Use the system's libtidy (>= 5.8, found with pkg-config) instead of third_party/tidy-html5" OFF)

add_library(quillmark_tidy INTERFACE)
if(QUILLMARK_SYSTEM_TIDY)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(TIDY REQUIRED IMPORTED_TARGET tidy>=5.8)
    target_link_libraries(quillmark_tidy INTERFACE PkgConfig::TIDY)
    return()
endif()

set(QUILLMARK_TIDY_SOURCE ${PROJECT_SOURCE_DIR}/third_party/tidy-html5)
# Only the static library, linked into the programs; libtidy's program and shared library are not
# built, and its install rules (a folder excluded from all) are not part of ours or the package's.
set(BUILD_SHARED_LIB OFF CACHE BOOL "libtidy: no shared library" FORCE)
# Its CMake predates project() versions; say the new rule so that it does not warn.
set(CMAKE_POLICY_DEFAULT_CMP0048 NEW)
add_subdirectory(${QUILLMARK_TIDY_SOURCE} ${PROJECT_BINARY_DIR}/third_party/tidy-html5 EXCLUDE_FROM_ALL)
# Optimised in every build type, as Debian's library was: a Debug or sanitizer build instruments
# and debugs our code, not libtidy's. Its warnings are its own.
target_compile_options(tidy-static PRIVATE -O2 -w)

# Its headers as an installed libtidy has them, <tidy/tidy.h> and <tidy/tidybuffio.h>.
set(headers ${PROJECT_BINARY_DIR}/third_party/include)
foreach(header tidy.h tidyenum.h tidyplatform.h tidybuffio.h)
    configure_file(${QUILLMARK_TIDY_SOURCE}/include/${header} ${headers}/tidy/${header} COPYONLY)
endforeach()
target_include_directories(quillmark_tidy SYSTEM INTERFACE ${headers})
target_link_libraries(quillmark_tidy INTERFACE tidy-static)
