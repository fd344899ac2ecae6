# Funciones comunes de la compilación.
#
# velmora_subsystem(nombre DEPENDS ... UI_DEPENDS ...)
#   Crea la biblioteca velmora_<nombre> con los .cpp de la carpeta (menos ui/)
#   y, si hay fuentes en ui/, la biblioteca velmora_<nombre>_ui con ellas
#   (salvo en la compilación de los objetivos de fuzz).
function(velmora_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;UI_DEPENDS" ${ARGN})
  file(GLOB_RECURSE logic CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER logic EXCLUDE REGEX "/ui/")
  add_library(velmora_${name} STATIC ${logic})
  target_include_directories(velmora_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(velmora_${name} PUBLIC Qt6::Core Qt6::Gui ${ARG_DEPENDS})
  file(GLOB_RECURSE ui CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.ui)
  # La compilación de los objetivos de fuzz no hace las ventanas.
  if(ui AND NOT VELMORA_SOLO_FUZZ)
    add_library(velmora_${name}_ui STATIC ${ui})
    target_include_directories(velmora_${name}_ui PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(velmora_${name}_ui PUBLIC velmora_${name} Qt6::Widgets
                          Qt6::PrintSupport ${ARG_UI_DEPENDS})
  endif()
endfunction()

# velmora_informes(subsistema)
#   Copia los diseños de informe de resources/<subsistema>/*.json a la carpeta
#   "informes" de la carpeta del programa.
function(velmora_informes sub)
  file(GLOB disenos CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/${sub}/*.json)
  set(copiados)
  foreach(f ${disenos})
    get_filename_component(n ${f} NAME)
    set(out ${VELMORA_PROGRAM_DIR}/informes/${n})
    add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${out} DEPENDS ${f} VERBATIM)
    list(APPEND copiados ${out})
  endforeach()
  add_custom_target(velmora_${sub}_informes ALL DEPENDS ${copiados})
endfunction()

# velmora_tests(subsistema LIBS ... [HELPERS ...])
#   Un ejecutable de GoogleTest por cada fichero tests/<subsistema>/*Test.cpp,
#   con las ayudas de tests/<subsistema>/support y las HELPERS dadas.
function(velmora_tests sub)
  cmake_parse_arguments(ARG "" "" "LIBS;HELPERS" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*Test.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/support/*.cpp)
  list(APPEND helpers ${ARG_HELPERS})
  foreach(f ${files})
    get_filename_component(n ${f} NAME_WE)
    set(t test_${sub}_${n})
    add_executable(${t} ${f} ${helpers})
    target_link_libraries(${t} PRIVATE velmora_testmain ${ARG_LIBS} GTest::gtest GTest::gmock)
    # Los QString de los fallos se escriben como texto en todas las pruebas.
    target_compile_options(${t} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/common/ImprimirQString.h)
    target_compile_definitions(${t} PRIVATE
      VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      VELMORA_PROGRAM_DIR="${VELMORA_PROGRAM_DIR}")
    gtest_discover_tests(${t}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  endforeach()
endfunction()
