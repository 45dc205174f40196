#ifndef KVN_DB_STAR_IMAGE_POLYGON_H
#define KVN_DB_STAR_IMAGE_POLYGON_H

// An entity that stands for a model by pictures taken from known directions:
// it draws one textured quad with the picture whose direction is closest to
// the viewer's. The pictures live in one atlas file shown through the
// entity's own material.
#include "IkvnViewSystem.h"

#include "OdDbEntity.h"
#include "OdGeExtents3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector2d.h"
#include "OdGeVector3d.h"
#include "OdSharedPtr.h"

#include <QImage>
#include <QString>
#include <QVector>

class OdDbDwgFiler;
class OdGeMatrix3d;
class OdGePlane;
class OdGiViewportDraw;
class OdGiWorldDraw;

class kvnDbStarImagePolygon : public OdDbEntity, public IkvnDynamicDrawable
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbStarImagePolygon);

  struct StarImageElement
  {
    OdGeVector3d normal;
    double textureOrigin[2] = {0.0, 0.0};
    double textureSize[2] = {1.0, 1.0};
    bool doubleFace = false;
  };
  typedef OdSharedPtr<StarImageElement> ElementPtr;

  enum { classSerializationVersion = 102 };

  kvnDbStarImagePolygon();

  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  OdGeExtents3d extents() const;
  void setExtents(const OdGeExtents3d& extents);
  OdGeVector2d viewSize() const;
  void setViewSize(const OdGeVector2d& size);
  int numElements() const;
  ElementPtr elementAtIndex(int index) const;
  // Leaves the elements as they are.
  void removeElement(int index);
  // The element most parallel to the view direction (scene toward viewer)
  // under the transform; null when none faces the viewer.
  const StarImageElement* getElementForView(const OdGeVector3d& viewDir, const OdGeMatrix3d& xform,
                                            OdGeVector3d* outNormal, bool* outDoubleFace) const;
  void draw(OdGiViewportDraw* pVd, const OdGeMatrix3d& modelToWorld) const;

  // Replaces every element and the atlas; throws std::exception on bad input.
  void setAllImages(const QVector<OdGeVector3d>& normals, const QVector<QImage>& images, QVector<bool> doubleFaces);
  // Replaces the picture of the element with this normal, or appends one.
  void setImageAtNormal(const OdGeVector3d& normal, const QImage& image, bool doubleFace);

  // The atlas and its alpha picture in the project's Textures folder.
  QString atlasPath() const;
  QString alphaPath() const;
  OdDbObjectId ownMaterialId() const;

  // The property source of the class with the property services.
  static void registerPropertiesSourceProvider();
  static void unregisterPropertiesSourceProvider();

  // The dynamic-drawables manager of the view showing the entity's drawing
  // (climbing external references), or null.
  IkvnDynamicDrawablesManager* dynamicDrawablesManager() const;

  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  OdResult subErase(bool erasing) override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  void subSetDatabaseDefaults(OdDbDatabase* pDb) override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  void resetMaterial();

private:
  void makeResident();
  QString reference() const;
  void saveAtlas(const QImage& atlas) const;
  // Points the material's maps at the atlas files found in the project when
  // they are no longer at their stored paths.
  void repairTexturePaths() const;

  // The drawing given by setDatabaseDefaults, for an entity not added yet.
  OdDbDatabase* m_pDefaultsDb = nullptr;
  QVector<ElementPtr> m_elements;
  OdGePoint3d m_position;
  OdDbObjectId m_ownMaterialId;
  OdGeExtents3d m_extents;
  OdGeVector2d m_viewSize;
};

typedef OdSmartPtr<kvnDbStarImagePolygon> kvnDbStarImagePolygonPtr;

#endif
