# zettra_layer_check(<library>)
#
# Links a program out of the whole library (every object file, used or not) and the libraries it
# links. A library that calls into a layer above it then fails to link here with "undefined reference",
# even where the programs would hide it because they link the upper layer anyway.
function(zettra_layer_check LIBRARY)
    set(ZETTRA_LAYER_MAIN ${PROJECT_SOURCE_DIR}/cmake/LayerCheck.cpp)
    add_executable(layercheck_${LIBRARY} ${ZETTRA_LAYER_MAIN})
    set_target_properties(layercheck_${LIBRARY} PROPERTIES AUTOMOC OFF)
    target_link_libraries(layercheck_${LIBRARY} PRIVATE zettra_options "$<LINK_LIBRARY:WHOLE_ARCHIVE,${LIBRARY}>")
endfunction()
