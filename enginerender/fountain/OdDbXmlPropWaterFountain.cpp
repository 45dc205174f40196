/*
 * Turns the bound fountain into named text entries, and edited text back into changes of the
 * fountain. Both directions reach the object through one helper, which gives null when nothing is
 * bound and throws for another class. A write opens the fountain for read, parses the text,
 * compares it with the current value and asks for write access when the two differ. Angles are
 * edited by splitting the placement matrix, replacing one angle and composing it again; positions
 * are edited by moving the fountain. The property services get the source from a factory
 * registered under the fountain's class name.
 */
#include "OdDbXmlPropWaterFountain.h"

#include "kvnDbWaterFountain.h"

#include "OdPropServices.h"

#include "OdError.h"
#include "OdGePlane.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

const double kHalfPi = 1.57079632679489661923;
const double kSame = 1e-10;

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

// Decides whether a typed number counts as a change: 1.00000000001 against 1.0 is 1e-11 apart,
// below the tolerance, so nothing is written. A NaN makes the comparison false and counts as
// unchanged too.
bool differs(double a, double b) { return std::fabs(a - b) > kSame; }

// The bound fountain; another class raises the class error.
kvnDbWaterFountainPtr fountainOf(const OdPropBase* source, OdDb::OpenMode mode)
{
  OdDbObjectPtr object = source->openObject(mode);
  // Nothing bound is an ordinary case: callers test for null and answer false, while a wrong class
  // leaves by exception.
  if (object.isNull())
    return kvnDbWaterFountainPtr();
  kvnDbWaterFountainPtr fountain = kvnDbWaterFountain::cast(object.get());
  if (fountain.isNull())
    throw OdError_NotThatKindOfClass(object->isA(), kvnDbWaterFountain::desc());
  return fountain;
}

// The fountain's setters assert write access, so this has to run before them. It is called after a
// difference was found, never before.
void openForWrite(kvnDbWaterFountain* fountain)
{
  if (!fountain->isWriteEnabled())
    fountain->upgradeOpen();
}

// Uses the source's formatter when there is one, so that typed text is read by the same unit
// settings that wrote the entry; the static parser is the fallback.
double angleOf(const OdPropBase* source, const OdString& text)
{
  OdUnitsFormatter* formatter = source->formatter();
  return formatter ? formatter->unformatAngle(text) : OdUnitsFormatter::unformatA(text);
}

double distanceOf(const OdPropBase* source, const OdString& text)
{
  OdUnitsFormatter* formatter = source->formatter();
  return formatter ? formatter->unformatLinear(text) : OdUnitsFormatter::unformatL(text);
}

// The number truncated and taken modulo 2^32; not a number gives 0.
OdUInt32 truncatedColor(double value)
{
  if (!std::isfinite(value))
    return 0;
  // The limit lies just below 2^63 (about 9.223e18), because converting a double beyond the 64-bit
  // range is undefined. The unsigned cast then keeps the low 32 bits: 255.9 gives 255, -1 gives
  // 0xFFFFFFFF and 4294967551 (2^32 + 255) gives 255.
  const double limit = 9.2e18;
  const double t = std::trunc(std::max(-limit, std::min(limit, value)));
  return OdUInt32(OdUInt64(OdInt64(t)));
}

OdPropContext addDouble(const OdPropBase* source, OdPropContext& category, const OdChar* name, double value,
                        const char* visibleName, double max)
{
  OdPropContext p =
    category.addProperty(name, OdPropContext::valueToString(source, OdVariant(value), OD_T("double")), OD_T("double"));
  p.setVisibleName(tr(visibleName));
  // The range is a hint for the editor; setPropertyValue does not check it, so a Lifetime of 40 is
  // stored although the maximum here is 15.
  p.setMinMax(0.1, max);
  return p;
}

} // namespace

OdPropBasePtr OdDbXmlPropWaterFountain::create()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropWaterFountain>::createObject().get());
}

// ---- the placement

