# zettra_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [GUI])
#
# One Qt Test class per executable. Every test runs headless with a fixed locale and time zone.
# Tests without GUI carry the label "core" so that the sanitizer build can run just those.
function(zettra_add_test)
    cmake_parse_arguments(ARG "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
    if(ARG_GUI AND NOT ZETTRA_BUILD_GUI)
        return()
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE zettra_options Qt6::Test ${ARG_LIBS})
    target_compile_definitions(${ARG_NAME} PRIVATE
        ZETTRA_SHARED_FIXTURES="${PROJECT_SOURCE_DIR}/../shared/fixtures")
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set(labels)
    if(ARG_GUI)
        list(APPEND labels gui)
    else()
        list(APPEND labels core)
    endif()
    set_tests_properties(${ARG_NAME} PROPERTIES
        LABELS "${labels}"
        TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8;TZ=Europe/Berlin;QT_FATAL_WARNINGS=0")
endfunction()
