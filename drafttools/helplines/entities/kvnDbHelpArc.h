#ifndef KVN_DB_HELP_ARC_H
#define KVN_DB_HELP_ARC_H

// The round help curves: the help arc wraps an arc, the help circle a
// circle. Grips, snaps, extents and every curve query are those of the inner
// curve; each record ends with the class's Int64 version word (2167321 for
// the arc, 2165024 for the circle) after the help-curve fields.
#include "kvnDbHelpConcrete.h"

#include "OdDbArc.h"
#include "OdDbCircle.h"

class kvnDbHelpArc : public kvnDbHelpConcrete<kvnDbHelpCurve, 2167321>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbHelpArc);
  kvnDbHelpArc();
  ~kvnDbHelpArc() override;

  // Places the arc about centre in the plane of the two directions, angles
  // from xDirection towards yDirection. Parallel directions (or a zero one)
  // answer eInvalidInput and leave the arc as it was.
  OdResult set(const OdGePoint3d& centre, double radius, const OdGeVector3d& xDirection,
               const OdGeVector3d& yDirection, double startAngle, double endAngle);

protected:
  OdRxClass* innerClass() const override { return OdDbArc::desc(); }

private:
  OdDbArc* arc() const { return dynamic_cast<OdDbArc*>(inner()); }
};

class kvnDbHelpCircle : public kvnDbHelpConcrete<kvnDbHelpCurve, 2165024>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbHelpCircle);
  kvnDbHelpCircle();
  ~kvnDbHelpCircle() override;

  void set(const OdGePoint3d& centre, double radius, const OdGeVector3d& normal);

protected:
  OdRxClass* innerClass() const override { return OdDbCircle::desc(); }

private:
  OdDbCircle* circle() const { return dynamic_cast<OdDbCircle*>(inner()); }
};

typedef OdSmartPtr<kvnDbHelpArc> kvnDbHelpArcPtr;
typedef OdSmartPtr<kvnDbHelpCircle> kvnDbHelpCirclePtr;

#endif
