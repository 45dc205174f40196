/*
 * Shows splines as rows of a property panel and writes edited cells back to the entity. Reading
 * builds categories and rows; an edit returns as a path whose first part names the category and
 * whose rest names the row, so the strings built when reading must equal those compared when
 * writing. One source accepts plain splines only, the other the editable spline with its grid of
 * passing points. Both open the entity anew for each call and upgrade it to write only just before
 * a change. The register functions at the end tie each source to class names.
 */
#include "OdDbXmlPropXSpline.h"
#include "kvnDescribedObject.h"

#include "OdPropServices.h"
#include "kvnDbXSpline.h"
#include "kvnFieldEntityUnitTransform.h"

#include "OdDbDatabase.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

#include <climits>

namespace {

// Qt returns the text itself when it finds no translation. Some results serve as path keys as well
// as labels, so those must be built with the same call on reading and writing.
OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("", text)); }

// The setters compare against the same words, and also take "1" as true.
OdString boolText(bool value) { return value ? OD_T("true") : OD_T("false"); }

// Keeps six significant digits, so 1234567 shows as 1.23457e+06. Only the disabled measure rows
// use it, so the rounding never reaches the geometry.
OdString number(double value) { return OdString().format(L"%g", value); }

void splitPath(const OdString& path, OdString& head, OdString& rest)
{
  // Only the first slash cuts: "Spline Points/Points/A" gives the head "Spline Points" and the
  // rest "Points/A". Without a slash the rest is empty.
  const int slash = path.find(L'/');
  head = slash < 0 ? path : path.left(slash);
  rest = slash < 0 ? OdString() : path.mid(slash + 1);
}

// Area and perimeter rows, shared by both sources.
void writeMeasures(OdPropContext& info, const OdDbSpline* spline)
{
  OdDbDatabase* db = spline->database();
  // The zeros are what the rows show when a query fails without writing a result.
  double area = 0, end = 0, length = 0;
  spline->getArea(area);
  if (spline->getEndParam(end) == eOk)
    spline->getDistAtParam(end, length);
  info.addProperty(OD_T("Area"), number(kvnFieldEntityUnitTransform::fixArea(db, area)), OD_T("double"))
    .attr(OD_T("Enabled"), OD_T("false"))
    .setVisibleName(tr("Area"))
    .attr(OD_T("suffix"), kvnFieldEntityUnitTransform::getAreaSuffix(db, true));
  info.addProperty(OD_T("Perimeter"), number(kvnFieldEntityUnitTransform::fixDistance(db, length, 36)), OD_T("double"))
    .attr(OD_T("Enabled"), OD_T("false"))
    .setVisibleName(tr("Perimeter"))
    .attr(OD_T("suffix"), kvnFieldEntityUnitTransform::getDistanceSuffix(db, 36));
}

// The 1-based row number after the marker, or 0 when the text names none.
int rowNumber(const OdString& rest, const OdChar* marker)
{
  // Cell names end in a marker and the row number: "WallPointsRow.3Pt_X.3" searched for "Pt_X."
  // leaves "3". A missing marker gives -1, which tells the caller to try another one, while a
  // marker with nothing after it gives 0. The upper bound is left to the caller, who knows the
  // number of rows.
  const int at = rest.find(marker);
  if (at < 0)
    return -1;
  const OdString tail = rest.mid(at + static_cast<int>(OdString(marker).getLength()));
  if (tail.isEmpty())
    return 0;
  return OdUnitsFormatterTool::toInt(tail, INT_MIN, INT_MAX);
}

} // namespace

// Standard spline -----------------------------------------------------------

OdPropBasePtr OdDbXmlPropSpline::createSource()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropSpline>::createObject().get());
}

