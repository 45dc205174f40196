#ifndef OD_DB_POINT_CLOUD_H
#define OD_DB_POINT_CLOUD_H

// Point-cloud scans attached to drawings by reference. The scan format has
// no reader here: an attachment keeps the scan file's path and shows as a
// marker at its place (a box and the file's name); its points are neither
// read nor drawn, and nothing says they were.
//
// The module "AcDbPointCloudObj" registers the two classes when it loads;
// "RcsFileServices" answers whether a scan's points can be read (never).
//
//   OdDbPointCloudExPtr pCloud = OdDbPointCloudEx::createObject();
//   pCloud->setDatabaseDefaults(pDb);
//   OdResult res = oddbCreatePointCloudExEntity(pModelSpace, pCloud, path, OdGePoint3d::kOrigin, 1.0, 0.0,
//                                               OdGeVector3d::kZAxis);
#include "OdDbEntity.h"
#include "OdDbObject.h"
#include "OdGeMatrix3d.h"
#include "OdRxModule.h"

class OdDbBlockTableRecord;

// One scan file of the drawing, kept in the dictionary "ACAD_POINTCLOUD_DICT"
// of the named-objects dictionary; attachments of one file share it.
class OdDbPointCloudDef : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbPointCloudDef);
  OdDbPointCloudDef();

  // The scan file, an absolute path.
  OdString sourceFileName() const;
  void setSourceFileName(const OdString& path);
  // Whether the scan's points were loaded: never here.
  bool isLoaded() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

  // The dictionary of the definitions; null when it is not there and create is false.
  static OdDbObjectId dictionaryId(OdDbDatabase* pDb, bool create);

private:
  OdString m_path;
  bool m_loaded = false;
};
typedef OdSmartPtr<OdDbPointCloudDef> OdDbPointCloudDefPtr;

// An attachment of a scan: its definition, and where the scan lies (location,
// uniform scale, rotation about the normal, normal).
class OdDbPointCloudEx : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbPointCloudEx);
  OdDbPointCloudEx();

  OdDbObjectId pointCloudDefId() const;
  void setPointCloudDefId(const OdDbObjectId& defId);
  OdGePoint3d location() const;
  void setLocation(const OdGePoint3d& location);
  double scale() const;
  // eInvalidInput for a scale that is not a positive number.
  OdResult setScale(double scale);
  double rotation() const;
  void setRotation(double rotation);
  OdGeVector3d normal() const;
  // eInvalidInput for a null vector.
  OdResult setNormal(const OdGeVector3d& normal);
  // The scan's own coordinates to the world: placed, turned and scaled.
  OdGeMatrix3d placement() const;
  // The definition's file; empty without one.
  OdString sourceFileName() const;

  // The marker's edge: a box of this many scan units a side.
  static constexpr double kMarkerSize = 1.0;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  // Uniform transforms compose into the placement; others are refused
  // (eCannotScaleNonUniformly).
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

private:
  OdDbObjectId m_defId;
  OdGePoint3d m_location;
  double m_scale = 1.0;
  double m_rotation = 0.0;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};
typedef OdSmartPtr<OdDbPointCloudEx> OdDbPointCloudExPtr;

// Makes the definition for the path or reuses the drawing's one of the same
// path, links the entity to it and appends the entity to the block.
// eFileNotFound when the path names no regular file, eInvalidInput for a
// scale that is not positive or a null normal, eNoDatabase for a block that
// is no object of a drawing; nothing is added then.
OdResult oddbCreatePointCloudExEntity(OdDbBlockTableRecord* pBlock, OdDbPointCloudEx* pEntity, const OdString& path,
                                      const OdGePoint3d& location, double scale, double rotation,
                                      const OdGeVector3d& normal);

// Registers the modules "AcDbPointCloudObj" and "RcsFileServices" in place
// of the database's empty ones. Done when the library loads; a program that
// loads those modules before anything loads this library calls it first.
void odPointCloudRegisterModules();

// "RcsFileServices": the scan format's services.
class OdRcsFileServices : public OdRxModule
{
public:
  void initApp() override {}
  void uninitApp() override {}
  // Whether the points of a scan file can be read: never here, and why.
  bool canReadPoints(const OdString& path, OdString* pReason = nullptr) const;
};

#endif
