# Every library the build needs, found once here before any layer is configured, so a missing
# one stops the configure with the Debian package that provides it (scripts/deps.sh installs
# them all) instead of an error deep inside one layer.

if(EMSCRIPTEN)
    return()  # the web build brings its own libraries (scripts/web.sh)
endif()

function(tolvanis_missing what package)
    message(FATAL_ERROR "${what} was not found: install the Debian package '${package}' "
                        "(scripts/deps.sh installs everything the build needs)")
endfunction()

# tolvanis_require_config(<find_package name> <Debian package>)
macro(tolvanis_require_config name package)
    find_package(${name} CONFIG QUIET)
    if(NOT ${name}_FOUND)
        tolvanis_missing(${name} ${package})
    endif()
endmacro()

# tolvanis_require_pkgconfig(<pkg-config module> <Debian package>)
function(tolvanis_require_pkgconfig module package)
    pkg_check_modules(TOLVANIS_DEP_${module} QUIET ${module})
    if(NOT TOLVANIS_DEP_${module}_FOUND)
        tolvanis_missing("pkg-config module ${module}" ${package})
    endif()
endfunction()

find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
    tolvanis_missing(pkg-config pkg-config)
endif()

tolvanis_require_config(nlohmann_json nlohmann-json3-dev)
tolvanis_require_config(CLI11 libcli11-dev)
foreach(entry IN ITEMS sdl2:libsdl2-dev SDL2_ttf:libsdl2-ttf-dev SDL2_image:libsdl2-image-dev
                       cairo:libcairo2-dev cairo-ft:libcairo2-dev
                       freetype2:libfreetype-dev libpng:libpng-dev)
    string(REPLACE ":" ";" pair ${entry})
    list(GET pair 0 module)
    list(GET pair 1 package)
    tolvanis_require_pkgconfig(${module} ${package})
endforeach()

find_path(MBEDTLS_INCLUDE_DIR mbedtls/aes.h)
find_library(MBEDCRYPTO_LIBRARY mbedcrypto)
if(NOT MBEDTLS_INCLUDE_DIR OR NOT MBEDCRYPTO_LIBRARY)
    tolvanis_missing("mbedTLS (mbedtls/aes.h, libmbedcrypto)" libmbedtls-dev)
endif()

find_file(TOLVANIS_FONT_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_DEFAULT_PATH)
find_file(TOLVANIS_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_DEFAULT_PATH)
if(NOT TOLVANIS_FONT_REGULAR OR NOT TOLVANIS_FONT_BOLD)
    tolvanis_missing("The DejaVu Sans fonts" fonts-dejavu-core)
endif()

if(TOLVANIS_BUILD_TESTS)
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
        tolvanis_missing(GoogleTest "libgtest-dev libgmock-dev")
    endif()
endif()
if(TOLVANIS_BUILD_BENCH)
    tolvanis_require_config(benchmark libbenchmark-dev)
endif()
