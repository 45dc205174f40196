#ifndef KVN_SCALE_COMMANDS_H
#define KVN_SCALE_COMMANDS_H

// "scale2p" scales the selection about a base point by a new size over a
// measured one; "scaleunits" scales model space so and gives the drawing a
// new unit, linear unit type and precision. Both measure with a base point
// and two points, a blue line following the cursor from the first.
#include "ConfigurablePropBase.h"

#include "OdDb.h"
#include "OdEdInputTracker.h"
#include "OdGePoint3d.h"
#include "OdGiDrawable.h"
#include "OdStaticRxObject.h"

#include <QString>
#include <QStringList>

#include <functional>

class OdEdUserIO;
class OdGsView;

class AdvScaleLineDrawable : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  OdGsView* view = nullptr;
  OdGePoint3d startPoint, endPoint;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 0x101; }
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  void subViewportDraw(OdGiViewportDraw*) const override {}
};

// The measuring tracker: until the first point is given the line collapses
// to the cursor; then it runs from the first point to the cursor.
class kvnScaleMeasureTracker : public OdEdPointTracker
{
public:
  void reset(AdvScaleLineDrawable* drawable);
  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;
  void setValue(const OdGePoint3d& p) override;

  AdvScaleLineDrawable* drawable = nullptr;
  OdGePoint3d firstPoint, currentPoint;
  bool waitingForFirstPoint = true;
};
typedef OdStaticRxObject<kvnScaleMeasureTracker> Scale2P_Tracker;
typedef OdStaticRxObject<kvnScaleMeasureTracker> ScaleUnits_Tracker;

// Shows the option source in a modal dialog of the property services with OK
// and Cancel; true when accepted. Tests replace it.
using kvnScaleDialogRunner = std::function<bool(ConfigurablePropBase* source, const OdString& title)>;
kvnScaleDialogRunner& kvnScaleDialog();

namespace kvnScaleUnits
{
// Unit names of the seven drawing units the command offers, and back (6 for no match).
QString unitName(int unit);
int unitFromName(const QString& name);
// Linear unit types 2 to 5 by name, and back (2 for no match).
QString unitTypeName(int type);
int unitTypeFromName(const QString& name);
// The precision texts of a type, k from 0 to 8 (empty above).
QString precisionText(int type, int k);
int precisionFromText(int type, const QString& text);
// "Millimeters" .. "Yards" in the order the list offers them.
QStringList unitNames();
// "Decimal", and for inches, feet and yards the three others.
QStringList unitTypeNames(int unit);
} // namespace kvnScaleUnits

#endif
