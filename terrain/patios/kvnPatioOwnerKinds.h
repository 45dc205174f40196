#ifndef KVN_PATIO_OWNER_KINDS_H
#define KVN_PATIO_OWNER_KINDS_H

// What the patios and stairs ask of the kinds they belong to, as capabilities
// a kind offers in its site-kind record (the building and the pool take
// patios, the pool carries stairs).
#include "kvnSiteKinds.h"

#include "OdDbObjectId.h"

#include <TopoDS_Shape.hxx>

class OdDbObject;

// A kind whose objects own patios.
class kvnIPatioOwner : public kvnSiteCapability
{
public:
  // The owner's own list takes (true) or drops (false) the patio, whose link the caller sets.
  virtual void listPatio(OdDbObject* owner, OdDbObject* patio, bool add) const = 0;
  // The solid the patios on the owner leave free.
  virtual void patioCut(OdDbObject* owner, TopoDS_Shape& shape) const = 0;
};

// A kind whose objects carry linked stairs.
class kvnIStairCarrier : public kvnSiteCapability
{
public:
  // The carrier's list takes or drops the stair.
  virtual void listStair(OdDbObject* carrier, const OdDbObjectId& stair, bool add) const = 0;
  // The height a linked stair starts from.
  virtual double stairReferenceHeight(const OdDbObject* carrier) const = 0;
  // The interior a linked stair is cut by.
  virtual void stairCut(OdDbObject* carrier, TopoDS_Shape& shape) const = 0;
};

#endif
