# One static library per layer of src/, linked only downwards.
#
#   quillon_layer(<name> DIR <folder below src/> [EXCLUDE <subfolder>...] [DEPS <layer>...]
#                 [LIBS <system library>...] [WINDOWS_ONLY])
#
# The library <name> is every .cpp below src/<DIR> (recursively) except the EXCLUDE subfolders; it
# links its DEPS publicly, so a layer sees what its lower layers see. An empty folder is an error:
# a layer never vanishes silently. WINDOWS_ONLY layers are only built for Windows, but their
# folders still take part in the include check below on every build.
#
# quillon_check_layers() then makes the layering hold:
# - every .cpp below src/ belongs to exactly one layer (entry/ and qinfo/ are the programs), so a
#   new folder fails the configure step until it is given its layer;
# - each layer also links into a small executable with its whole archive, so a .cpp that calls
#   into a layer it does not depend on fails to link (the unresolved symbol is named);
# - a build step checks every #include "<folder>/..." in each layer's .cpp and .h files against
#   the layers it depends on, which also catches upward includes of inline-only headers.

set_property(GLOBAL PROPERTY QUILLON_LAYERS "")

function(quillon_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOWS_ONLY" "DIR" "EXCLUDE;DEPS;LIBS")
    if(NOT arg_DIR)
        message(FATAL_ERROR "quillon_layer(${name}): DIR is missing")
    endif()
    set(root ${CMAKE_SOURCE_DIR}/src/${arg_DIR})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${root}/*.h)
    foreach(list_name sources headers)
        set(kept)
        foreach(file IN LISTS ${list_name})
            file(RELATIVE_PATH rel ${root} ${file})
            set(skip OFF)
            foreach(sub IN LISTS arg_EXCLUDE)
                string(FIND "${rel}" "${sub}/" at)
                if(at EQUAL 0)
                    set(skip ON)
                endif()
            endforeach()
            if(NOT skip)
                list(APPEND kept ${file})
            endif()
        endforeach()
        set(${list_name} ${kept})
    endforeach()
    if(NOT sources)
        message(FATAL_ERROR "Layer ${name}: no .cpp file below src/${arg_DIR}")
    endif()
    foreach(dep IN LISTS arg_DEPS)
        get_property(known GLOBAL PROPERTY QUILLON_LAYERS)
        if(NOT dep IN_LIST known)
            message(FATAL_ERROR "Layer ${name}: depends on ${dep}, which is not a layer declared before it")
        endif()
    endforeach()

    set_property(GLOBAL APPEND PROPERTY QUILLON_LAYERS ${name})
    set_property(GLOBAL PROPERTY QUILLON_LAYER_${name}_DIR ${arg_DIR})
    set_property(GLOBAL PROPERTY QUILLON_LAYER_${name}_DEPS ${arg_DEPS})
    set_property(GLOBAL PROPERTY QUILLON_LAYER_${name}_SOURCES ${sources})
    set_property(GLOBAL PROPERTY QUILLON_LAYER_${name}_HEADERS ${headers})
    set_property(GLOBAL PROPERTY QUILLON_LAYER_${name}_BUILT OFF)

    if(arg_WINDOWS_ONLY AND NOT QUILLON_WINDOWS)
        return()
    endif()
    set_property(GLOBAL PROPERTY QUILLON_LAYER_${name}_BUILT ON)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${arg_DEPS} ${arg_LIBS})
endfunction()

# The layer and every layer below it, in dependency order.
function(quillon_layer_closure name out)
    set(result ${name})
    get_property(deps GLOBAL PROPERTY QUILLON_LAYER_${name}_DEPS)
    foreach(dep IN LISTS deps)
        quillon_layer_closure(${dep} below)
        list(APPEND result ${below})
    endforeach()
    list(REMOVE_DUPLICATES result)
    set(${out} ${result} PARENT_SCOPE)
endfunction()

function(quillon_check_layers)
    get_property(layers GLOBAL PROPERTY QUILLON_LAYERS)

    # Every .cpp below src/ is in one layer, or in one of the programs' folders.
    file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
    set(claimed)
    foreach(layer IN LISTS layers)
        get_property(sources GLOBAL PROPERTY QUILLON_LAYER_${layer}_SOURCES)
        foreach(file IN LISTS sources)
            if(file IN_LIST claimed)
                message(FATAL_ERROR "${file} is in two layers; give the folder to one of them (EXCLUDE)")
            endif()
        endforeach()
        list(APPEND claimed ${sources})
    endforeach()
    foreach(file IN LISTS all_sources)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${file})
        if(rel MATCHES "^(entry|qinfo)/" OR file IN_LIST claimed)
            continue()
        endif()
        message(FATAL_ERROR "src/${rel} belongs to no layer: declare its folder with quillon_layer() "
                            "in CMakeLists.txt (README, \"How the code is organised\")")
    endforeach()

    # Include rules: for each layer, its folders and the folders of the layers it may include.
    set(rules "")
    set(checked_files)
    foreach(layer IN LISTS layers)
        quillon_layer_closure(${layer} allowed)
        get_property(dir GLOBAL PROPERTY QUILLON_LAYER_${layer}_DIR)
        get_property(sources GLOBAL PROPERTY QUILLON_LAYER_${layer}_SOURCES)
        get_property(headers GLOBAL PROPERTY QUILLON_LAYER_${layer}_HEADERS)
        string(APPEND rules "set(QUILLON_LAYER_${layer}_ALLOWED \"${allowed}\")\n")
        string(APPEND rules "set(QUILLON_LAYER_${layer}_FILES \"${sources};${headers}\")\n")
        string(APPEND rules "set(QUILLON_LAYER_${layer}_DIR \"${dir}\")\n")
        list(APPEND checked_files ${sources} ${headers})
    endforeach()
    set(rules_file ${CMAKE_BINARY_DIR}/layer_rules.cmake)
    file(WRITE ${rules_file} "set(QUILLON_LAYERS \"${layers}\")\n${rules}")
    set(stamp ${CMAKE_BINARY_DIR}/layer_includes.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DRULES=${rules_file} -DSOURCE_ROOT=${CMAKE_SOURCE_DIR}/src
                -P ${CMAKE_SOURCE_DIR}/cmake/check_layer_includes.cmake
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${checked_files} ${rules_file} ${CMAKE_SOURCE_DIR}/cmake/check_layer_includes.cmake
        COMMENT "Checking that each layer includes only the layers below it"
        VERBATIM)
    add_custom_target(layer_includes ALL DEPENDS ${stamp})

    # Link check: the whole archive of each layer with only the layers it depends on.
    add_library(layer_link_main OBJECT ${CMAKE_SOURCE_DIR}/cmake/layer_link_main.cpp)
    foreach(layer IN LISTS layers)
        get_property(built GLOBAL PROPERTY QUILLON_LAYER_${layer}_BUILT)
        if(NOT built)
            continue()
        endif()
        add_executable(layer_link_${layer} $<TARGET_OBJECTS:layer_link_main>)
        target_link_libraries(layer_link_${layer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
        set_target_properties(layer_link_${layer} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_link)
        add_dependencies(layer_link_${layer} layer_includes)
    endforeach()
endfunction()
