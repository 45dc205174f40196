/*
 * Shows a pitched roof on the property palette and writes edits back to its pitch records. Reading
 * lists the deviation and one child per edge, keyed by the edge's index. Writing parses that key,
 * changes a copy of the record and hands it back to the roof; the deviation and the modes of
 * spline points have branches of their own. Category names are translated here and compared
 * translated, so both directions must use the same source text.
 */
#include "OdDbXmlPropPitchedRoof.h"
#include "kvnPropSourceRegistration.h"

#include "kvnDbPitchedRoof.h"

#include "OdError.h"
#include "OdPropServices.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"
#include "OdVariant.h"

#include <QObject>

#include <algorithm>

namespace {

// Slope limits in radians, 10 and 90 degrees. Entered slopes are clamped, not refused: 5 degrees,
// about 0.087, is stored as 0.174533.
const double kMinSlope = 0.174533;
const double kMaxSlope = 1.570796;

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// Null only for a null object; an object of another class throws, and a derived roof is accepted.
kvnDbPitchedRoof* roofOf(const OdDbObjectPtr& object)
{
  if (object.isNull())
    return nullptr;
  if (!object->isKindOf(kvnDbPitchedRoof::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), kvnDbPitchedRoof::desc());
  return static_cast<kvnDbPitchedRoof*>(object.get());
}

// A record key is a whole number written in decimal, nothing else.
bool recordIndex(const OdString& key, int& index)
{
  // toInt sets ok to false for empty text, trailing characters and numbers beyond int.
  bool ok = false;
  index = key.toQString().toInt(&ok);
  return ok;
}

} // namespace

OdPropBasePtr OdDbXmlPropPitchedRoof::create()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPitchedRoof>::createObject().get());
}

bool OdDbXmlPropPitchedRoof::getPropertyValues(OdPropContext& root) const
{
  OdDbObjectPtr object = openObject();
  const kvnDbPitchedRoof* roof = roofOf(object);
  if (!roof)
    return false;
  auto text = [this](double value, const char* type) {
    return OdPropContext::valueToString(this, OdVariant(value), OdString(type));
  };
  auto flag = [](bool value) { return OdString(value ? OD_T("true") : OD_T("false")); };
  OdPropContext page = root.addCategory(tr("Pitched Roof"));
  page.addProperty(OD_T("MaxAngleDev"), text(roof->curveMaxDeviation(), "angle"), OD_T("angle"))
    .attr(OD_T("VisibleName"), tr("Max Pitch Deviation"));
  for (int i = 0; i < roof->numEdges(); ++i)
  {
    const kvnDbPitchedRoof::RoofPitchEdge& e = roof->Edge(i);
    // The key counts from 0 because it comes back as the index for Edge, while the visible name
    // counts from 1: record "0" is shown as "Pitch 1".
    OdPropContext record = page.addChild(OdString().format(OD_T("%d"), i));
    record.attr(OD_T("Type"), OD_T("category"));
    record.attr(OD_T("VisibleName"), tr("Pitch ") + OdString().format(OD_T("%d"), i + 1));
    record.addProperty(OD_T("hasPitch"), flag(e.hasPitch), OD_T("bool")).attr(OD_T("VisibleName"), tr("Pitched"));
    // Fields that need a pitch stay listed but are disabled without one. The second slope's height
    // and angle need both flags.
    record.addProperty(OD_T("gutter_height"), text(e.gutterHeight, "distance"), OD_T("distance"))
      .attr(OD_T("VisibleName"), tr("Gutter Height"))
      .attr(OD_T("Enabled"), flag(e.hasPitch));
    record.addProperty(OD_T("slope1"), text(e.slope1, "angle"), OD_T("angle"))
      .attr(OD_T("VisibleName"), tr("Slope Angle"))
      .attr(OD_T("Enabled"), flag(e.hasPitch));
    record.addProperty(OD_T("second_slope"), flag(e.secondSlope), OD_T("bool"))
      .attr(OD_T("VisibleName"), tr("Second Slope"))
      .attr(OD_T("Enabled"), flag(e.hasPitch));
    record.addProperty(OD_T("slope2_height"), text(e.slope2Height, "double"), OD_T("double"))
      .attr(OD_T("VisibleName"), tr("Start Height"))
      .attr(OD_T("Enabled"), flag(e.hasPitch && e.secondSlope));
    record.addProperty(OD_T("slope2"), text(e.slope2, "angle"), OD_T("angle"))
      .attr(OD_T("VisibleName"), tr("Slope Angle"))
      .attr(OD_T("Enabled"), flag(e.hasPitch && e.secondSlope));
  }
  return true;
}

