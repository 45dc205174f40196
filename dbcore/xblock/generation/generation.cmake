# The xBlock generation tool: its settings file, its dialog page, the
# productions of the representation drawings and the run behind a progress window.
set(generation_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_xblock_generation MODULE kvnDbCore DIR ${generation_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_fbx kvnDbCore_meshreduce kvnDbCore_productions kvnDbCore_xblock)
target_sources(kvnDbCore_xblock_generation PRIVATE
  ${generation_dir}/kvnGenerationToolSettings.h ${generation_dir}/kvnGenerationToolSettings.cpp
  ${generation_dir}/kvnXBlocksGenerationTool.h ${generation_dir}/kvnXBlocksGenerationTool.cpp
  ${generation_dir}/kvnXBlocksGenerationRun.cpp)
target_include_directories(kvnDbCore PUBLIC ${generation_dir})

kvn_add_test(kvnGenerationToolTests GUI SOURCES ${generation_dir}/tests/kvnGenerationToolTests.cpp
  ${CMAKE_SOURCE_DIR}/dbcore/xblock/tests/kvnXBlockTestFixture.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore kvnSafeArchive
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${CMAKE_SOURCE_DIR}/dbcore/xblock/tests)
