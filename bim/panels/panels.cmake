# The BIM panels: the table model and the tri-state delegate, the visibility
# tree model, the attribute data model, the "Bim Browser" dock and its hover filter.
set(bim_panels_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_bim_classes(${bim_panels_dir} kvnPropertiesTableModel kvnTristateDelegate kvnBimVisProjectTreeModel
  kvnBimVisDataTreeModel kvnBimBrowserDock)
target_sources(kvnBimKit PRIVATE ${bim_panels_dir}/kvnBimPanels.qrc)
target_link_libraries(kvnBimKit PUBLIC Qt5::Widgets)

if(KVN_BUILD_TESTS)
  find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
endif()
kvn_add_test(kvnBimPanelsTests GUI SOURCES ${bim_panels_dir}/tests/kvnPropertiesTableModelTests.cpp
  ${bim_panels_dir}/tests/kvnBimVisProjectTreeModelTests.cpp
  ${bim_panels_dir}/tests/kvnBimVisDataTreeModelTests.cpp ${bim_panels_dir}/tests/kvnBimBrowserDockTests.cpp ${bim_panels_dir}/tests/kvnBimPanelsTestFixture.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnRecordingViewSystem.h
  LIBS kvnTestApplicationMain kvnBimKit kvnRecordingFiler kvnIfcProjectTesting Qt5::Test
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/dbcore/polymesh/tests
  ${CMAKE_SOURCE_DIR}/platform/ifc/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
  ${CMAKE_SOURCE_DIR}/bim/ifcproject/tests ${CMAKE_SOURCE_DIR}/bim/ifcmodel/tests)
# The trees built again under the view's rows, and values read from members.
kvn_add_memcheck(kvnBimPanelsTests "BimBrowserDockTest.*:DataTreeModelTest.*:*ProjectTreeModel*")
