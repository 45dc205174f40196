# The BIM module's service: each current drawing gets its BIM structure once.
set(bim_module_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnBimKit PRIVATE
  ${bim_module_dir}/kvnBimModuleService.h ${bim_module_dir}/kvnBimModuleService.cpp)
target_include_directories(kvnBimKit PUBLIC ${bim_module_dir})

kvn_add_test(kvnBimModuleTests GUI SOURCES ${bim_module_dir}/tests/kvnBimModuleTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  LIBS kvnTestApplicationMain kvnModuleTesting kvnBimKit kvnConsole)
if(TARGET kvnBimModuleTests)
  target_include_directories(kvnBimModuleTests PRIVATE ${CMAKE_SOURCE_DIR}/common/interfaces/tests)
  add_dependencies(kvnBimModuleTests kvnConsole kvnBimKit)
endif()