bool OdDbXmlPropSpline::getPropertyValues(OdPropContext& root) const
{
  OdDbObjectPtr object = openObject();
  // The exact class is compared, so a derived spline, such as the editable one, is refused here
  // and left to its own source.
  if (object.isNull() || object->isA() != OdDbSpline::desc())
    return false;
  const OdDbSpline* spline = static_cast<const OdDbSpline*>(object.get());
  OdPropContext info = root.addCategory(tr("Spline Info"));
  // The minimum is the current degree because the setter goes through elevateDegree, which can
  // raise a degree but not lower it.
  info.addProperty(tr("Degree"), OdString().format(L"%d", spline->degree()), OD_T("int"))
    .attr(OD_T("Min"), OdString().format(L"%d", spline->degree()))
    .attr(OD_T("Max"), OD_T("25"));
  info.addProperty(OD_T("Closed"), boolText(spline->isClosed()), OD_T("bool")).setVisibleName(tr("Closed"));
  const bool fit = spline->hasFitData();
  info.addProperty(OD_T("Mode"), fit ? tr("Fit Points") : tr("Control Points"), OD_T("combo"))
    .attr(OD_T("Enabled"), boolText(!fit))
    .setVisibleName(tr("Mode"));
  writeMeasures(info, spline);
  return true;
}

bool OdDbXmlPropSpline::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  OdString head, rest;
  splitPath(path, head, rest);
  // Mode is the only row with a list. Its two texts are the ones the setter compares with,
  // translated in the same way.
  if (head != tr("Spline Info") || rest != OD_T("Mode"))
    return false;
  values.append(tr("Fit Points"));
  values.append(tr("Control Points"));
  return true;
}

bool OdDbXmlPropSpline::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  OdDbObjectPtr object = openObject();
  // Unlike reading, writing also refuses an erased spline.
  if (object.isNull() || object->isA() != OdDbSpline::desc() || object->isErased())
    return false;
  OdString head, rest;
  splitPath(path, head, rest);
  if (head != tr("Spline Info"))
    return false;
  try
  {
    if (rest == tr("Degree"))
    {
      const int degree = OdUnitsFormatterTool::toInt(value, INT_MIN, INT_MAX);
      object->upgradeOpen();
      return OdDbSpline::cast(object)->elevateDegree(degree) == eOk;
    }
    if (rest == OD_T("Mode"))
    {
      object->upgradeOpen();
      // Any text other than the translated "Fit Points" selects control points.
      OdDbSpline::cast(object)->setType(value == tr("Fit Points") ? OdDbSpline::kFitPoints : OdDbSpline::kControlPoints);
      return true;
    }
    if (rest == OD_T("Closed"))
    {
      // Only a change of the value toggles.
      const bool wanted = value == OD_T("true") || value == OD_T("1");
      if (wanted != OdDbSpline::cast(object)->isClosed())
      {
        object->upgradeOpen();
        kvnDbXSpline::toggleSplineOpenClosed(OdDbSpline::cast(object));
      }
      return true;
    }
  }
  catch (const OdError&)
  {
    return false;
  }
  return false;
}

// Editable spline -----------------------------------------------------------

OdPropBasePtr OdDbXmlPropXSpline::createSource()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropXSpline>::createObject().get());
}

