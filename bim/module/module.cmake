# The module object and service of kvnBimKit: registrations, the drawing
# dictionaries, the IFC materials, the IFC command shells and the console and
# view operations the BIM panels use.
set(bim_module_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_bim_classes(${bim_module_dir} kvnBimIfcMaterials)
target_sources(kvnBimKit PRIVATE
  ${bim_module_dir}/kvnBimKit.h ${bim_module_dir}/kvnIfcCommands.h
  ${bim_module_dir}/kvnBimConsoleOps.h ${bim_module_dir}/kvnBimVisDockSeam.h
  ${bim_module_dir}/kvnBimProjectInstances.cpp ${bim_module_dir}/kvnBimRefresh.cpp
  ${bim_module_dir}/kvnBimIfcEntities.cpp ${bim_module_dir}/kvnCmdImportIfcAdv.cpp)

kvn_add_test(kvnBimModuleTests GUI SOURCES ${bim_module_dir}/tests/kvnBimModuleTests.cpp
  ${bim_module_dir}/tests/kvnBimIfcMaterialsTests.cpp
  ${bim_module_dir}/tests/kvnBimConsoleOpsTests.cpp
  ${bim_module_dir}/tests/kvnBimProjectsTests.cpp ${bim_module_dir}/tests/kvnBimRefreshTests.cpp
  ${bim_module_dir}/tests/kvnBimIfcEntitiesTests.cpp ${bim_module_dir}/tests/kvnBimModuleFixture.h
  ${bim_module_dir}/tests/kvnBimBrowserHookTests.cpp
  ${CMAKE_SOURCE_DIR}/app/shell/resources/kvnBimModule.qrc
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnRecordingViewSystem.h
  ${CMAKE_SOURCE_DIR}/dbcore/texturing/tests/kvnFakeMaterialService.h
  LIBS kvnTestApplicationMain kvnModuleTesting kvnBimKit kvnConsole kvnAppPropServices kvnIfcCheck
  INCLUDES ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${CMAKE_SOURCE_DIR}/dbcore/texturing/tests
  ${CMAKE_SOURCE_DIR}/platform/db/tests
  DEPENDS kvnConsole kvnBimKit kvnDbCore)

kvn_add_test(kvnImportIfcAdvTests GUI SOURCES ${bim_module_dir}/tests/kvnImportIfcAdvTests.cpp
  ${CMAKE_SOURCE_DIR}/dbcore/texturing/tests/kvnFakeMaterialService.h
  LIBS kvnTestApplicationMain kvnModuleTesting kvnBimKit kvnConsole kvnAppPropServices kvnIfcCheck
  INCLUDES ${CMAKE_SOURCE_DIR}/dbcore/texturing/tests ${CMAKE_SOURCE_DIR}/platform/ifc/tests
  ${CMAKE_SOURCE_DIR}/bim/ifcmodel/tests
  DEPENDS kvnConsole kvnBimKit kvnDbCore)
