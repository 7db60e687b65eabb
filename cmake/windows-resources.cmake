# The icon and version of a Windows program, as resources of its .exe.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUILLOMATE_ICO "${CMAKE_BINARY_DIR}/quillomate.ico")
set(quillomate_icon_pngs)
foreach(size 16 32 48 256)
    list(APPEND quillomate_icon_pngs "${PROJECT_SOURCE_DIR}/data/icons/quillomate-${size}.png")
endforeach()
add_custom_command(OUTPUT "${QUILLOMATE_ICO}"
    COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/data/windows/make-ico.py"
            "${QUILLOMATE_ICO}" ${quillomate_icon_pngs}
    DEPENDS "${PROJECT_SOURCE_DIR}/data/windows/make-ico.py" ${quillomate_icon_pngs}
    VERBATIM)
add_custom_target(quillomate_ico DEPENDS "${QUILLOMATE_ICO}")

# Gives `target` (an executable named FILE_NAME) the icon and a version
# resource that says `description`.
function(quillomate_windows_resources target description)
    set(QUILLOMATE_FILE_DESCRIPTION "${description}")
    get_target_property(QUILLOMATE_FILE_NAME ${target} OUTPUT_NAME)
    if(NOT QUILLOMATE_FILE_NAME)
        set(QUILLOMATE_FILE_NAME ${target})
    endif()
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
    configure_file("${PROJECT_SOURCE_DIR}/data/windows/quillomate.rc.in" "${rc}" @ONLY)
    target_sources(${target} PRIVATE "${rc}")
    set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${QUILLOMATE_ICO}")
    add_dependencies(${target} quillomate_ico)
endfunction()
