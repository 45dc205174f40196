#ifndef KVN_DB_UCS_PLANE_H
#define KVN_DB_UCS_PLANE_H

// A flat rectangle centred on the origin of its coordinate system with a
// regular grid of lines on it, a visual aid for working in a plane. Only the
// common entity data is filed: a plane read back is empty until set again.
#include "OdCmEntityColor.h"
#include "OdDbEntity.h"

class kvnDbUcsPlane : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbUcsPlane);

  static constexpr int kLastKnownVersion = 1;
  static int getVersion() { return kLastKnownVersion; }
  // Lines per direction at most, whatever the spacing.
  static constexpr int kMaxLines = 10000;

  kvnDbUcsPlane();

  // The entity needs a database (appended, or given its defaults) for the material.
  void set(double width, double height, double spacingX, double spacingY, const OdCmEntityColor& faceColor,
           const OdCmEntityColor& xLineColor, const OdCmEntityColor& yLineColor, const OdString& materialName);

  double width() const { return m_width; }
  double height() const { return m_height; }
  OdDbObjectId materialId() const { return m_materialId; }

  // The named material of the drawing, else the default one, made when missing.
  static OdDbObjectId resolveMaterialId(const OdString& name, OdDbDatabase* pDb, const OdString& defaultName);
  // The lines 1 .. floor(size / spacing) - 1 a grid of this size and spacing
  // draws; none for a spacing that is not finite and positive.
  static int innerLineCount(double size, double spacing);

  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  void subSetDatabaseDefaults(OdDbDatabase* pDb) override;

private:
  double m_width = 0.0;
  double m_height = 0.0;
  double m_spacingX = 0.0;
  double m_spacingY = 0.0;
  OdCmEntityColor m_faceColor;
  OdCmEntityColor m_xLineColor;
  OdCmEntityColor m_yLineColor;
  OdString m_materialName;
  OdDbObjectId m_materialId;
  // The drawing given by setDatabaseDefaults, for a plane not added yet.
  OdDbDatabase* m_pDefaultsDb = nullptr;
};
typedef OdSmartPtr<kvnDbUcsPlane> kvnDbUcsPlanePtr;

#endif
