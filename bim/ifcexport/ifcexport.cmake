# The IFC export of kvnBimKit: the creation helpers of its entity instances,
# the object writers and the "exportIfc" command body.
set(bim_ifcexport_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnBimKit PRIVATE ${bim_ifcexport_dir}/kvnIfcCreationHelpers.h
  ${bim_ifcexport_dir}/kvnIfcExport.h ${bim_ifcexport_dir}/kvnIfcExport.cpp)
target_include_directories(kvnBimKit PUBLIC ${bim_ifcexport_dir})

kvn_add_test(kvnIfcExportTests SOURCES ${bim_ifcexport_dir}/tests/kvnIfcCreationHelpersTests.cpp
  ${bim_ifcexport_dir}/tests/kvnIfcExportTestWall.h ${bim_ifcexport_dir}/tests/kvnIfcExportTestWall.cpp
  ${bim_ifcexport_dir}/tests/kvnIfcExportWritersTests.cpp
  LIBS kvnTestApplicationMain kvnIfcProjectTesting kvnBimKit kvnIfcCheck)
if(TARGET kvnIfcExportTests)
  target_include_directories(kvnIfcExportTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests)
endif()

kvn_add_test(kvnIfcExportCommandTests GUI SOURCES ${bim_ifcexport_dir}/tests/kvnIfcExportCommandTests.cpp
  ${bim_ifcexport_dir}/tests/kvnIfcExportTestWall.h ${bim_ifcexport_dir}/tests/kvnIfcExportTestWall.cpp
  LIBS kvnTestApplicationMain kvnModuleTesting kvnBimKit kvnConsole kvnAppPropServices)
if(TARGET kvnIfcExportCommandTests)
  target_include_directories(kvnIfcExportCommandTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests)
  add_dependencies(kvnIfcExportCommandTests kvnConsole kvnBimKit)
endif()
