# One options target shared by every library, program, test and benchmark.
add_library(zettra_options INTERFACE)

target_compile_options(zettra_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
if(ZETTRA_WARNINGS_AS_ERRORS)
    target_compile_options(zettra_options INTERFACE -Werror)
endif()

target_compile_definitions(zettra_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    ZETTRA_VERSION_STRING="${PROJECT_VERSION}")

if(ZETTRA_SANITIZE)
    target_compile_options(zettra_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(zettra_options INTERFACE -fsanitize=address,undefined)
endif()

if(ZETTRA_BUILD_FUZZ)
    # Coverage for libFuzzer in every library; only the fuzz targets link libFuzzer's main.
    target_compile_options(zettra_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Every include names its folder from the top ("database/CEntry.h"); which folder may include which is
# the layers' business, not the include path's.
target_include_directories(zettra_options INTERFACE ${PROJECT_SOURCE_DIR})
