#ifndef KVN_DB_HELP_ENTITY_H
#define KVN_DB_HELP_ENTITY_H

// The help entities that are no curves: the base that gives them the
// help-line look when their defaults are set, and the composite help entity
// that holds a list of child entities, draws them under its own traits and
// files them inside its record:
//
//   entity data, Int64 version 2167337, Int64 child count n,
//   n times: String class name, the child's fields
//
// Children are no database objects of their own: the list holds them.
#include "OdCmColor.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"

class kvnDbHelpEntity : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbHelpEntity);
  kvnDbHelpEntity();
  ~kvnDbHelpEntity() override;

  // The help-line look; platform errors end it at the failing step.
  void init();
  static bool ensureLoadLayer(OdDbDatabasePtr database, OdString name);
  static bool ensureLoadLinetype(OdDbDatabasePtr database, OdString name);

protected:
  void subSetDatabaseDefaults(OdDbDatabase* pDb) override;

private:
  OdCmColor m_defaultColor;
};

class kvnDbHelpCompositeEntity : public kvnDbHelpEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbHelpCompositeEntity);
  kvnDbHelpCompositeEntity();
  ~kvnDbHelpCompositeEntity() override;
  static constexpr OdInt64 VER1 = 2167337;
  static constexpr OdInt64 _Version = VER1;
  // Composites inside composites are read this deep at most.
  static constexpr int kMaxNesting = 16;

  // Adds a child that belongs to no drawing (a child in one answers
  // eInvalidInput); the caller's pointer is released.
  OdResult appendEntity(OdDbEntityPtr& child);
  void eraseEntities();
  int numEntities() const;
  // Null when the index is not below numEntities().
  OdDbEntityPtr entityAt(unsigned int index) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;

private:
  OdArray<OdDbEntityPtr> m_children;
};

typedef OdSmartPtr<kvnDbHelpEntity> kvnDbHelpEntityPtr;
typedef OdSmartPtr<kvnDbHelpCompositeEntity> kvnDbHelpCompositeEntityPtr;

// Whether the object is a help entity: a help curve or a help entity.
bool isHelpEntity(const OdRxObject* object);

#endif
