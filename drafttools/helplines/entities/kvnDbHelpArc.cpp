#include "kvnDbHelpArc.h"

#include "OdDbFiler.h"
#include "OdError.h"
#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbHelpArc, kvnDbHelpCurve, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbHelpArc"),
                       OD_T("kvnDbHelpArc"))
ODRX_DEFINE_MEMBERS_EX(kvnDbHelpCircle, kvnDbHelpCurve, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbHelpCircle"),
                       OD_T("kvnDbHelpCircle"))

kvnDbHelpArc::kvnDbHelpArc()
{
  setInnerEntity(kvnNewHelpInner(OdDbArc::desc(), OD_T("Arc")));
  setKindCode(3);
}

kvnDbHelpArc::~kvnDbHelpArc() = default;

OdResult kvnDbHelpArc::set(const OdGePoint3d& centre, double radius, const OdGeVector3d& xDirection,
                           const OdGeVector3d& yDirection, double startAngle, double endAngle)
{
  assertWriteEnabled();
  const OdGeVector3d x = xDirection.normal(), y = yDirection.normal();
  const OdGeVector3d z = x.crossProduct(y);
  if (xDirection.length() < 1e-300 || yDirection.length() < 1e-300 || z.length() < OdGeContext::gTol.equalVector())
    return eInvalidInput;
  OdDbArc* a = arc();
  a->setRadius(radius);
  a->setStartAngle(startAngle);
  a->setEndAngle(endAngle);
  OdGeMatrix3d placement;
  placement.setCoordSystem(centre, x, y, z.normal());
  return a->transformBy(placement);
}

kvnDbHelpCircle::kvnDbHelpCircle()
{
  setInnerEntity(kvnNewHelpInner(OdDbCircle::desc(), OD_T("Circle")));
  setKindCode(3);
}

kvnDbHelpCircle::~kvnDbHelpCircle() = default;

void kvnDbHelpCircle::set(const OdGePoint3d& centre, double radius, const OdGeVector3d& normal)
{
  assertWriteEnabled();
  OdDbCircle* c = circle();
  c->setNormal(normal);
  c->setCenter(centre);
  c->setRadius(radius);
}

