/*
 * Files an angle measure and a placement through a DWG filer, and exposes the placement as
 * editable properties. Both types read their fields in exactly the order they write them, since
 * nothing in the stream names a field. Property output builds one row per placement component, and
 * an edit comes back as a path and a text that are matched against a fixed table. Reading and
 * editing properties both need a database to be set first. An edit is checked in full before a
 * field changes, so a refused one leaves the placement as it was.
 */
#include "kvnBimPositioning.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>

namespace kvn
{
namespace bim
{
namespace type
{
namespace
{
// Reported through the action argument after each accepted change, whichever field it was.
const OdPropSource::Action_t kPositionAction = 12;

OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnBim", text));
}

// The shortest decimal text that reads back to the same double.
OdString exactText(double value)
{
  // Starts at 15 digits and adds more only when needed: 0.1 + 0.2 fails to read back at 15 and 16
  // digits and gives 0.30000000000000004 at 17.
  for (int precision = 15; precision <= 17; ++precision)
  {
    const QString text = QString::number(value, 'g', precision);
    if (text.toDouble() == value)
      return OdString::fromQString(text);
  }
  // Since 17 significant digits identify every finite double, only NaN, which never equals itself,
  // gets here.
  return OdString::fromQString(QString::number(value, 'g', 17));
}

bool plainNumber(const OdString& text, double& value)
{
  bool ok = false;
  value = text.toQString().trimmed().toDouble(&ok);
  // Qt also parses "nan" and "inf" successfully, so ok alone would let them through.
  return ok && std::isfinite(value);
}

// entries, labels and values run in parallel and must each hold at least count elements.
void addGroup(OdPropContext& parent, const OdChar* name, const OdChar* const* entries, const char* const* labels,
              const double* values, int count, bool exact)
{
  OdPropContext group = parent.addCategory(name);
  group.attr(OD_T("expandable"), OD_T("false")).attr(OD_T("layout"), OD_T("horizontal"));
  for (int i = 0; i < count; ++i)
  {
    const OdString text = exact ? exactText(values[i])
                                : OdPropContext::valueToString(nullptr, OdVariant(values[i]), OD_T("double"));
    group.addProperty(entries[i], text, OD_T("double"))
      .setVisibleName(tr(labels[i]))
      .attr(OD_T("label_align"), OD_T("right"));
  }
}
} // namespace

bool CompoundPlaneAngleMeasure::validate() const
{
  // The fields are unsigned, so upper bounds are enough. Each one is tested by itself: 180 degrees
  // with 60 minutes and 60 seconds passes, although the sum exceeds 180 degrees. The flag plays no
  // part.
  return degrees <= 180 && minutes <= 60 && seconds <= 60 && millionths <= 1000000;
}

OdResult CompoundPlaneAngleMeasure::dwgIn(OdDbDwgFiler* pFiler)
{
  degrees = pFiler->rdUInt8();
  minutes = pFiler->rdUInt8();
  seconds = pFiler->rdUInt8();
  // Filed as a signed 32-bit integer and cast back, mirroring dwgOut.
  millionths = OdUInt32(pFiler->rdInt32());
  flag = pFiler->rdBool();
  return eOk;
}

void CompoundPlaneAngleMeasure::dwgOut(OdDbDwgFiler* pFiler) const
{
  pFiler->wrUInt8(degrees);
  pFiler->wrUInt8(minutes);
  pFiler->wrUInt8(seconds);
  pFiler->wrInt32(OdInt32(millionths));
  pFiler->wrBool(flag);
}

// The stored type byte is taken as it comes. Database and path are not part of the stream and keep
// their current values, so the owner sets them separately.
OdResult Positioning::dwgIn(OdDbDwgFiler* pFiler)
{
  type = pFiler->rdUInt8();
  translation = pFiler->rdVector3d();
  rotation.w = pFiler->rdDouble();
  rotation.x = pFiler->rdDouble();
  rotation.y = pFiler->rdDouble();
  rotation.z = pFiler->rdDouble();
  scale = pFiler->rdScale3d();
  return eOk;
}

void Positioning::dwgOut(OdDbDwgFiler* pFiler) const
{
  pFiler->wrUInt8(type);
  pFiler->wrVector3d(translation);
  // The quaternion is filed with w first, while the property rows show it last.
  pFiler->wrDouble(rotation.w);
  pFiler->wrDouble(rotation.x);
  pFiler->wrDouble(rotation.y);
  pFiler->wrDouble(rotation.z);
  pFiler->wrScale3d(scale);
}

bool Positioning::getPropertyValuesHelper(OdPropContext& ctx, const OdString& visibleName)
{
  if (!m_pDb || m_path.isEmpty())
    return false;
  auto write = [this](OdPropContext& into) {
    // Any type value other than kAbsolute is shown as RELATIVE.
    into.addProperty(OD_T("type"), type != kAbsolute ? OD_T("RELATIVE") : OD_T("ABSOLUTE"), OD_T("combo"))
      .setVisibleName(tr("Type"));
    static const OdChar* const translationNames[] = {OD_T("translationX"), OD_T("translationY"), OD_T("translationZ")};
    static const OdChar* const rotationNames[] = {OD_T("rotationX"), OD_T("rotationY"), OD_T("rotationZ"),
                                                  OD_T("rotationW")};
    static const OdChar* const scaleNames[] = {OD_T("scaleX"), OD_T("scaleY"), OD_T("scaleZ")};
    static const char* const xyz[] = {"x", "y", "z", "w"};
    const double t[] = {translation.x, translation.y, translation.z};
    const double r[] = {rotation.x, rotation.y, rotation.z, rotation.w};
    const double s[] = {scale.sx, scale.sy, scale.sz};
    // Georeferenced translations keep every digit; the others read as the usual "%g".
    addGroup(into, OD_T("translation"), translationNames, xyz, t, 3, true);
    addGroup(into, OD_T("rotation"), rotationNames, xyz, r, 4, false);
    addGroup(into, OD_T("scale"), scaleNames, xyz, s, 3, false);
  };
  // Without a visible name the rows go straight into the caller's context; with one they get their
  // own category, whose path part is m_path.
  if (visibleName.isEmpty())
    write(ctx);
  else
  {
    OdPropContext category = ctx.addCategory(m_path);
    category.setVisibleName(visibleName);
    write(category);
  }
  return true;
}

bool Positioning::setPropertyValueHelper(const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  if (!m_pDb)
    return false;
  const QString p = path.toQString();
  if (!p.startsWith(QLatin1String("Position/")))
    return false;
  if (p.startsWith(QLatin1String("Position/type")))
  {
    if (value == OD_T("ABSOLUTE"))
      type = kAbsolute;
    else if (value == OD_T("RELATIVE"))
      type = kRelative;
    else
      return false;
    action = kPositionAction;
    return true;
  }
  // The group is 0 for translation, 1 for rotation and 2 for scale. For rotation the index follows
  // the order w, x, y, z, so rotationW has 0 and rotationX has 1.
  struct Field { const char* prefix; int group; int index; };
  static const Field fields[] = {
    {"Position/translation/translationX", 0, 0}, {"Position/translation/translationY", 0, 1},
    {"Position/translation/translationZ", 0, 2}, {"Position/rotation/rotationX", 1, 1},
    {"Position/rotation/rotationY", 1, 2},       {"Position/rotation/rotationZ", 1, 3},
    {"Position/rotation/rotationW", 1, 0},       {"Position/scale/scaleX", 2, 0},
    {"Position/scale/scaleY", 2, 1},             {"Position/scale/scaleZ", 2, 2},
  };
  // No prefix in the table begins another one, so at most one entry can match.
  for (const Field& f : fields)
  {
    if (!p.startsWith(QLatin1String(f.prefix)))
      continue;
    double v = 0.0;
    if (f.group == 0)
    {
      // Lengths go through the drawing's units; a text it cannot read changes nothing.
      try
      {
        v = m_pDb->formatter().unformatLinear(value);
      }
      catch (const OdError&)
      {
        return false;
      }
      if (!std::isfinite(v))
        return false;
      (f.index == 0 ? translation.x : f.index == 1 ? translation.y : translation.z) = v;
    }
    else if (f.group == 1)
    {
      if (!plainNumber(value, v))
        return false;
      // The change is tried on a copy, so an all-zero result can be refused with the rotation
      // untouched. With (0, 0, 0, 1) stored, setting z to 0 is refused.
      double q[] = {rotation.w, rotation.x, rotation.y, rotation.z};
      q[f.index] = v;
      if (q[0] == 0.0 && q[1] == 0.0 && q[2] == 0.0 && q[3] == 0.0)
        return false;
      rotation.set(q[0], q[1], q[2], q[3]);
    }
    else
    {
      // A zero factor would flatten the placement along that axis; negative factors are accepted.
      if (!plainNumber(value, v) || v == 0.0)
        return false;
      (f.index == 0 ? scale.sx : f.index == 1 ? scale.sy : scale.sz) = v;
    }
    action = kPositionAction;
    return true;
  }
  return false;
}

bool Positioning::getPropertyPossibleValuesHelper(const OdString& path, OdArray<OdString>& values,
                                                  OdArray<OdString>&)
{
  if (path != OD_T("Position/type"))
    return false;
  // These are the exact, case-sensitive texts that setPropertyValueHelper accepts for the type.
  values.append(OdString(OD_T("ABSOLUTE")));
  values.append(OdString(OD_T("RELATIVE")));
  return true;
}
} // namespace type
} // namespace bim
} // namespace kvn
