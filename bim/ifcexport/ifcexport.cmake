# The IFC export of kvnBimKit: the creation helpers of its entity instances,
# the object writers and the "exportIfc" command body.
set(bim_ifcexport_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_bim_classes(${bim_ifcexport_dir} kvnIfcExport)
target_sources(kvnBimKit PRIVATE ${bim_ifcexport_dir}/kvnIfcCreationHelpers.h)

kvn_add_test(kvnIfcExportTests SOURCES ${bim_ifcexport_dir}/tests/kvnIfcCreationHelpersTests.cpp
  ${bim_ifcexport_dir}/tests/kvnIfcExportTestWall.h ${bim_ifcexport_dir}/tests/kvnIfcExportTestWall.cpp
  ${bim_ifcexport_dir}/tests/kvnIfcExportWritersTests.cpp
  LIBS kvnTestApplicationMain kvnIfcProjectTesting kvnBimKit kvnIfcCheck
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests)

kvn_add_test(kvnIfcExportCommandTests GUI SOURCES ${bim_ifcexport_dir}/tests/kvnIfcExportCommandTests.cpp
  ${bim_ifcexport_dir}/tests/kvnIfcExportTestWall.h ${bim_ifcexport_dir}/tests/kvnIfcExportTestWall.cpp
  LIBS kvnTestApplicationMain kvnModuleTesting kvnBimKit kvnConsole kvnAppPropServices
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests DEPENDS kvnConsole kvnBimKit)
