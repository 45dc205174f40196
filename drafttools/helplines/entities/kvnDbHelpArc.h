#ifndef KVN_DB_HELP_ARC_H
#define KVN_DB_HELP_ARC_H

// The round help curves: the help arc wraps an arc, the help circle a
// circle. Grips, snaps, extents and every curve query are those of the inner
// curve; each record ends with the class's Int64 version word (2167321 for
// the arc, 2165024 for the circle) after the help-curve fields.
#include "kvnDbHelpCurve.h"

#include "OdDbArc.h"
#include "OdDbCircle.h"

class kvnDbHelpArc : public kvnDbHelpCurve
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbHelpArc);
  kvnDbHelpArc();
  ~kvnDbHelpArc() override;
  static constexpr OdInt64 VER1 = 2167321;
  static constexpr OdInt64 _Version = VER1;

  // Places the arc about centre in the plane of the two directions, angles
  // from xDirection towards yDirection. Parallel directions (or a zero one)
  // answer eInvalidInput and leave the arc as it was.
  OdResult set(const OdGePoint3d& centre, double radius, const OdGeVector3d& xDirection,
               const OdGeVector3d& yDirection, double startAngle, double endAngle);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdRxClass* innerClass() const override { return OdDbArc::desc(); }
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;

private:
  OdDbArc* arc() const { return dynamic_cast<OdDbArc*>(inner()); }
};

class kvnDbHelpCircle : public kvnDbHelpCurve
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbHelpCircle);
  kvnDbHelpCircle();
  ~kvnDbHelpCircle() override;
  static constexpr OdInt64 VER1 = 2165024;
  static constexpr OdInt64 _Version = VER1;

  void set(const OdGePoint3d& centre, double radius, const OdGeVector3d& normal);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdRxClass* innerClass() const override { return OdDbCircle::desc(); }
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;

private:
  OdDbCircle* circle() const { return dynamic_cast<OdDbCircle*>(inner()); }
};

typedef OdSmartPtr<kvnDbHelpArc> kvnDbHelpArcPtr;
typedef OdSmartPtr<kvnDbHelpCircle> kvnDbHelpCirclePtr;

#endif
