#ifndef KVN_DB_FBX_IMPORT_H
#define KVN_DB_FBX_IMPORT_H

// The core module's FBX import: an FBX file as a scene wrapper in the
// drawing's current space.
#include "OdDbEntity.h"
#include "OdString.h"

#include <QString>

#include <functional>

class IkvnGraphics;
class OdDbDatabase;

// Null for an empty path or a missing file (nothing changed), and for a
// file that cannot be read or a drawing whose scenes dictionary is broken:
// the reason goes to report (the console when none is given) as
// "cannot read <path>: <reason>" and the appended wrapper is erased. The render sessions are suspended while it runs and resumed in
// every case.
OdDbEntityPtr kvnImportFbx(OdDbDatabase* pDb, const OdString& path, bool importMaterials, bool useMaterialAliases,
                           bool useHeuristicMaterialMatch, bool useExistingMaterialsIfAny,
                           bool preserveImportedMapsAndColors, IkvnGraphics* app,
                           const std::function<void(const QString&)>& report = std::function<void(const QString&)>());

#endif
