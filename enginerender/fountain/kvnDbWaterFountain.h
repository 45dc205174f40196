#ifndef KVN_DB_WATER_FOUNTAIN_H
#define KVN_DB_WATER_FOUNTAIN_H

// A water fountain of the real-time viewer: drawn as a footprint circle and
// four jets, shown in the viewer as the configurable fountain asset with the
// parameter command built from its fields, and set onto the terrain after
// every terrain build.
#include "kvnIElevation.h"
#include "kvnIUEAssetPlaceHolder.h"

#include "OdDbEntity.h"
#include "OdGeMatrix3d.h"

class kvnDbWaterFountain : public kvnIUEAssetPlaceHolder, public OdDbEntity, public kvnIElevation
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbWaterFountain);

  // The version word of the record this build writes; records from this
  // version on hold the common entity data before the fountain's own.
  static constexpr OdInt16 kVersion = 3;
  static constexpr OdInt16 kFirstEntityFirstVersion = 3;

  kvnDbWaterFountain();
  ~kvnDbWaterFountain() override;

  // Values are stored as given: the palette's ranges are hints only.
  bool active() const;
  void setActive(bool active);
  double lifetime() const;
  void setLifetime(double value);
  double spawnRate() const;
  void setSpawnRate(double value);
  double spreadWidth() const;
  void setSpreadWidth(double value);
  double spreadStartWidth() const;
  void setSpreadStartWidth(double value);
  double jetPower() const;
  void setJetPower(double value);
  // Red in the lowest byte, green in the second, blue in the third.
  unsigned long waterColor() const;
  void setWaterColor(unsigned long color);
  // Origin: the position; columns: the fountain's axes (Z up).
  OdGeMatrix3d transform() const;
  void setTransform(const OdGeMatrix3d& transform);

  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  // The fountain's own items (version word first), then the common entity
  // data. Records that end after the own items, or after the version word,
  // read with the defaults for what they lack; a newer version word or a
  // record cut short is refused and nothing is taken over.
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

  QString getCommand() const override;
  QString getAssetPath() const override;
  // The placement moved back by one drawing unit along the fountain's X axis.
  OdGeMatrix3d getAssetTransform() const override;

  // Elevation updates that found a terrain height (not filed).
  OdUInt32 buildVersion() const override;
  // Puts the fountain on the terrain under its position; the render
  // sessions rest meanwhile and are resumed on every way out.
  void updateElevation() override;

  static void registerPropertySources();
  static void unregisterPropertySources();

private:
  // The filed fields, with their defaults.
  struct Fields
  {
    OdGeMatrix3d transform;
    bool active = false;
    double lifetime = 1.0;
    double spawnRate = 7500.0;
    double spreadWidth = 1.0;
    OdUInt32 waterColor = 16768220;
    double spreadStartWidth = 0.5;
    double jetPower = 1.5;
  };
  // The fountain's items after the version word; those a version lacks take their defaults.
  static void readOwnFields(OdDbDwgFiler* pFiler, OdInt16 version, Fields& read);
  // A record of the layout that leads with the version word (versions 0 to 2).
  OdResult dwgInFieldsOwnFirst(OdDbDwgFiler* pFiler);

  Fields m_fields;
  OdUInt32 m_buildVersion = 0;
};
typedef OdSmartPtr<kvnDbWaterFountain> kvnDbWaterFountainPtr;

#endif