OdDbXmlPropWaterFountain::Placement OdDbXmlPropWaterFountain::split(const OdGeMatrix3d& m)
{
  Placement p;
  p.origin = m.getCsOrigin();
  OdGeVector3d axes[3] = {m.getCsXAxis(), m.getCsYAxis(), m.getCsZAxis()};
  // Scales are lengths and therefore never negative, so a mirrored matrix loses its handedness
  // when it is split.
  p.scales = OdGeVector3d(axes[0].length(), axes[1].length(), axes[2].length());
  double r[3][3];
  for (int c = 0; c < 3; ++c)
  {
    const double s = axes[c].length();
    // An axis of zero length is kept as it is, which avoids a division by zero.
    const OdGeVector3d unit = s > 0 ? axes[c] / s : axes[c];
    r[0][c] = unit.x;
    r[1][c] = unit.y;
    r[2][c] = unit.z;
  }
  // For Rz * Ry * Rx the first column holds cos(ay) * cos(az) and cos(ay) * sin(az) in its upper
  // rows, so this root is the size of cos(ay).
  const double sy = std::sqrt(r[0][0] * r[0][0] + r[1][0] * r[1][0]);
  // With the X axis pointing straight up or down, the turns about X and Z can't be told apart. The
  // whole turn is given to X and Z is set to 0, which still composes to the same rotation.
  if (sy < 1e-6)
  {
    p.ax = std::atan2(-r[1][2], r[1][1]);
    p.ay = std::atan2(-r[2][0], sy);
    p.az = 0;
  }
  else
  {
    p.ax = std::atan2(r[2][1], r[2][2]);
    p.ay = std::atan2(-r[2][0], sy);
    p.az = std::atan2(r[1][0], r[0][0]);
  }
  return p;
}

OdGeMatrix3d OdDbXmlPropWaterFountain::compose(const Placement& p)
{
  OdGeMatrix3d scale;
  scale[0][0] = p.scales.x;
  scale[1][1] = p.scales.y;
  scale[2][2] = p.scales.z;
  // The rightmost factor acts first: scale along the fountain's own axes, then the turns about X,
  // Y and Z, then the move. split derives its angles for exactly this order, so the two must be
  // changed together.
  return OdGeMatrix3d::translation(p.origin.asVector()) *
         OdGeMatrix3d::rotation(p.az, OdGeVector3d::kZAxis, OdGePoint3d::kOrigin) *
         OdGeMatrix3d::rotation(p.ay, OdGeVector3d::kYAxis, OdGePoint3d::kOrigin) *
         OdGeMatrix3d::rotation(p.ax, OdGeVector3d::kXAxis, OdGePoint3d::kOrigin) * scale;
}

double OdDbXmlPropWaterFountain::horizontalAngle(const OdGeMatrix3d& m)
{
  return m.getCsXAxis().angleOnPlane(OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis));
}

double OdDbXmlPropWaterFountain::verticalAngle(const OdGeMatrix3d& m)
{
  return m.getCsZAxis().angleOnPlane(OdGePlane(OdGePoint3d::kOrigin, m.getCsXAxis())) - kHalfPi;
}

// ---- the description

