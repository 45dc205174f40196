# The BIM project tree model and the IFC visibility configurations of the
# Bim Browser's tool bar.
set(bim_panels_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnBimKit PRIVATE
  ${bim_panels_dir}/kvnBimProjectTreeItem.h ${bim_panels_dir}/kvnBimProjectTreeItem.cpp
  ${bim_panels_dir}/kvnBimProjectTreeModel.h ${bim_panels_dir}/kvnBimProjectTreeModel.cpp
  ${bim_panels_dir}/kvnBimVisibilityConfs.h ${bim_panels_dir}/kvnBimVisibilityConfs.cpp)
target_include_directories(kvnBimKit PUBLIC ${bim_panels_dir})

find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
kvn_add_test(kvnBimProjectTreeModelTests GUI SOURCES ${bim_panels_dir}/tests/kvnBimProjectTreeModelTests.cpp
  LIBS kvnTestApplicationMain kvnBimKit Qt5::Test)
if(TARGET kvnBimProjectTreeModelTests)
  target_include_directories(kvnBimProjectTreeModelTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests)
endif()