bool OdDbXmlPropPitchedRoof::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbObjectPtr object = openObject(OdDb::kForWrite);
  kvnDbPitchedRoof* roof = roofOf(object);
  if (!roof)
    return false;
  OdDbUnitsFormatter* units = formatter();
  auto linear = [units](const OdString& text) { return units ? units->unformatLinear(text) : odStrToD(text); };
  auto angle = [units](const OdString& text) { return units ? units->unformatAngle(text) : odStrToD(text); };
  OdString head, rest;
  splitAtFirstSlash(path, head, rest);
  if (head == tr("Pitched Roof"))
  {
    OdString key, field;
    // "Pitched Roof/2/slope1" leaves the key "2" and the field "slope1". For the deviation the key
    // is the property name itself.
    splitAtFirstSlash(rest, key, field);
    if (key == OD_T("MaxAngleDev"))
    {
      // Used as a chordal distance: zero or below would never end.
      double deviation = 0;
      try
      {
        deviation = angle(value);
      }
      catch (const OdError&)
      {
        return false;
      }
      if (!roof->setCurveMaxDeviation(deviation, false))
        return false;
      // Rebuilds only after the roof has accepted the new deviation.
      roof->rebuildRoof();
      return true;
    }
    int index = 0;
    if (!recordIndex(key, index))
      return false;
    // Edits go into a copy that setEdge stores at the end, so a text that fails to parse leaves
    // the record unchanged.
    kvnDbPitchedRoof::RoofPitchEdge copy = roof->Edge(index);
    try
    {
      // Only the exact text "true" switches a flag on; any other text switches it off. The field
      // "regen" changes no value: it rebuilds the roof, and the unchanged copy is then stored.
      if (field == OD_T("hasPitch"))
        copy.hasPitch = value == OD_T("true");
      else if (field == OD_T("gutter_height"))
        copy.gutterHeight = linear(value);
      else if (field == OD_T("slope1"))
        copy.slope1 = std::min(kMaxSlope, std::max(kMinSlope, angle(value)));
      else if (field == OD_T("second_slope"))
        copy.secondSlope = value == OD_T("true");
      else if (field == OD_T("slope2_height"))
        copy.slope2Height = linear(value);
      else if (field == OD_T("slope2"))
        copy.slope2 = std::min(kMaxSlope, std::max(kMinSlope, angle(value)));
      else if (field == OD_T("regen"))
        roof->rebuildRoof();
    }
    catch (const OdError&)
    {
      // A text that is no length or angle changes nothing.
      return false;
    }
    roof->setEdge(index, copy, true);
    action = Action_t(8);
    return true;
  }
  if (head == tr("Spline Points"))
  {
    const int at = rest.find(OD_T("Pt."));
    if (at >= 0)
    {
      bool ok = false;
      // Reads the number after the three characters of "Pt.": "Pt.3" gives 3 and so modes[2]. Any
      // further text after the number makes the conversion fail, and no mode changes.
      const int u = rest.mid(at + 3).toQString().toInt(&ok);
      kvnPointModeArray modes = roof->pointModes();
      // The test for 1 comes first, so the cast never sees a negative number.
      if (ok && u >= 1 && unsigned(u) <= modes.size())
      {
        kvnDbXSpline::PointTangentsMode mode = kvnDbXSpline::stringToTgMode(value, modes[u - 1]);
        const bool closed = roof->isClosed();
        // The end points of an open outline have a neighbour on one side only, so Spline is
        // replaced by Sharp there.
        if (!closed && (u == 1 || unsigned(u) == modes.size()) && mode == kvnOdDbSplineStaticEx::Spline)
          mode = kvnOdDbSplineStaticEx::Sharp;
        modes[u - 1] = mode;
        // On a closed outline the first and last entries are kept equal. With five modes, an edit
        // of point 1 also sets modes[4], and an edit of point 5 also sets modes[0].
        if (closed && u == 1)
          modes[modes.size() - 1] = mode;
        if (closed && unsigned(u) == modes.size())
          modes[0] = mode;
        roof->setPointModes(modes, true);
      }
    }
    // Reached with or without a matching point; the path counts as handled either way.
    action = Action_t(8);
    return true;
  }
  return false;
}

void kvnDbPitchedRoof::registerPropertiesProvider()
{
  kvnRegisterSourceFactory({OD_T("kvnDbPitchedRoof")}, &OdDbXmlPropPitchedRoof::create, -1);
}

void kvnDbPitchedRoof::unregisterPropertiesProvider()
{
  // Takes back the registration above, so class name and factory must stay the same in both.
  kvnUnregisterSourceFactory({OD_T("kvnDbPitchedRoof")}, &OdDbXmlPropPitchedRoof::create);
}
