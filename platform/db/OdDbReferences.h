#ifndef OD_DB_REFERENCES_H
#define OD_DB_REFERENCES_H

// How often each object of a drawing is referred to: every soft and hard
// pointer that the drawing's objects (erased ones aside) and its header file
// through a purge filer. Ownership is no reference, so a record is not used
// by its table nor a material by its dictionary.
//
//   OdDbReferenceCounts refs(pDb, [&](const OdDbObject* pObj) { ... });
//   if (refs.count(layerId) == 0) ...   // nothing points at the layer
//
// The visitor, when given, sees every object of the walk right after it was
// filed, open for read; it must not change the drawing.
#include "OdDbFiler.h"
#include "OdDbObjectId.h"

#include <functional>
#include <vector>

class OdDbDatabase;
class OdDbObject;

// A filer that objects only write into: it keeps no value but hands every
// id to notePointer (soft and hard pointers) or noteOwnership. Reads throw.
class OdDbWriteOnlyIdFiler : public OdDbDwgFiler
{
public:
  explicit OdDbWriteOnlyIdFiler(OdDb::FilerType type = OdDb::kIdFiler, OdDbDatabase* pDb = nullptr)
    : m_type(type), m_pDb(pDb)
  {
  }
  virtual void notePointer(const OdDbObjectId&) {}
  virtual void noteOwnership(const OdDbObjectId&) {}

  OdDb::FilerType filerType() const override { return m_type; }
  OdDbDatabase* database() const override { return m_pDb; }
  void seek(OdInt64, OdDb::FilerSeekType) override {}
  OdUInt64 tell() const override { return 0; }

  ODDB_DWG_FILER_READ_OVERRIDES;

  void wrBool(bool) override {}
  void wrInt8(OdInt8) override {}
  void wrUInt8(OdUInt8) override {}
  void wrInt16(OdInt16) override {}
  void wrUInt16(OdUInt16) override {}
  void wrInt32(OdInt32) override {}
  void wrUInt32(OdUInt32) override {}
  void wrInt64(OdInt64) override {}
  void wrUInt64(OdUInt64) override {}
  void wrDouble(double) override {}
  void wrString(const OdString&) override {}
  void wrBytes(const void*, OdUInt32) override {}
  void wrAddress(const void*) override {}
  void wrPoint2d(const OdGePoint2d&) override {}
  void wrPoint3d(const OdGePoint3d&) override {}
  void wrVector2d(const OdGeVector2d&) override {}
  void wrVector3d(const OdGeVector3d&) override {}
  void wrScale3d(const OdGeScale3d&) override {}
  void wrThickness(double) override {}
  void wrExtrusion(const OdGeVector3d&) override {}
  void wrDbHandle(const OdDbHandle&) override {}
  void wrSoftOwnershipId(const OdDbObjectId& id) override { noteOwnership(id); }
  void wrHardOwnershipId(const OdDbObjectId& id) override { noteOwnership(id); }
  void wrSoftPointerId(const OdDbObjectId& id) override { notePointer(id); }
  void wrHardPointerId(const OdDbObjectId& id) override { notePointer(id); }

private:
  OdDb::FilerType m_type;
  OdDbDatabase* m_pDb;
};

class OdDbReferenceCounts
{
public:
  typedef std::function<void(const OdDbObject*)> Visitor;
  explicit OdDbReferenceCounts(OdDbDatabase* pDb, const Visitor& visit = Visitor());

  // The references to the object (0 for ids of other drawings).
  OdUInt32 count(const OdDbObjectId& id) const;

private:
  OdDbDatabase* m_pDb;
  std::vector<OdUInt32> m_counts;
};

#endif
