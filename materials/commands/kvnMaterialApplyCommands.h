#ifndef KVN_MATERIAL_APPLY_COMMANDS_H
#define KVN_MATERIAL_APPLY_COMMANDS_H

// What the material commands share: the view cursor guard, the module
// lookup and the pick of an entity with its effective material.
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdGePoint3d.h"
#include "OdGi.h"
#include "OdRxModule.h"

#include <QCursor>

class OdGsView;
class kvnMaterialStudioModule;

enum MaterialApplyMode
{
  FaceOnly = 0,
  ReplaceSame = 1,
  WholeEntity = 2
};

// Swaps the cursor of the drawing's view (and of the physics renderer's
// widget) for the command's; the destructor puts the old one back. Without
// the view system or a view of the drawing it throws the error 402.
class SaveCursor
{
public:
  SaveCursor(OdDbDatabase* pDb, const QCursor& cursor);
  virtual ~SaveCursor();
  SaveCursor(const SaveCursor&) = delete;
  SaveCursor& operator=(const SaveCursor&) = delete;

private:
  OdDbDatabase* m_pDb;
  QCursor m_saved;
};

// The material module, loaded by name (the one loaded already).
OdRxModulePtr loadMaterialStudioModule();
kvnMaterialStudioModule* materialStudioModule();

// The entity under a point, the marker of the hit and its material with
// ByLayer and ByBlock resolved; false without a hit or with a marker of 0 or
// below (the out values are set then).
bool pickEntityAndMaterial(OdDbDatabase* pDb, const OdGePoint3d& point, OdGsView* pView, OdDbObjectId& entityId,
                           OdGsMarker& marker, OdDbObjectId& materialId);

#endif
