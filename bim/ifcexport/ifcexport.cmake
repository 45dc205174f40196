# The IFC export of kvnBimKit: the creation helpers of its entity instances.
set(bim_ifcexport_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnBimKit PRIVATE ${bim_ifcexport_dir}/kvnIfcCreationHelpers.h)
target_include_directories(kvnBimKit PUBLIC ${bim_ifcexport_dir})

kvn_add_test(kvnIfcExportTests SOURCES ${bim_ifcexport_dir}/tests/kvnIfcCreationHelpersTests.cpp LIBS kvnBimKit)
