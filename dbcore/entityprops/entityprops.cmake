# Property sources of the standard entities: the general entity page and the text pages.
set(entityprops_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_entityprops MODULE kvnDbCore DIR ${entityprops_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_editinghelpers kvnOccBridge kvnDbCore_picking kvnDbCore_polymesh kvnDbCore_texts kvnDbCore_xblock)
target_link_libraries(kvnDbCore_entityprops PRIVATE kvnBoundedImage)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbXmlDbEntity.h ${entityprops_dir}/OdDbXmlDbEntity.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnTextPropHelpers.h ${entityprops_dir}/kvnTextPropHelpers.cpp
  ${entityprops_dir}/OdDbXmlDbText.h ${entityprops_dir}/OdDbXmlDbText.cpp
  ${entityprops_dir}/OdDbXmlDbMText.h ${entityprops_dir}/OdDbXmlDbMText.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbXmlPropModify3D.h ${entityprops_dir}/OdDbXmlPropModify3D.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnModify3DPropertiesExtension.h
  ${entityprops_dir}/kvnModify3DPropertiesExtension.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnHatchPropHelpers.h ${entityprops_dir}/kvnHatchPropHelpers.cpp)
target_include_directories(kvnDbCore PUBLIC ${entityprops_dir})
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnEntityMeasures.h ${entityprops_dir}/kvnCurveSegments.h
  ${entityprops_dir}/kvnCurveSegments.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnPropEditRefusal.h ${entityprops_dir}/kvnPropEditRefusal.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbXmlPropHatch.h ${entityprops_dir}/OdDbXmlPropHatch.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbXmlPropLight.h ${entityprops_dir}/OdDbXmlPropLight.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbLightGripPointsPE.h ${entityprops_dir}/OdDbLightGripPointsPE.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbXmlPropLightsContainer.h
  ${entityprops_dir}/OdDbXmlPropLightsContainer.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/overrules/kvnDrawOverrules.h
  ${entityprops_dir}/overrules/kvnDrawOverrules.cpp)
target_include_directories(kvnDbCore PUBLIC ${entityprops_dir}/overrules)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbXmlPropsRasterImage.h ${entityprops_dir}/OdDbXmlPropsRasterImage.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnModify3DPropertiesExtension.h
  ${entityprops_dir}/kvnModify3DPropertiesExtension.cpp ${entityprops_dir}/kvnDbAssignedMaterialEditor.h
  ${entityprops_dir}/kvnPropSourceRegistration.h)

# The pictures of the hatch pattern names (":/HatchPatternIcons/"), drawn by
# our generator in the build and compiled into the main program.
kvn_add_picture_resources(kvnHatchPatternIcons NAME kvnHatchPatternIcons
  SOURCES ${entityprops_dir}/icons/kvnHatchPatternIconGenerator.cpp)

kvn_add_test(kvnEntityPropsTests GUI SOURCES ${entityprops_dir}/tests/OdDbXmlDbEntityTests.cpp
  ${entityprops_dir}/tests/kvnHatchPropHelpersTests.cpp ${entityprops_dir}/tests/kvnTextPagesTests.cpp
  ${entityprops_dir}/tests/kvnPropPageTesting.h ${entityprops_dir}/tests/OdDbXmlPropHatchTests.cpp
  ${entityprops_dir}/tests/kvnHatchPatternIconsTesting.h
  ${entityprops_dir}/tests/OdDbXmlPropLightTests.cpp
  ${entityprops_dir}/tests/kvnCurveSegmentsTests.cpp
  ${entityprops_dir}/tests/OdDbXmlPropLightsContainerTests.cpp
  ${entityprops_dir}/tests/OdDbXmlPropModify3DTests.cpp
  ${entityprops_dir}/tests/OdDbXmlPropsRasterImageTests.cpp
  ${entityprops_dir}/overrules/tests/kvnDrawOverrulesTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnAppPropServices kvnDbCore Qt5::Xml kvnHatchPatternIcons
    kvnRecordingFiler
  DEPENDS kvnTextEditor
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${CMAKE_SOURCE_DIR}/dbcore/texts/tests ${CMAKE_SOURCE_DIR}/platform/ed/tests
    ${CMAKE_SOURCE_DIR}/dbcore/curves/tests ${cadutils_dir}/tests)

# Through the module: kvnDbCore loaded by name registers the page and takes it back.
kvn_add_test(kvnEntityPropsModuleTests GUI SOURCES ${entityprops_dir}/tests/kvnEntityPropsModuleTests.cpp
  LIBS kvnTestApplicationMain kvnModuleTesting kvnAppPropServices
  DEPENDS kvnDbCore)

# The filter of the IES profile chooser, named by light property sources.
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/IESFilesFilterProxyModel.h ${entityprops_dir}/IESFilesFilterProxyModel.cpp)
kvn_add_test(kvnFileFilterModelsTests GUI SOURCES ${entityprops_dir}/tests/kvnFileFilterModelsTests.cpp
  LIBS kvnTestApplicationMain kvnModuleTesting kvnDbCore
  INCLUDES ${CMAKE_SOURCE_DIR}/common/image/tests
  DEPENDS kvnDbCore)

# Light grips in the document view of the view system's stand-in.
kvn_add_test(kvnLightGripsTests GUI SOURCES ${entityprops_dir}/tests/OdDbLightGripPointsPETests.cpp
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore
  DEPENDS kvnViewSystem
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests)

# The sun's position for a date, a time and a site.
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnSolarPosition.h ${entityprops_dir}/kvnSolarPosition.cpp)
kvn_add_test(kvnSolarPositionTests SOURCES ${entityprops_dir}/tests/kvnSolarPositionTests.cpp LIBS kvnDbCore)
