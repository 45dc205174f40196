# The report tables "ifc_load" lays out, handed to the outside tables module.
set(bim_reports_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnBimKit PRIVATE ${bim_reports_dir}/kvnIfcReportTables.h ${bim_reports_dir}/kvnIfcReportTables.cpp)
target_include_directories(kvnBimKit PUBLIC ${bim_reports_dir})
target_link_libraries(kvnBimKit PUBLIC kvnTables)

kvn_add_test(kvnIfcReportTablesTests GUI SOURCES ${bim_reports_dir}/tests/kvnIfcReportTablesTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnModuleTesting kvnBimKit kvnTables)
if(TARGET kvnIfcReportTablesTests)
  target_include_directories(kvnIfcReportTablesTests PRIVATE ${CMAKE_SOURCE_DIR}/common/interfaces/tests)
  add_dependencies(kvnIfcReportTablesTests kvnTables)
endif()
