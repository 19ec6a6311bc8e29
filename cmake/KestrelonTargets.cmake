# kestrelon_include_dir(NAME FOLDERS ...): an include folder that shows only the named src/
# folders, so a library can include its own and lower layers and nothing above them.
function(kestrelon_include_dir out name)
    set(dir ${CMAKE_BINARY_DIR}/include/${name})
    file(MAKE_DIRECTORY ${dir})
    foreach(folder ${ARGN})
        if(NOT EXISTS ${dir}/${folder})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${dir}/${folder} SYMBOLIC)
        endif()
    endforeach()
    set(${out} ${dir} PARENT_SCOPE)
endfunction()

# kestrelon_add_library(NAME [QT] SEES folder... DEPS ...): a static library from every .cpp
# below the calling folder; SEES lists the src/ folders it may include (its own and lower ones).
# QT runs moc on it (only for the libraries that may use Qt).
function(kestrelon_add_library name)
    cmake_parse_arguments(ARG "QT" "" "SEES;DEPS" ${ARGN})
    kestrelon_include_dir(include_dir ${name} ${ARG_SEES})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${include_dir})
        target_link_libraries(${name} PUBLIC kestrelon_options ${ARG_DEPS})
        if(ARG_QT)
            set_target_properties(${name} PROPERTIES AUTOMOC ON)
        endif()
    else()
        # Nothing built here yet: an interface library keeps the dependency graph in place.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${include_dir})
        target_link_libraries(${name} INTERFACE kestrelon_options ${ARG_DEPS})
    endif()
endfunction()

# kestrelon_add_test(NAME LABEL label SOURCES ... LIBS ...): one gtest or Qt Test executable,
# run offscreen with the test-data folder in KESTRELON_TEST_DATA.
function(kestrelon_add_test name)
    cmake_parse_arguments(ARG "QT" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    target_link_libraries(${name} PRIVATE kestrelon_options ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        LABELS "${ARG_LABEL}"
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=;LC_MESSAGES=ru_RU.UTF-8;KESTRELON_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;KESTRELON_SOURCE_DIR=${CMAKE_SOURCE_DIR};KESTRELON_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# kestrelon_add_benchmark(NAME SOURCES ... LIBS ...)
function(kestrelon_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE kestrelon_options benchmark::benchmark ${ARG_LIBS})
endfunction()

# kestrelon_embed_file(TARGET VAR FILE): makes FILE's bytes available as
# `extern const unsigned char VAR[]; extern const std::size_t VAR_size;` in TARGET.
function(kestrelon_embed_file target var file)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${var}.cpp)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DVAR=${var} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
        DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
        COMMENT "Embedding ${file}")
    target_sources(${target} PRIVATE ${out})
endfunction()
