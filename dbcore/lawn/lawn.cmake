# The lawn: an area shape laid out with grass rolls.
set(lawn_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_lawn MODULE kvnDbCore DIR ${lawn_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_curves kvnDbCore_editcommands kvnDbCore_editinghelpers kvnDbCore_entityprops kvnOccBridge kvnDbCore_shapes kvnDbCore_xblock)
target_sources(kvnDbCore_lawn PRIVATE ${lawn_dir}/kvnLawnCommandSet.h)
target_sources(kvnDbCore_lawn PRIVATE ${lawn_dir}/kvnDbLawn.h ${lawn_dir}/kvnDbLawn.cpp
  ${lawn_dir}/kvnLawnReport.h ${lawn_dir}/kvnLawnReport.cpp
  ${lawn_dir}/kvnLawnRollSheet.h ${lawn_dir}/kvnLawnRollSheet.cpp ${lawn_dir}/kvnLawnLayout.cpp
  ${lawn_dir}/kvnLawnPlacement.h ${lawn_dir}/kvnLawnPlacement.cpp
  ${lawn_dir}/kvnLawnNeighbours.h ${lawn_dir}/kvnLawnNeighbours.cpp
  ${lawn_dir}/kvnLawnTables.cpp
  ${lawn_dir}/kvnLawnCommands.h ${lawn_dir}/kvnLawnCommands.cpp
  ${lawn_dir}/OdDbXmlPropLawn.h ${lawn_dir}/OdDbXmlPropLawn.cpp)
target_include_directories(kvnDbCore PUBLIC ${lawn_dir})

kvn_add_test(kvnLawnTests SOURCES
  ${lawn_dir}/tests/kvnDbLawnTests.cpp ${lawn_dir}/tests/kvnLawnTestFixture.h
  LIBS kvnDbCore kvnRecordingFiler TKPrim
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/platform/ed/tests
    ${CMAKE_SOURCE_DIR}/dbcore/curves/tests)

kvn_add_test(kvnLawnReportTests GUI SOURCES
  ${lawn_dir}/tests/kvnLawnReportTests.cpp ${lawn_dir}/tests/kvnLawnLayoutTests.cpp
  ${lawn_dir}/tests/kvnLawnCommandTests.cpp ${lawn_dir}/tests/kvnLawnPagesTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore TKPrim
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/dbcore/curves/tests
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${CMAKE_SOURCE_DIR}/platform/ed/tests
  DEFINES KVN_SHIPPED_TEMPLATES="${CMAKE_SOURCE_DIR}/app/shell/InitRes/Documents/Templates")
