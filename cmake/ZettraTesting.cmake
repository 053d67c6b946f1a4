# zettra_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [GUI])
#
# One Qt Test class per executable. Every test runs headless with a fixed locale and time zone, and
# any Qt warning ends it as a failure (a test that expects one says so with QTest::ignoreMessage).
# Tests without GUI carry the label "core" so that the sanitizer build can run just those.
# A private runtime folder, as a desktop session has one; without it Qt warns on the first look-up of a
# standard path.
set(ZETTRA_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${ZETTRA_TEST_RUNTIME_DIR})
file(CHMOD ${ZETTRA_TEST_RUNTIME_DIR} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(zettra_add_test)
    cmake_parse_arguments(ARG "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
    if(ARG_GUI AND NOT ZETTRA_BUILD_GUI)
        return()
    endif()
    if(ARG_GUI)
        # A test of the windows fails on any Qt warning (tests/support/CQtWarnings.h), from its init().
        set(fails_on_warnings FALSE)
        foreach(source IN LISTS ARG_SOURCES)
            file(READ ${CMAKE_CURRENT_SOURCE_DIR}/${source} content)
            if(content MATCHES "CQtWarnings::FailOnWarnings\\(\\)|CWindowTestBase")
                set(fails_on_warnings TRUE)
            endif()
        endforeach()
        if(NOT fails_on_warnings)
            message(FATAL_ERROR "${ARG_NAME}: a test of the windows calls CQtWarnings::FailOnWarnings() in init()")
        endif()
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
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8;TZ=Europe/Berlin;XDG_RUNTIME_DIR=${ZETTRA_TEST_RUNTIME_DIR}")
endfunction()