bool OdDbXmlPropWaterFountain::getPropertyValues(OdPropContext& root) const
{
  kvnDbWaterFountainPtr fountain = fountainOf(this, OdDb::kForRead);
  if (fountain.isNull())
    return false;
  OdPropContext category = root.addCategory(OD_T("FountainProperties"));
  category.setVisibleName(tr("Fountain Properties"));
  category.addProperty(OD_T("On"), fountain->active() ? OD_T("true") : OD_T("false"), OD_T("bool"))
    .setVisibleName(tr("Active"));
  // The colour is written as a signed number, so 0xFFFFFFFF appears as -1. truncatedColor maps -1
  // back to 0xFFFFFFFF, so the entry survives the round trip.
  category
    .addProperty(OD_T("WaterColor"), OdString::fromQString(QString::number(OdInt32(fountain->waterColor()))),
                 OD_T("colorref"))
    .setVisibleName(tr("Water Color"));
  addDouble(this, category, OD_T("Lifetime"), fountain->lifetime(), "Lifetime", 15);
  addDouble(this, category, OD_T("SpawnRate"), fountain->spawnRate(), "Spawn Rate", 100);
  addDouble(this, category, OD_T("SpreadWidth"), fountain->spreadWidth(), "Spread Width", 100);
  addDouble(this, category, OD_T("SpreadStartWidth"), fountain->spreadStartWidth(), "Spread Start Width", 100);
  addDouble(this, category, OD_T("JetPower"), fountain->jetPower(), "Jet Power", 100);
  const OdGeMatrix3d m = fountain->transform();
  const OdString angle(OD_T("angle")), distance(OD_T("distance"));
  category.addProperty(OD_T("HorizontalAngle"), OdPropContext::valueToString(this, horizontalAngle(m), angle), angle)
    .setVisibleName(tr("Horizontal Angle"));
  category.addProperty(OD_T("VerticalAngle"), OdPropContext::valueToString(this, verticalAngle(m), angle), angle)
    .setVisibleName(tr("Vertical Angle"));
  OdPropContext position = category.addCategory(OD_T("Position"));
  // The property test expects expandable, VisibleName and layout in this order, so these three
  // calls can't be swapped freely.
  position.attr(OD_T("expandable"), OdString(OD_T("false")));
  position.setVisibleName(tr("Position"));
  position.attr(OD_T("layout"), OdString(OD_T("horizontal")));
  const OdGePoint3d o = m.getCsOrigin();
  position.addProperty(OD_T("PositionX"), OdPropContext::valueToString(this, o.x, distance), distance)
    .setVisibleName(tr("X"));
  position.addProperty(OD_T("PositionY"), OdPropContext::valueToString(this, o.y, distance), distance)
    .setVisibleName(tr("Y"));
  position.addProperty(OD_T("PositionZ"), OdPropContext::valueToString(this, o.z, distance), distance)
    .setVisibleName(tr("Z"));
  return true;
}

bool OdDbXmlPropWaterFountain::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

// ---- the writes

