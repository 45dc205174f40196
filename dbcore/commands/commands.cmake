# Editing and insertion commands: the keyword prompt, the rectangle command and the
# placement loop of block instances.
set(commands_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnDbCore PRIVATE ${commands_dir}/kvnKeywordPrompt.h ${commands_dir}/kvnKeywordPrompt.cpp
  ${commands_dir}/kvnShape2dCommand.h ${commands_dir}/kvnShape2dCommand.cpp
  ${commands_dir}/kvnBlockInsertion.h ${commands_dir}/kvnBlockInsertion.cpp
  ${commands_dir}/kvnXBlockInsertCommands.h ${commands_dir}/kvnXBlockInsertCommands.cpp
  ${commands_dir}/kvnBlockCommands.h ${commands_dir}/kvnBlockCommands.cpp
  ${commands_dir}/kvnExportSelectionCommand.h ${commands_dir}/kvnExportSelectionCommand.cpp
  ${commands_dir}/kvnXBlockAuthoringCommands.h ${commands_dir}/kvnXBlockAuthoringCommands.cpp
  ${commands_dir}/kvnXBlockMaintenanceCommands.h ${commands_dir}/kvnXBlockMaintenanceCommands.cpp)
target_include_directories(kvnDbCore PUBLIC ${commands_dir})

kvn_add_test(kvnInsertionCommandsTests GUI SOURCES
  ${commands_dir}/tests/kvnKeywordPromptTests.cpp ${commands_dir}/tests/kvnShape2dCommandTests.cpp
  ${commands_dir}/tests/kvnBlockInsertionTests.cpp ${commands_dir}/tests/kvnXBlockInsertCommandsTests.cpp
  ${commands_dir}/tests/kvnBlockCommandsTests.cpp ${commands_dir}/tests/kvnSelectionConsole.h
  ${commands_dir}/tests/kvnXBlockCommandsTests.cpp
  ${commands_dir}/tests/kvnModelSpaceEntities.h ${commands_dir}/tests/kvnFakeCatalog.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore TKPrim kvnSafeArchive)
if(TARGET kvnInsertionCommandsTests)
  target_include_directories(kvnInsertionCommandsTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/dbcore/curves/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${CMAKE_SOURCE_DIR}/platform/ed/tests ${CMAKE_SOURCE_DIR}/dbcore/xblock/tests
    ${CMAKE_SOURCE_DIR}/dbcore/picking/tests)
endif()
