# The polygon mesh entity and its topology records.
set(polymesh_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_polymesh MODULE kvnDbCore DIR ${polymesh_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_curves kvnOccBridge kvnDbCore_picking)
target_sources(kvnDbCore_polymesh PRIVATE ${polymesh_dir}/kvnFbxMeshNormals.h ${polymesh_dir}/kvnVisibilityCheckboxDelegate.cpp ${polymesh_dir}/kvnVisibilityCheckboxDelegate.h ${polymesh_dir}/kvnOCPolyMeshing.cpp)
find_package(OpenMP REQUIRED COMPONENTS CXX)
target_sources(kvnDbCore_polymesh PRIVATE
  ${polymesh_dir}/kvnPolyMeshRecords.h ${polymesh_dir}/kvnPolyMeshRecords.cpp
  ${polymesh_dir}/kvnDbPolyMesh.h ${polymesh_dir}/kvnDbPolyMesh.cpp ${polymesh_dir}/kvnDbPolyMeshData.h
  ${polymesh_dir}/kvnDbPolyMeshBuild.cpp ${polymesh_dir}/kvnDbPolyMeshDrawing.cpp ${polymesh_dir}/kvnDbPolyMeshPicking.cpp
  ${polymesh_dir}/kvnDbPolyMeshMaterials.cpp
  ${polymesh_dir}/kvnIMultiMaterialEntity.h
  ${polymesh_dir}/kvnPolyMeshRayIndex.h ${polymesh_dir}/kvnPolyMeshRayIndex.cpp
  ${polymesh_dir}/kvnPolyMeshAlgorithms.h ${polymesh_dir}/kvnPolyMeshAlgorithms.cpp
  ${polymesh_dir}/kvnPolyMeshSplit.h ${polymesh_dir}/kvnPolyMeshSplit.cpp
  ${polymesh_dir}/OdDbXmlPropPolyMesh.h ${polymesh_dir}/OdDbXmlPropPolyMesh.cpp
  ${polymesh_dir}/kvnPolyMeshCommands.h ${polymesh_dir}/kvnPolyMeshCommands.cpp
  ${polymesh_dir}/kvnDbPolymeshGridModel.h ${polymesh_dir}/kvnDbPolymeshGridModel.cpp
  ${polymesh_dir}/kvnDbPolymeshDialog.h ${polymesh_dir}/kvnDbPolymeshDialog.cpp
  ${polymesh_dir}/kvnScenegraph.h ${polymesh_dir}/kvnScenegraph.cpp
 ${polymesh_dir}/kvnSmallArray.h)
target_include_directories(kvnDbCore PUBLIC ${polymesh_dir})
target_link_libraries(kvnDbCore PUBLIC OdGi PRIVATE OpenMP::OpenMP_CXX)
target_link_libraries(kvnDbCore_polymesh PUBLIC OdGi PRIVATE OpenMP::OpenMP_CXX)
# The checker picture of new default materials, in the program folder's "templates".
add_custom_command(TARGET kvnDbCore POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${polymesh_dir}/templates/uvChecker.png
          ${KVN_BIN_DIR}/templates/uvChecker.png)

kvn_add_test(kvnPolyMeshTests SOURCES ${polymesh_dir}/tests/kvnDbPolyMeshTests.cpp
  ${polymesh_dir}/tests/kvnPolyMeshAlgorithmsTests.cpp ${polymesh_dir}/tests/kvnPolyMeshSplitTests.cpp
  ${polymesh_dir}/tests/kvnPolyMeshRayIndexTests.cpp
  LIBS kvnDbCore kvnRecordingFiler)
if(TARGET kvnPolyMeshTests)
  target_include_directories(kvnPolyMeshTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests ${cadutils_dir}/tests)
  target_link_libraries(kvnPolyMeshTests PRIVATE OpenMP::OpenMP_CXX)
endif()

kvn_add_test(kvnPolyMeshViewTests GUI SOURCES ${polymesh_dir}/tests/kvnPolyMeshViewTests.cpp
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore)
if(TARGET kvnPolyMeshViewTests)
  target_include_directories(kvnPolyMeshViewTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests ${cadutils_dir}/tests)
  add_dependencies(kvnPolyMeshViewTests kvnViewSystem)
endif()

kvn_add_test(kvnPolyMeshPageTests GUI SOURCES ${polymesh_dir}/tests/kvnPolyMeshPageTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore)
if(TARGET kvnPolyMeshPageTests)
  target_include_directories(kvnPolyMeshPageTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${cadutils_dir}/tests)
endif()

kvn_add_test(kvnPolyMeshCommandTests GUI SOURCES ${polymesh_dir}/tests/kvnPolyMeshCommandTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore OdEd OdGs)
if(TARGET kvnPolyMeshCommandTests)
  target_include_directories(kvnPolyMeshCommandTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${cadutils_dir}/tests)
endif()

kvn_add_test(kvnPolyMeshManagerTests GUI SOURCES ${polymesh_dir}/tests/kvnPolyMeshManagerTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore OdEd)
if(TARGET kvnPolyMeshManagerTests)
  target_include_directories(kvnPolyMeshManagerTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${cadutils_dir}/tests)
endif()

kvn_add_test(kvnScenegraphTests GUI SOURCES ${polymesh_dir}/tests/kvnScenegraphTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore)
if(TARGET kvnScenegraphTests)
  target_include_directories(kvnScenegraphTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${cadutils_dir}/tests)
endif()
