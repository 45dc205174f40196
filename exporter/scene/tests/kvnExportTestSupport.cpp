/*
 * Defines kvnTestShell's run-time class, so that tests can register and create it.
 */
#include "kvnExportTestSupport.h"

#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnTestShell, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNTESTSHELL"), OD_T("kvnExporterSceneTests"));
