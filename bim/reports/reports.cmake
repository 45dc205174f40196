# The report tables "ifc_load" lays out, handed to the outside tables module.
set(bim_reports_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_bim_classes(${bim_reports_dir} kvnIfcReportTables)
target_link_libraries(kvnBimKit PUBLIC kvnTables)

kvn_add_test(kvnIfcReportTablesTests GUI SOURCES ${bim_reports_dir}/tests/kvnIfcReportTablesTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnModuleTesting kvnBimKit kvnTables
  INCLUDES ${CMAKE_SOURCE_DIR}/common/interfaces/tests DEPENDS kvnTables)
