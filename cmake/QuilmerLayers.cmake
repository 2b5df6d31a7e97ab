# quilmer_layer(<target> <folder under src/> LINKS <targets...> [QML_URI <uri>] [EXCLUDE <files...>])
#
# One layer: a static library built from the sources of one folder (not of its
# subfolders). Its headers are reachable as "<folder>/<name>.h" only through this
# target's include root, which holds links to them alone, so a file can include a
# layer's header only if its own layer links that layer: an include that runs the
# wrong way does not build.
#
# With QML_URI the layer is also a QML module of that name, registering its
# QML_ELEMENT types; the plugin target is <target>plugin. Its module depends on the
# modules of the layers it links, directly or through others, and on QtQuick when
# it links Qt Quick: the QML tools read the types its own types use from there.
function(quilmer_layer target folder)
  cmake_parse_arguments(L "" "QML_URI" "LINKS;EXCLUDE" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/src/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  foreach(excluded ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${dir}/${excluded})
  endforeach()
  add_library(${target} STATIC ${sources})

  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*.h)
  foreach(header ${headers})
    file(CREATE_LINK ${dir}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  # The QML type registration includes the layer's own headers by their bare names.
  target_include_directories(${target} PUBLIC ${root} PRIVATE ${root}/${folder})
  target_link_libraries(${target} PUBLIC ${L_LINKS})
  target_compile_options(${target} PRIVATE -Wall -Wextra)

  set(dependencies "")
  foreach(link ${L_LINKS})
    if(TARGET ${link})
      get_target_property(uri ${link} QUILMER_QML_URI)
      get_target_property(through ${link} QUILMER_QML_DEPENDENCIES)
      foreach(module ${uri} ${through})
        if(module)
          list(APPEND dependencies ${module})
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dependencies)
  set_target_properties(${target} PROPERTIES QUILMER_QML_DEPENDENCIES "${dependencies}")

  if(L_QML_URI)
    set_target_properties(${target} PROPERTIES QUILMER_QML_URI ${L_QML_URI})
    if(Qt6::Quick IN_LIST L_LINKS)
      list(APPEND dependencies QtQuick)
    endif()
    string(REPLACE "." "" class_name "${L_QML_URI}Plugin")
    qt_add_qml_module(${target}
      URI ${L_QML_URI}
      VERSION 1.0
      RESOURCE_PREFIX /
      CLASS_NAME ${class_name}
      DEPENDENCIES ${dependencies}
    )
    quilmer_strip_source_includes(${target} ${dir})
  endif()
endfunction()

# Qt adds the source folder to the include paths of a QML module for its generated
# files; they find the headers through the layer's own root, and nothing may reach
# past the layer roots to the sources themselves.
function(quilmer_strip_source_includes target)
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(includes ${target} ${property})
    if(includes)
      list(REMOVE_ITEM includes ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR} ${ARGN})
      set_target_properties(${target} PROPERTIES ${property} "${includes}")
    endif()
  endforeach()
endfunction()
