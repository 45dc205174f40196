/*
 * Declares the common interface of plane entities: concrete classes supply the kind, copying,
 * comparison, point test and transformBy(), while the non-virtual moves are built on
 * transformBy().
 */
#ifndef OD_GE_ENTITY_2D_H
#define OD_GE_ENTITY_2D_H

#include "OdGeGbl.h"
#include "OdGePoint2d.h"

class OdGeMatrix2d;
class OdGeLine2d;

// Base of every geometric entity of the plane.
class OdGeEntity2d
{
public:
  virtual ~OdGeEntity2d() {}

  virtual OdGe::EntityId type() const = 0;
  bool isKindOf(OdGe::EntityId entType) const;
  virtual OdGeEntity2d* copy() const = 0;

  virtual bool isEqualTo(const OdGeEntity2d& other, const OdGeTol& tol = OdGeContext::gTol) const = 0;
  // Passes the current gTol, so changing that global can change the result.
  bool operator==(const OdGeEntity2d& other) const { return isEqualTo(other); }
  bool operator!=(const OdGeEntity2d& other) const { return !isEqualTo(other); }

  virtual bool isOn(const OdGePoint2d& point, const OdGeTol& tol = OdGeContext::gTol) const = 0;

  virtual OdGeEntity2d& transformBy(const OdGeMatrix2d& xfm) = 0;
  OdGeEntity2d& translateBy(const OdGeVector2d& translateVec);
  OdGeEntity2d& rotateBy(double angle, const OdGePoint2d& wrtPoint = OdGePoint2d::kOrigin);
  OdGeEntity2d& mirror(const OdGeLine2d& line);
  OdGeEntity2d& scaleBy(double scaleFactor, const OdGePoint2d& wrtPoint = OdGePoint2d::kOrigin);

protected:
  OdGeEntity2d() {}
  // Copying is protected so that an entity cannot be sliced through a base reference; copy()
  // duplicates the concrete class.
  OdGeEntity2d(const OdGeEntity2d&) = default;
  OdGeEntity2d& operator=(const OdGeEntity2d&) = default;
};

#endif
