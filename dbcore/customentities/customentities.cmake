# Small custom entities: billboards, the camera view placeholder, the UCS plane
# and grid, the IFC representation proxy, their pages and commands.
set(customentities_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_customentities MODULE kvnDbCore DIR ${customentities_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_curves kvnDbCore_entityprops)
target_sources(kvnDbCore_customentities PRIVATE ${customentities_dir}/kvnCustomEntityCommandSet.h)
target_sources(kvnDbCore_customentities PRIVATE ${customentities_dir}/kvnDbBillboard.h ${customentities_dir}/kvnDbBillboard.cpp
  ${customentities_dir}/kvnBillboardCommand.cpp
  ${customentities_dir}/kvnDbCameraViewPlaceholder.h ${customentities_dir}/kvnDbCameraViewPlaceholder.cpp
  ${customentities_dir}/kvnDbUcsPlane.h ${customentities_dir}/kvnDbUcsPlane.cpp
  ${customentities_dir}/kvnDbIfcReprProxy.h ${customentities_dir}/kvnDbIfcReprProxy.cpp
  ${customentities_dir}/OdDbXmlPropIfcReprProxy.h ${customentities_dir}/OdDbXmlPropIfcReprProxy.cpp
  ${customentities_dir}/kvnCustomEntityCommands.cpp
  ${customentities_dir}/kvnGiUcsGridDrawable.h ${customentities_dir}/kvnGiUcsGridDrawable.cpp)
target_include_directories(kvnDbCore PUBLIC ${customentities_dir})

kvn_add_test(kvnCustomEntitiesTests GUI SOURCES ${customentities_dir}/tests/kvnCustomEntitiesFixture.h
  ${customentities_dir}/tests/kvnDbBillboardTests.cpp ${customentities_dir}/tests/kvnBillboardCommandTests.cpp
  ${customentities_dir}/tests/kvnPlaceholderTests.cpp ${customentities_dir}/tests/kvnUcsTests.cpp
  ${customentities_dir}/tests/kvnUcsGridTests.cpp ${customentities_dir}/tests/kvnIfcReprProxyTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnRecordingAppProps.h
  # A BIM module double for the placeholder's configuration choice.
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore kvnTestSupport kvnIfcProjectTesting
  DEPENDS kvnViewSystem
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/dbcore/polymesh/tests
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${customentities_dir}/tests ${cadutils_dir}/tests)