bool OdDbXmlPropXSpline::getPropertyValues(OdPropContext& root) const
{
  kvnDbXSplinePtr spline = kvnDescribedObject<kvnDbXSpline>(*this);
  if (spline.isNull())
    return false;
  OdPropContext info = root.addCategory(OD_T("Spline Info"));
  // The category key stays untranslated and only the visible name is translated, so paths of the
  // editable spline do not depend on the language.
  info.attr(OD_T("Expanded"), OD_T("false")).setVisibleName(tr("Spline Info"));
  info.addProperty(OD_T("Degree"), OdString().format(L"%d", spline->degree()), OD_T("int"))
    .attr(OD_T("Min"), OdString().format(L"%d", spline->degree()))
    .attr(OD_T("Max"), OD_T("25"))
    .attr(OD_T("Enabled"), OD_T("false"))
    .setVisibleName(tr("Degree"));
  if (!spline->getHideCloseFlag())
    info.addProperty(OD_T("Closed"), boolText(spline->isClosed()), OD_T("bool")).setVisibleName(tr("Closed"));
  writeMeasures(info, spline);

  OdPropContext points = root.addCategory(OD_T("Spline Points"));
  points.setVisibleName(tr("Spline Points"));
  OdPropContext grid = points.addProperty(OD_T("Points"), OdString(), OD_T("grid"));
  const OdGePoint3dArray passing = spline->getPassingPoints();
  const kvnPointModeArray modes = spline->pointModes();
  int m = static_cast<int>(passing.size());
  // A closed spline repeats its first passing point at the end. The repeat gets no row: 5 stored
  // points make 4 rows. The setter counts in the same way, and both must stay in step.
  if (spline->isClosed() && m > 0)
    --m;
  const OdDbObjectId id = spline->objectId();
  for (int k = 1; k <= m; ++k)
  {
    // Rows count from 1 but the subentity index from 0, so row 3 carries index 2. The path is set
    // on the row and on each of its cells, tying them to their passing point.
    const OdDbFullSubentPath sub(id, OdDb::SubentType(0), k - 1);
    const OdString row = OdString().format(L"WallPointsRow.%d", k);
    OdPropContext r = grid.addProperty(row, OdString(), OD_T("row"));
    r.setSubEntPath(sub);
    r.addProperty(row + OD_T("Num"), OdString().format(L"%d", k), OD_T("string"))
      .setVisibleName(tr("Point"))
      .attr(OD_T("Enabled"), OD_T("false"))
      .setSubEntPath(sub);
    const OdChar* axes[3] = {OD_T("Pt_X."), OD_T("Pt_Y."), OD_T("Pt_Z.")};
    const char* names[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a)
    {
      // The second row's Y cell is named "WallPointsRow.2Pt_Y.2". The setter finds the axis by the
      // marker and the row by the digits after it, so the number must stay last.
      OdPropContext p = r.addProperty(row + axes[a] + OdString().format(L"%d", k),
                                      OdPropContext::valueToString(this, OdVariant(passing[k - 1][a]), OD_T("distance")),
                                      OD_T("distance"));
      p.setVisibleName(tr(names[a]));
      // Z can be edited only where the spline lets its grips leave their height; X and Y carry no
      // such condition.
      if (a == 2)
        p.attr(OD_T("Enabled"), boolText(spline->getAllowGripsMoveZ()));
      p.setSubEntPath(sub);
    }
    r.addProperty(row + OdString().format(L"PtType.%d", k), kvnDbXSpline::tgModeToString(modes[k - 1]), OD_T("combo"))
      .setVisibleName(tr("Point Type"))
      .setSubEntPath(sub);
  }
  return true;
}

bool OdDbXmlPropXSpline::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  OdString head, rest;
  splitPath(path, head, rest);
  if (head != OD_T("Spline Points") || rest.find(OD_T("PtType.")) < 0)
    return false;
  const kvnDbXSplinePtr spline = kvnDescribedObject<kvnDbXSpline>(*this);
  typedef kvnOdDbSplineStaticEx Ex;
  // Without a spline all four modes are offered; with one, only those it allows.
  for (Ex::PointTangentsMode m : {Ex::Spline, Ex::Sharp, Ex::Bezier, Ex::BezierCorner})
    if (spline.isNull() || spline->isPointModeAllowed(m))
      values.append(kvnDbXSpline::tgModeToString(m));
  return true;
}

