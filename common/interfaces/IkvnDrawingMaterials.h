#ifndef IKVN_DRAWING_MATERIALS_H
#define IKVN_DRAWING_MATERIALS_H

// Materials as the program keeps them for the modules: whether a drawing uses one, a
// material copied into another drawing, the id listings use for the ByBlock material,
// the missing-texture picture and the fallback light profile.
// The application is the provider (kvnFindService<IkvnDrawingMaterials>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnServices.h"
#include "OdDbDatabase.h"
#include "OdDbObject.h"

#include <QString>
#include <QtPlugin>

#define KVN_DRAWINGMATERIALS_IID "kvn.IDrawingMaterials"

class IkvnDrawingMaterials
{
public:
  virtual ~IkvnDrawingMaterials() = default;

  static constexpr const char* serviceId() { return KVN_DRAWINGMATERIALS_IID; }

  // The id material listings of meshes use for the ByBlock material.
  virtual void setByBlockMaterialOverride(const OdDbObjectId& id) { (void)id; }
  virtual OdDbObjectId byBlockMaterialOverride() const { return OdDbObjectId(); }

  // A material is used by a layer or an entity of its drawing.
  virtual bool isMaterialInUse(const OdDbObjectId& materialId)
  {
    (void)materialId;
    return false;
  }

  // A copy of the missing-texture picture (one per process, removed at
  // exit); empty when it cannot be made.
  virtual QString missingTexturePath() { return QString(); }
  // The photometric web file for web lights whose own file is missing;
  // none in either program.
  virtual QString defaultIesFile() const { return QString(); }

  QString missingTextureFile() { return missingTexturePath(); }
  QString missingTextureImage() { return missingTexturePath(); }

  QString missingTextureImagePath() { return missingTexturePath(); }

  // A new material in the target drawing named by its own reference, with
  // the source's colours, maps and settings; its texture files and the
  // source material's files are copied into the target's project folders.
  virtual void copyMaterialToDrawing(OdDbObject* pSourceMaterial, OdDbDatabase* pTarget)
  {
    (void)pSourceMaterial; (void)pTarget;
  }
};

Q_DECLARE_INTERFACE(IkvnDrawingMaterials, KVN_DRAWINGMATERIALS_IID)

#endif
