#ifndef KVN_IFC_REPORT_TABLES_H
#define KVN_IFC_REPORT_TABLES_H

// The ten report tables that "ifc_load" lays out after every load: the sample
// report set of a building-permit submission. Their content is fixed and
// reads nothing of the loaded model, so every load adds ten new tables.
//
// Each builder makes its table, hands it to the tables service (which makes
// it resident in the current drawing) and gives it its own id as creator id.
// Without the tables module, kvnDbTable::createObject throws OdError 255;
// without the tables service the builder throws OdError(eNullPtr).
#include "kvnDbTable.h"

class kvnITablesModule;

// The tables service registered as "kvn.ITablesModule", or null.
kvnITablesModule* getTablesModule();

kvnDbTablePtr makeAreaAndTenementTable();
kvnDbTablePtr makeTankCalculationTable();
kvnDbTablePtr makeMarginDetailsTable();
kvnDbTablePtr makeAncillaryStructureTable();
kvnDbTablePtr makeCompoundWallTable();
kvnDbTablePtr makeFirstFloorTenementTable();
kvnDbTablePtr makeSecondFloorTenementTable();
kvnDbTablePtr makePlotAreaTable();
kvnDbTablePtr makeProformaTable();
kvnDbTablePtr makeTitleBlockTable();

// The ten in the order the load builds them; each returned table is dropped
// at once. An error of a builder ends the row, the earlier tables stay.
void makeIfcLoadReportTables();

#endif
