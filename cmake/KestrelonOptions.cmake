# One interface target carries the language level, warnings and common defines; every target links it.
add_library(kestrelon_options INTERFACE)
target_compile_features(kestrelon_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(kestrelon_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(KESTRELON_WERROR)
    target_compile_options(kestrelon_options INTERFACE -Werror)
endif()
target_compile_definitions(kestrelon_options INTERFACE QT_NO_KEYWORDS)
if(KESTRELON_FUZZ)
    # Coverage for libFuzzer and bounds checks for every library the harnesses link.
    target_compile_options(kestrelon_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(kestrelon_options INTERFACE -fsanitize=address,undefined)
endif()
