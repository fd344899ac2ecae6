# Los diseños de los ficheros telemáticos: se escriben en texto en
# program/2026/telematicos/ (p. ej. 200_pdf.txt) y la compilación los guarda,
# con velmora_diseno, en la carpeta del año del programa (200_pdf).
add_executable(velmora_diseno ${CMAKE_SOURCE_DIR}/tools/DisenoTelematico.cpp)
target_link_libraries(velmora_diseno PRIVATE velmora_filing)
set_target_properties(velmora_diseno PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
file(GLOB disenos_telematicos CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/2026/telematicos/*.txt)
set(disenos_guardados)
foreach(d ${disenos_telematicos})
  get_filename_component(n ${d} NAME_WE)
  set(out ${VELMORA_PROGRAM_DIR}/2026/${n})
  add_custom_command(OUTPUT ${out}
    COMMAND velmora_diseno guardar ${d} ${out}
    DEPENDS velmora_diseno ${d} VERBATIM)
  list(APPEND disenos_guardados ${out})
endforeach()
add_custom_target(velmora_disenos_2026 ALL DEPENDS ${disenos_guardados})
