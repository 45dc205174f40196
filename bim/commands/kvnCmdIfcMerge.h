#ifndef KVN_CMD_IFC_MERGE_H
#define KVN_CMD_IFC_MERGE_H

// The steps of "ifc_merge" the tests reach.
#include "kvnIfcServices.h"

#include "OdIfcFile.h"

#include <QString>

// Opens one IFC file read into a new database of the services, its
// geometry composed (spaces too), and its model in the mode. OdError 48 for
// a file that cannot be read, 55 or 418 when composing fails, 418 without a
// model; the holders keep what was put into them.
void openIfcModel(const OdString& path, OdIfcFilePtr& database, kvn::ifc::ServicesManager& services,
                  OdDAI::ModelPtr& model, int mode);

// The merged file: the second path without its last four characters, and "_MERGED.ifc".
QString kvnMergedIfcFileName(const QString& secondPath);

#endif
