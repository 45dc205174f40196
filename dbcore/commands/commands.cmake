# Editing and insertion commands: the keyword prompt, the rectangle command, the
# placement loop of block instances, the image and point imports, the rescaling commands and the
# placement of model drawings.
set(commands_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_commands MODULE kvnDbCore DIR ${commands_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_curves kvnDbCore_editcommands kvnDbCore_editinghelpers kvnDbCore_fbx kvnDbCore_lawn kvnDbCore_picking kvnDbCore_shapes kvnDbCore_xblock kvnDbCore_xblock_generation)
target_sources(kvnDbCore_commands PRIVATE ${commands_dir}/kvnInsertCommandSet.h)
target_sources(kvnDbCore_commands PRIVATE
  ${commands_dir}/kvnShape2dCommand.h ${commands_dir}/kvnShape2dCommand.cpp

  ${commands_dir}/kvnXBlockInsertCommands.h ${commands_dir}/kvnXBlockInsertCommands.cpp
  ${commands_dir}/kvnImportCommands.h ${commands_dir}/kvnImportCommands.cpp
  ${commands_dir}/kvnPointsImportCommand.cpp
  ${commands_dir}/kvnScaleCommands.h ${commands_dir}/kvnScaleCommands.cpp
  ${commands_dir}/kvnImageInsertCommand.h ${commands_dir}/kvnImageInsertCommand.cpp
  ${commands_dir}/kvnPdfInsertCommand.h ${commands_dir}/kvnPdfInsertCommand.cpp
  ${commands_dir}/kvnBlockCommands.h ${commands_dir}/kvnBlockCommands.cpp
  ${commands_dir}/kvnExportSelectionCommand.h ${commands_dir}/kvnExportSelectionCommand.cpp
  ${commands_dir}/kvnXBlockAuthoringCommands.h ${commands_dir}/kvnXBlockAuthoringCommands.cpp
  ${commands_dir}/kvnXBlockMaintenanceCommands.h ${commands_dir}/kvnXBlockMaintenanceCommands.cpp
  ${commands_dir}/kvnPlaceModelCommands.h ${commands_dir}/kvnPlaceModelCommands.cpp)
target_include_directories(kvnDbCore PUBLIC ${commands_dir})
target_link_libraries(kvnDbCore_commands PRIVATE kvnBoundedImage)

kvn_add_test(kvnInsertionCommandsTests GUI SOURCES
  ${commands_dir}/tests/kvnKeywordPromptTests.cpp ${commands_dir}/tests/kvnShape2dCommandTests.cpp
  ${commands_dir}/tests/kvnBlockInsertionTests.cpp ${commands_dir}/tests/kvnXBlockInsertCommandsTests.cpp
  ${commands_dir}/tests/kvnImportCommandsTests.cpp
  ${commands_dir}/tests/kvnBlockCommandsTests.cpp ${commands_dir}/tests/kvnSelectionConsole.h
  ${commands_dir}/tests/kvnXBlockCommandsTests.cpp ${commands_dir}/tests/kvnPlaceModelCommandsTests.cpp
  ${commands_dir}/tests/kvnFakeCatalog.h
  ${commands_dir}/tests/kvnScriptedOutput.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  # The project's own file dialog answers the placement commands.
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore TKPrim kvnSafeArchive kvnProjects
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/dbcore/curves/tests
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${CMAKE_SOURCE_DIR}/platform/ed/tests
    ${CMAKE_SOURCE_DIR}/dbcore/xblock/tests ${CMAKE_SOURCE_DIR}/dbcore/picking/tests
    ${CMAKE_SOURCE_DIR}/common/image/tests)

# The import commands typed at the console, with the PDF import module loaded by name.
kvn_add_test(kvnImportConsoleTests GUI SOURCES ${commands_dir}/tests/kvnImportConsoleTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  LIBS kvnTestApplicationMain kvnModuleTesting kvnDbCore kvnConsole kvnTestSupport Qt5::Gui
  DEPENDS kvnConsole TD_PdfImport
  INCLUDES ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${CMAKE_SOURCE_DIR}/platform/pdfimport/tests
    ${CMAKE_SOURCE_DIR}/common/image/tests)
