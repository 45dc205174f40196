# Property sources of the standard entities: the general entity page and the text pages.
set(entityprops_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnDbCore PRIVATE ${entityprops_dir}/OdDbXmlDbEntity.h ${entityprops_dir}/OdDbXmlDbEntity.cpp)
target_sources(kvnDbCore PRIVATE ${entityprops_dir}/kvnTextPropHelpers.h ${entityprops_dir}/kvnTextPropHelpers.cpp
  ${entityprops_dir}/OdDbXmlDbText.h ${entityprops_dir}/OdDbXmlDbText.cpp
  ${entityprops_dir}/OdDbXmlDbMText.h ${entityprops_dir}/OdDbXmlDbMText.cpp)
target_sources(kvnDbCore PRIVATE ${entityprops_dir}/OdDbXmlPropModify3D.h ${entityprops_dir}/OdDbXmlPropModify3D.cpp)
target_sources(kvnDbCore PRIVATE ${entityprops_dir}/kvnHatchPropHelpers.h ${entityprops_dir}/kvnHatchPropHelpers.cpp)
target_include_directories(kvnDbCore PUBLIC ${entityprops_dir})
target_sources(kvnDbCore PRIVATE ${entityprops_dir}/kvnEntityMeasures.h ${entityprops_dir}/kvnEntityMeasures.cpp)

if(KVN_BUILD_TESTS)
  kvn_add_test(kvnEntityPropsTests GUI SOURCES ${entityprops_dir}/tests/OdDbXmlDbEntityTests.cpp
    ${entityprops_dir}/tests/kvnHatchPropHelpersTests.cpp ${entityprops_dir}/tests/kvnTextPagesTests.cpp
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
    LIBS kvnTestApplicationMain kvnInterfacesTesting kvnAppPropServices kvnDbCore Qt5::Xml)
  if(TARGET kvnEntityPropsTests)
    target_include_directories(kvnEntityPropsTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
      ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${CMAKE_SOURCE_DIR}/dbcore/texts/tests
      ${CMAKE_SOURCE_DIR}/platform/ed/tests)
    add_dependencies(kvnEntityPropsTests kvnTextEditor)
  endif()
endif()

if(KVN_BUILD_TESTS)
  # Through the module: kvnDbCore loaded by name registers the page and takes it back.
  kvn_add_test(kvnEntityPropsModuleTests GUI SOURCES ${entityprops_dir}/tests/kvnEntityPropsModuleTests.cpp
    LIBS kvnTestApplicationMain kvnModuleTesting kvnAppPropServices)
  if(TARGET kvnEntityPropsModuleTests)
    add_dependencies(kvnEntityPropsModuleTests kvnDbCore)
  endif()
endif()

# The filter of the IES profile chooser, named by light property sources.
target_sources(kvnDbCore PRIVATE ${entityprops_dir}/IESFilesFilterProxyModel.h ${entityprops_dir}/IESFilesFilterProxyModel.cpp)
if(KVN_BUILD_TESTS)
  kvn_add_test(kvnFileFilterModelsTests GUI SOURCES ${entityprops_dir}/tests/kvnFileFilterModelsTests.cpp
    LIBS kvnTestApplicationMain kvnModuleTesting kvnDbCore)
  if(TARGET kvnFileFilterModelsTests)
    add_dependencies(kvnFileFilterModelsTests kvnDbCore)
  endif()
endif()
