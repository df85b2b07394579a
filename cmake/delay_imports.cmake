# Delay-loaded system libraries. A library named here is not mapped when the program starts: its
# first call loads it (the linker's delay-load helper, libdelayimp). Each system library mapped at
# start costs the window time before it can appear; these are only needed by workers or later.
#
#   quillon_delay_import(NAME)   makes the target delay_NAME from the MinGW import library libNAME.a;
#                                link it (with delayimp) instead of NAME.
#
# The import table is made from the import library's symbols by name. A function the system library
# exports only by ordinal cannot be called through it (the load would fail on the first call); the
# functions this program calls are all exported by name.
function(quillon_delay_import name)
    find_library(QUILLON_IMPORT_${name} NAMES lib${name}.a REQUIRED)
    set(dir ${CMAKE_BINARY_DIR}/delay_imports)
    set(def ${dir}/${name}.def)
    set(lib ${dir}/lib${name}_delay.a)
    execute_process(COMMAND ${CMAKE_NM} -g --defined-only ${QUILLON_IMPORT_${name}}
                    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL " I __imp_[A-Za-z0-9_]+" imports "${symbols}")
    list(TRANSFORM imports REPLACE " I __imp_" "")
    list(REMOVE_DUPLICATES imports)
    list(JOIN imports "\n" exports)
    file(WRITE ${def}.new "LIBRARY ${name}.dll\nEXPORTS\n${exports}\n")
    file(COPY_FILE ${def}.new ${def} ONLY_IF_DIFFERENT)
    if(NOT EXISTS ${lib} OR ${def} IS_NEWER_THAN ${lib})
        execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --output-delaylib ${lib}
                                --dllname ${name}.dll
                        WORKING_DIRECTORY ${dir} COMMAND_ERROR_IS_FATAL ANY)
    endif()
    add_library(delay_${name} STATIC IMPORTED GLOBAL)
    set_target_properties(delay_${name} PROPERTIES IMPORTED_LOCATION ${lib})
endfunction()
