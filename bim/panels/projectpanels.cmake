# The BIM project tree model and the IFC visibility configurations of the
# Bim Browser's tool bar.
set(bim_panels_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_bim_classes(${bim_panels_dir} kvnBimProjectTreeItem kvnBimProjectTreeModel kvnBimVisibilityConfs)

find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
kvn_add_test(kvnBimProjectTreeModelTests GUI SOURCES ${bim_panels_dir}/tests/kvnBimProjectTreeModelTests.cpp
  LIBS kvnTestApplicationMain kvnBimKit Qt5::Test INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests)