bool OdDbXmlPropWaterFountain::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  // Leading path parts are dropped up to the category: "Entity/FountainProperties/On" leaves "On".
  // A path without the category is refused, and the category alone leaves an empty name that
  // matches no entry.
  QStringList parts = path.toQString().split(QLatin1Char('/'));
  while (!parts.isEmpty() && parts.front() != QLatin1String("FountainProperties"))
    parts.pop_front();
  if (parts.isEmpty())
    return false;
  parts.pop_front();
  const QString name = parts.join(QLatin1Char('/'));

  // Shared by the plain number entries, with the getter and setter passed as member pointers. It
  // returns true for a bound fountain even when the value is unchanged, since the entry was still
  // handled.
  const auto setDouble = [&](double (kvnDbWaterFountain::*get)() const, void (kvnDbWaterFountain::*set)(double)) {
    kvnDbWaterFountainPtr fountain = fountainOf(this, OdDb::kForRead);
    if (fountain.isNull())
      return false;
    action = kNoAction;
    const double v = odStrToD(value.c_str());
    if (differs((fountain.get()->*get)(), v))
    {
      openForWrite(fountain.get());
      (fountain.get()->*set)(v);
    }
    return true;
  };
  // Replaces one angle of the split placement: the turn about Z for the horizontal angle, the turn
  // about X for the vertical one. With scale 2 and no rotation, a horizontal angle of 90 degrees
  // makes the X axis (0, 2, 0) and keeps the origin.
  const auto setAngle = [&](bool horizontal) {
    kvnDbWaterFountainPtr fountain = fountainOf(this, OdDb::kForRead);
    if (fountain.isNull())
      return false;
    action = kNoAction;
    const double v = angleOf(this, value);
    Placement p = split(fountain->transform());
    double& angle = horizontal ? p.az : p.ax;
    if (differs(angle, v))
    {
      angle = v;
      openForWrite(fountain.get());
      fountain->setTransform(compose(p));
    }
    return true;
  };
  // Moves along one world axis by the difference between the typed and the current coordinate:
  // from x = 3 to 12.5 the vector is (9.5, 0, 0). Rotation and scale are untouched.
  const auto move = [&](int axis) {
    kvnDbWaterFountainPtr fountain = fountainOf(this, OdDb::kForRead);
    if (fountain.isNull())
      return false;
    action = kNoAction;
    const double v = distanceOf(this, value);
    const OdGePoint3d o = fountain->transform().getCsOrigin();
    const double now = axis == 0 ? o.x : axis == 1 ? o.y : o.z;
    if (differs(now, v))
    {
      OdGeVector3d by;
      (axis == 0 ? by.x : axis == 1 ? by.y : by.z) = v - now;
      openForWrite(fountain.get());
      fountain->transformBy(OdGeMatrix3d::translation(by));
    }
    return true;
  };

  if (name == QLatin1String("On"))
  {
    kvnDbWaterFountainPtr fountain = fountainOf(this, OdDb::kForRead);
    if (fountain.isNull())
      return false;
    action = kNoAction;
    const QString text = value.toQString();
    // Anything else means off and is not refused: "yes" switches an active fountain off.
    const bool on = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
    if (fountain->active() != on)
    {
      openForWrite(fountain.get());
      fountain->setActive(on);
    }
    return true;
  }
  if (name == QLatin1String("Lifetime"))
    return setDouble(&kvnDbWaterFountain::lifetime, &kvnDbWaterFountain::setLifetime);
  if (name == QLatin1String("HorizontalAngle"))
    return setAngle(true);
  if (name == QLatin1String("VerticalAngle"))
    return setAngle(false);
  if (name == QLatin1String("WaterColor"))
  {
    kvnDbWaterFountainPtr fountain = fountainOf(this, OdDb::kForRead);
    if (fountain.isNull())
      return false;
    action = kNoAction;
    const OdUInt32 color = truncatedColor(odStrToD(value.c_str()));
    if (fountain->waterColor() != color)
    {
      openForWrite(fountain.get());
      fountain->setWaterColor(color);
    }
    return true;
  }
  if (name == QLatin1String("SpawnRate"))
    return setDouble(&kvnDbWaterFountain::spawnRate, &kvnDbWaterFountain::setSpawnRate);
  if (name == QLatin1String("SpreadWidth"))
    return setDouble(&kvnDbWaterFountain::spreadWidth, &kvnDbWaterFountain::setSpreadWidth);
  if (name == QLatin1String("SpreadStartWidth"))
    return setDouble(&kvnDbWaterFountain::spreadStartWidth, &kvnDbWaterFountain::setSpreadStartWidth);
  if (name == QLatin1String("JetPower"))
    return setDouble(&kvnDbWaterFountain::jetPower, &kvnDbWaterFountain::setJetPower);
  // The entry is accepted both directly under the category and under the nested Position category
  // in which getPropertyValues writes it.
  if (name == QLatin1String("PositionX") || name == QLatin1String("Position/PositionX"))
    return move(0);
  if (name == QLatin1String("PositionY") || name == QLatin1String("Position/PositionY"))
    return move(1);
  if (name == QLatin1String("PositionZ") || name == QLatin1String("Position/PositionZ"))
    return move(2);
  // An unknown name touches neither the fountain nor the action.
  return false;
}

// ---- the palette's factory

void kvnDbWaterFountain::registerPropertySources()
{
  // Without property services there is nothing to register with, and the call does nothing. Name
  // and function must match those given on unregistering.
  if (OdPropServices* services = getPropServices())
    services->registerSourceFactory(OD_T("kvnDbWaterFountain"), &OdDbXmlPropWaterFountain::create, -1);
}

void kvnDbWaterFountain::unregisterPropertySources()
{
  if (OdPropServices* services = getPropServices())
    services->unregisterSourceFactory(OD_T("kvnDbWaterFountain"), &OdDbXmlPropWaterFountain::create);
}
