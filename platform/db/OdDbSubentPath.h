#ifndef OD_DB_SUBENT_PATH_H
#define OD_DB_SUBENT_PATH_H

// Sub-entity paths. An OdDbSubentId names one part of an entity (a face, an
// edge, a vertex, or a class-defined part: type 5 with the part's GS marker as
// index). A full path adds the chain of object ids that leads to the entity:
// the outermost insert first, the entity itself last.
//
//   OdDbFullSubentPath path(meshId, OdDb::kClassSubentType, gsMarker);
//   OdDbObjectId entId = path.objectIds().last();
//
// Paths compare equal when their id chains and sub-entity ids are equal.
#include "OdDb.h"
#include "OdDbObjectId.h"

typedef OdIntPtr OdGsMarker;
typedef OdArray<OdDbStub*, OdMemoryAllocator<OdDbStub*>> OdDbStubPtrArray;

class OdDbSubentId
{
public:
  OdDbSubentId() : m_type(OdDb::kNullSubentType), m_index(0) {}
  OdDbSubentId(OdDb::SubentType type, OdGsMarker index) : m_type(type), m_index(index) {}

  OdDb::SubentType type() const { return m_type; }
  void setType(OdDb::SubentType type) { m_type = type; }
  OdGsMarker index() const { return m_index; }
  void setIndex(OdGsMarker index) { m_index = index; }
  // Neither a type nor an index: the entity as a whole.
  bool isNull() const { return m_type == OdDb::kNullSubentType && m_index == 0; }

  bool operator==(const OdDbSubentId& other) const { return m_type == other.m_type && m_index == other.m_index; }
  bool operator!=(const OdDbSubentId& other) const { return !(*this == other); }

  static const OdDbSubentId kNull;

private:
  OdDb::SubentType m_type;  // 32-bit
  OdGsMarker m_index;       // 64-bit
};

// The path as the selection and tracker interfaces pass it (ids as stubs).
class OdDbBaseFullSubentPath
{
public:
  OdDbBaseFullSubentPath() {}
  OdDbBaseFullSubentPath(OdDb::SubentType type, OdGsMarker index) : m_subentId(type, index) {}
  OdDbBaseFullSubentPath(const OdDbObjectIdArray& objectIds, const OdDbSubentId& subentId)
    : m_objectIds(objectIds), m_subentId(subentId)
  {
  }

  // The ids as stubs (a copy).
  void objectIds(OdDbStubPtrArray& objectIds) const;
  const OdDbSubentId& subentId() const { return m_subentId; }
  OdDbSubentId& subentId() { return m_subentId; }
  void setSubentId(const OdDbSubentId& subentId) { m_subentId = subentId; }

  bool operator==(const OdDbBaseFullSubentPath& other) const;
  bool operator!=(const OdDbBaseFullSubentPath& other) const { return !(*this == other); }

protected:
  OdDbObjectIdArray m_objectIds;
  OdDbSubentId m_subentId;
};

class OdDbFullSubentPath : public OdDbBaseFullSubentPath
{
public:
  OdDbFullSubentPath() {}
  OdDbFullSubentPath(OdDb::SubentType type, OdGsMarker index) : OdDbBaseFullSubentPath(type, index) {}
  OdDbFullSubentPath(const OdDbObjectId& entId, OdDb::SubentType type, OdGsMarker index);
  OdDbFullSubentPath(const OdDbObjectId& entId, const OdDbSubentId& subentId);
  OdDbFullSubentPath(const OdDbObjectIdArray& objectIds, const OdDbSubentId& subentId)
    : OdDbBaseFullSubentPath(objectIds, subentId)
  {
  }
  // Both kinds of path hold the same data.
  explicit OdDbFullSubentPath(const OdDbBaseFullSubentPath& path) : OdDbBaseFullSubentPath(path) {}

  using OdDbBaseFullSubentPath::objectIds;
  void objectIds(OdDbObjectIdArray& objectIds) const { objectIds = m_objectIds; }
  const OdDbObjectIdArray& objectIds() const { return m_objectIds; }
  OdDbObjectIdArray& objectIds() { return m_objectIds; }
  // The last id of the chain (the entity); the null id for an empty chain.
  OdDbObjectId entityId() const;

  bool operator==(const OdDbFullSubentPath& other) const { return OdDbBaseFullSubentPath::operator==(other); }
  bool operator!=(const OdDbFullSubentPath& other) const { return !(*this == other); }
};

typedef OdArray<OdDbFullSubentPath> OdDbFullSubentPathArray;
typedef OdArray<OdDbSubentId> OdDbSubentIdArray;

#endif