bool OdDbXmlPropXSpline::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  kvnDbXSplinePtr spline = kvnDescribedObject<kvnDbXSpline>(*this);
  if (spline.isNull())
    return false;
  if (spline->isErased())
    return false;
  OdString head, rest;
  splitPath(path, head, rest);
  // Values that do not parse and rows outside the grid are refused; the spline stays.
  try
  {
    if (head == OD_T("Spline Points"))
    {
      const OdGePoint3dArray passing = spline->getPassingPoints();
      int m = static_cast<int>(passing.size());
      // Same row count as in the grid, so the repeated end point of a closed spline cannot be
      // addressed by a row of its own.
      if (spline->isClosed() && m > 0)
        --m;
      const OdChar* axes[3] = {OD_T("Pt_X."), OD_T("Pt_Y."), OD_T("Pt_Z.")};
      for (int a = 0; a < 3; ++a)
      {
        const int k = rowNumber(rest, axes[a]);
        if (k < 0)
          continue;
        // A marker without a row number names no point: the edit is accepted and the spline stays
        // unchanged.
        if (k == 0)
        {
          action = 8;
          return true;
        }
        if (k > m)
          return false;
        OdDbUnitsFormatter* units = formatter();
        // The formatter reads the text in the drawing's linear units; without one it is taken as a
        // plain number.
        const double v = units ? units->unformatLinear(value) : OdUnitsFormatterTool::toDouble(value);
        // Starts from the stored point so that the other two coordinates survive the edit.
        OdGePoint3d p = passing[k - 1];
        p[a] = v;
        spline->upgradeOpen();
        spline->setPassingPointAt(k - 1, p);
        action = 8;
        return true;
      }
      // Reached only when none of the three axis markers was found.
      const int k = rowNumber(rest, OD_T("PtType."));
      if (k < 0)
        return false;
      if (k > 0)
      {
        kvnPointModeArray types = spline->pointModes();
        if (k > m)
          return false;
        typedef kvnOdDbSplineStaticEx Ex;
        // The current type is passed along as the answer for text that names no mode. An unchanged
        // type is therefore accepted only if the text is exactly its name; otherwise the text was
        // not understood and is refused.
        Ex::PointTangentsMode type = kvnDbXSpline::stringToTgMode(value, types[k - 1]);
        if (type == types[k - 1] && value != kvnDbXSpline::tgModeToString(type))
          return false;
        const int n = static_cast<int>(types.size());
        if (spline->isClosed())
        {
          types[k - 1] = type;
          // The mode list includes the repeated end point, so the first point has two entries that
          // must agree. With 5 modes, an edit of row 1 writes entries 0 and 4.
          if (k == 1)
            types[n - 1] = type;
          if (k == n)
            types[0] = type;
        }
        else
        {
          // The ends of an open spline do not take the Spline mode; a request for it becomes
          // Sharp.
          if ((k == 1 || k == n) && type == Ex::Spline)
            type = Ex::Sharp;
          types[k - 1] = type;
        }
        spline->upgradeOpen();
        spline->setPointModes(types, true);
      }
      action = 8;
      return true;
    }
    if (head == OD_T("Spline Info"))
    {
      if (rest == OD_T("Degree"))
      {
        const int degree = OdUnitsFormatterTool::toInt(value, INT_MIN, INT_MAX);
        spline->upgradeOpen();
        if (spline->elevateDegree(degree) != eOk)
          return false;
      }
      else if (rest == OD_T("Closed"))
      {
        const bool wanted = value == OD_T("true") || value == OD_T("1");
        // The operation is a toggle, so it runs only when the wanted state differs; otherwise
        // choosing the same value again would flip the spline.
        if (wanted != spline->isClosed())
        {
          spline->upgradeOpen();
          spline->toggleOpenClosed();
        }
      }
      else
        return false;
      action = 8;
      return true;
    }
  }
  catch (const OdError&)
  {
    return false;
  }
  return false;
}

void kvnRegisterSplinePropertiesSource()
{
  if (OdPropServices* services = getPropServices())
  {
    // Both class names lead to the same factory. The editable spline is registered separately,
    // under its own name. Without property services nothing is registered.
    services->registerSourceFactory(OD_T("OdDbSpline"), &OdDbXmlPropSpline::createSource, -1);
    services->registerSourceFactory(OD_T("AcDbSpline"), &OdDbXmlPropSpline::createSource, -1);
  }
}

void kvnUnregisterSplinePropertiesSource()
{
  if (OdPropServices* services = getPropServices())
  {
    // Names and factory must match those given at registration.
    services->unregisterSourceFactory(OD_T("OdDbSpline"), &OdDbXmlPropSpline::createSource);
    services->unregisterSourceFactory(OD_T("AcDbSpline"), &OdDbXmlPropSpline::createSource);
  }
}

void kvnDbXSpline::registerPropertySource()
{
  if (OdPropServices* services = getPropServices())
    services->registerSourceFactory(OD_T("kvnDbXSpline"), &OdDbXmlPropXSpline::createSource, -1);
}

void kvnDbXSpline::unregisterPropertySource()
{
  if (OdPropServices* services = getPropServices())
    services->unregisterSourceFactory(OD_T("kvnDbXSpline"), &OdDbXmlPropXSpline::createSource);
}
