# The polygon mesh entity and its topology records.
set(polymesh_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_polymesh MODULE kvnDbCore DIR ${polymesh_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_curves kvnOccBridge kvnDbCore_picking)
target_sources(kvnDbCore_polymesh PRIVATE ${polymesh_dir}/kvnFbxMeshNormals.h ${polymesh_dir}/kvnFbxMeshNormals.cpp ${polymesh_dir}/kvnVisibilityCheckboxDelegate.cpp ${polymesh_dir}/kvnVisibilityCheckboxDelegate.h ${polymesh_dir}/kvnOCPolyMeshing.h ${polymesh_dir}/kvnOCPolyMeshing.cpp)
find_package(OpenMP REQUIRED COMPONENTS CXX)
target_sources(kvnDbCore_polymesh PRIVATE
  ${polymesh_dir}/kvnPolyMeshRecords.h ${polymesh_dir}/kvnPolyMeshRecords.cpp
  ${polymesh_dir}/kvnPolyMeshSettings.h ${polymesh_dir}/kvnPolyMeshSettings.cpp
  ${polymesh_dir}/kvnDbPolyMesh.h ${polymesh_dir}/kvnDbPolyMesh.cpp ${polymesh_dir}/kvnDbPolyMeshData.h
  ${polymesh_dir}/kvnDbPolyMeshBuild.cpp ${polymesh_dir}/kvnDbPolyMeshDrawing.cpp ${polymesh_dir}/kvnDbPolyMeshPicking.cpp
  ${polymesh_dir}/kvnDbPolyMeshMaterials.cpp
  ${polymesh_dir}/kvnIMultiMaterialEntity.h
  ${polymesh_dir}/kvnPolyMeshRayIndex.h ${polymesh_dir}/kvnPolyMeshRayIndex.cpp
  ${polymesh_dir}/kvnPolyMeshAlgorithms.h ${polymesh_dir}/kvnPolyMeshAlgorithms.cpp
  ${polymesh_dir}/kvnPolyMeshSplit.h ${polymesh_dir}/kvnPolyMeshSplit.cpp
  ${polymesh_dir}/OdDbXmlPropPolyMesh.h ${polymesh_dir}/OdDbXmlPropPolyMesh.cpp
  ${polymesh_dir}/kvnPolyMeshCommands.h ${polymesh_dir}/kvnPolyMeshCommands.cpp ${polymesh_dir}/kvnPolyMeshCommandSet.h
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
  LIBS kvnDbCore kvnRecordingFiler OpenMP::OpenMP_CXX kvnDxfCheck
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${cadutils_dir}/tests)

kvn_add_test(kvnPolyMeshViewTests GUI SOURCES ${polymesh_dir}/tests/kvnPolyMeshViewTests.cpp
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore
  DEPENDS kvnViewSystem
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${cadutils_dir}/tests)

# The page, command, manager and scene graph tests: GUI tests over the fake
# console; a test's own further libraries follow its source.
function(kvn_add_polymesh_console_test name source)
  kvn_add_test(${name} GUI SOURCES ${polymesh_dir}/tests/${source}
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
    LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore ${ARGN}
    INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
      ${cadutils_dir}/tests)
endfunction()
kvn_add_polymesh_console_test(kvnPolyMeshPageTests kvnPolyMeshPageTests.cpp)
kvn_add_polymesh_console_test(kvnPolyMeshCommandTests kvnPolyMeshCommandTests.cpp OdEd OdGs)
kvn_add_polymesh_console_test(kvnPolyMeshManagerTests kvnPolyMeshManagerTests.cpp OdEd)
kvn_add_polymesh_console_test(kvnScenegraphTests kvnScenegraphTests.cpp)
