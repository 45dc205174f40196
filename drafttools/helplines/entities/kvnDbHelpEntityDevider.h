#ifndef KVN_DB_HELP_ENTITY_DEVIDER_H
#define KVN_DB_HELP_ENTITY_DEVIDER_H

// A composite help entity linked to one other entity of its drawing, the
// watched entity, as a persistent reactor of it; and the divider, a linked
// composite whose children are the division marks of its watched curve,
// built again whenever the curve changes. The marks are children of the
// divider only, never entities of a block.
//
// Record after the composite's fields:
//   Int64 version 2167337, soft pointer to the watched entity,
//   Int64 version 2167337, Int64 number, Double segment length, Bool arc segment
//
// The watched entity is kept as an id and opened only while it is used; the
// link is not resolved while a record is read. A link that names nothing or
// no entity leaves the divider without marks.
#include "kvnDbHelpEntity.h"

template <class Base>
class kvnDbHelpEntityReactor;

template <>
class kvnDbHelpEntityReactor<kvnDbHelpCompositeEntity> : public kvnDbHelpCompositeEntity
{
public:
  static constexpr OdInt64 REACTOR_VER1 = 2167337;
  ~kvnDbHelpEntityReactor() override;

  // Watches the entity: it must belong to the same drawing as this
  // composite, else it is not watched.
  void attach(OdDbEntityPtr entity);
  // Ends the link; with clearHandle the watched entity is forgotten too.
  void detach(bool clearHandle);
  // Links again to the kept watched entity (after an unerase).
  void reattach();
  // The watched entity open for read; null when there is none, it was
  // erased or it is no entity.
  OdDbEntityPtr watchedEntity() const;
  OdDbObjectId watchedId() const;

  void modified(const OdDbObject* object) override;
  virtual void onEntityModified(OdDbEntityPtr entity) = 0;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  kvnDbHelpEntityReactor();
  // A copy that names an entity of its drawing which does not know it (a
  // copy made without that entity) links itself when it closes.
  OdResult subClose() override;
  // True while this composite answers a change of its watched entity, so
  // that changes it causes itself are not answered again.
  bool m_answering = false;

private:
  OdDbObjectId m_watched;
};

typedef kvnDbHelpEntityReactor<kvnDbHelpCompositeEntity> kvnDbHelpLinkedComposite;

class kvnDbHelpEntityDevider : public kvnDbHelpLinkedComposite
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbHelpEntityDevider);
  kvnDbHelpEntityDevider();
  ~kvnDbHelpEntityDevider() override;
  static constexpr OdInt64 DEVIDER_VER1 = 2167337;
  static constexpr OdInt32 kMaxNumber = 32767;

  // eInvalidInput for a number outside 0..32767 (nothing stored); does not rebuild.
  OdResult set(int number, double segmentLength, bool arcSegment);
  // The marks of the watched curve, made again; none without one. In a
  // change of their own unless the caller's change takes them.
  void rebuild(bool ownChange = true);

  int number() const;
  double segmentLength() const;
  bool arcSegment() const;
  // Store only: no write check, no rebuild; a number is held in 0..32767.
  void setNumber(int number);
  void setSegmentLength(double length);
  // Stores and rebuilds.
  void setArcSegment(bool arcSegment);

  void onEntityModified(OdDbEntityPtr entity) override;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

  static void registerPropertySources();
  static void unregisterPropertySources();

protected:
  OdResult subErase(bool erasing) override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, const OdGeMatrix3d& insertionMat) const override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints) const override;
  bool subIsContentSnappable() const override;

private:
  OdInt32 m_number = 1;
  double m_segmentLength = 1.0;
  bool m_arcSegment = true;
  bool m_inCallersChange = false;
};

typedef OdSmartPtr<kvnDbHelpEntityDevider> kvnDbHelpEntityDeviderPtr;

#endif
