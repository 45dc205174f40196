# The module object and service of kvnBimKit: registrations, the drawing
# dictionaries, the IFC materials, the IFC command shells and the console and
# view operations the BIM panels use.
set(bim_module_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnBimKit PRIVATE
  ${bim_module_dir}/kvnBimKit.h
  ${bim_module_dir}/kvnBimIfcMaterials.h ${bim_module_dir}/kvnBimIfcMaterials.cpp
  ${bim_module_dir}/kvnIfcCommands.h
  ${bim_module_dir}/kvnBimConsoleOps.h ${bim_module_dir}/kvnBimVisDockSeam.h
  ${bim_module_dir}/kvnBimProjectInstances.cpp ${bim_module_dir}/kvnBimRefresh.cpp
  ${bim_module_dir}/kvnBimIfcEntities.cpp)
target_sources(kvnBimKit PRIVATE ${bim_module_dir}/kvnCmdImportIfcAdv.cpp)
target_include_directories(kvnBimKit PUBLIC ${bim_module_dir})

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
  LIBS kvnTestApplicationMain kvnModuleTesting kvnBimKit kvnConsole kvnAppPropServices kvnIfcCheck)
if(TARGET kvnBimModuleTests)
  target_include_directories(kvnBimModuleTests PRIVATE ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${CMAKE_SOURCE_DIR}/dbcore/texturing/tests ${CMAKE_SOURCE_DIR}/platform/db/tests)
  add_dependencies(kvnBimModuleTests kvnConsole kvnBimKit kvnDbCore)
endif()

kvn_add_test(kvnImportIfcAdvTests GUI SOURCES ${bim_module_dir}/tests/kvnImportIfcAdvTests.cpp
  ${CMAKE_SOURCE_DIR}/dbcore/texturing/tests/kvnFakeMaterialService.h
  LIBS kvnTestApplicationMain kvnModuleTesting kvnBimKit kvnConsole kvnAppPropServices kvnIfcCheck)
if(TARGET kvnImportIfcAdvTests)
  target_include_directories(kvnImportIfcAdvTests PRIVATE ${CMAKE_SOURCE_DIR}/dbcore/texturing/tests
    ${CMAKE_SOURCE_DIR}/platform/ifc/tests ${CMAKE_SOURCE_DIR}/bim/ifcmodel/tests)
  add_dependencies(kvnImportIfcAdvTests kvnConsole kvnBimKit kvnDbCore)
endif()
