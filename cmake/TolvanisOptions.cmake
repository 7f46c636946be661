# Shared compile settings for every Tolvanis target.
option(TOLVANIS_WERROR "Treat compiler warnings as errors" OFF)
option(TOLVANIS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TOLVANIS_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
option(TOLVANIS_FUZZ "Build the libFuzzer targets of tests/fuzz (clang only)" OFF)

add_library(tolvanis_options INTERFACE)
target_compile_features(tolvanis_options INTERFACE cxx_std_20)
target_compile_options(tolvanis_options INTERFACE -Wall -Wextra -Wpedantic)
if(TOLVANIS_WERROR)
    target_compile_options(tolvanis_options INTERFACE -Werror)
endif()
# Optimised builds leave out the functions and data nothing calls (a tenth of the program's
# code, about 0.2 MB of it resident in every run).
target_compile_options(tolvanis_options INTERFACE
    $<$<CONFIG:Release>:-ffunction-sections -fdata-sections>)
target_link_options(tolvanis_options INTERFACE $<$<CONFIG:Release>:LINKER:--gc-sections>)
# A unity build includes each .cpp into a batch file, and g++ then takes a test fixture or field
# from an anonymous namespace for a type that a header shares between translation units. Here
# the type still lives in exactly one translation unit, so the warning does not apply.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(tolvanis_options INTERFACE -Wno-subobject-linkage)
endif()
# The tsan presets run with TSAN_OPTIONS=ignore_noninstrumented_modules=1: system libraries
# such as cairo and SDL are not instrumented, and their internal atomics would show up as races.
if(TOLVANIS_SANITIZE_THREAD)
    target_compile_options(tolvanis_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(tolvanis_options INTERFACE -fsanitize=thread)
endif()
if(TOLVANIS_SANITIZE)
    target_compile_options(tolvanis_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(tolvanis_options INTERFACE -fsanitize=address,undefined)
    # g++ 12's uninitialised-use analysis misfires on sanitizer-instrumented standard headers
    # (<regex>, <functional>) at -O2; clang and the plain builds keep the warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(tolvanis_options INTERFACE -Wno-maybe-uninitialized)
    endif()
endif()
if(TOLVANIS_FUZZ)
    # Coverage for libFuzzer in every library; only the fuzz targets link its main. clang 14
    # cannot emit UBSan's function-type check in coroutines that carry coverage ("Cannot
    # represent a difference across sections"), so that one check is left out here.
    target_compile_options(tolvanis_options INTERFACE -fsanitize=fuzzer-no-link
        -fno-sanitize=function)
endif()

# tolvanis_layer(<target> <sources...>): one static library per layer, with src/ as include root.
function(tolvanis_layer name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC tolvanis_options)
endfunction()

# tolvanis_test(<name> <sources...> LIBS <libs...>): a GoogleTest binary registered with ctest.
function(tolvanis_test name)
    cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
    add_executable(${name} ${T_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${T_LIBS} tolvanis_options GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
