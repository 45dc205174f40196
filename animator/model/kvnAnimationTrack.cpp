/*
 * Computes the pose of an animated object at a given millisecond from keyframe items, and keeps
 * the drawing block that shows it. Times become local by taking off m_startMillisecond; the items
 * that have a key at or before that time are blended in list order into translation, rotation,
 * scale or named numbers. The display side puts a clone of the bound entity, or a template, into a
 * block and refers to it from model space. dwgOutFields and dwgInFields must keep the same field
 * order, and completeReading has to follow dwgInFields to finish what needs a writable drawing.
 */
#include "kvnAnimationTrack.h"

#include "kvnAnimationFiling.h"
#include "kvnAnimationKeyValue.h"
#include "kvnDbAnimation.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbFiler.h"
#include "OdDbLight.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdGeExtents3d.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnSafeObjectId.h"
#include "kvnSolarPosition.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <cmath>

namespace
{
const double kPi = 3.14159265358979323846;

bool isLocation(kvnAnimationItem::AnimationType type)
{
  return type == kvnAnimationItem::LocationByPoints || type == kvnAnimationItem::LocationBySpline;
}
bool isRotation(kvnAnimationItem::AnimationType type)
{
  return type == kvnAnimationItem::RotationByAngles || type == kvnAnimationItem::RotationToTarget ||
         type == kvnAnimationItem::RotationToEntity;
}

// The keys around the local time, or false when the item contributes nothing
// (no keys, or before its first key).
bool contributes(const kvnAnimationItem& item, int local, int& p, int& n, double& r)
{
  // The callers blend the value at p with weight 1 - r and the one at n with weight r, so they
  // must not use these three unless this function has returned true.
  int pi = 0, ni = 0;
  item.findKeyFrame(local, pi, p, ni, n, r);
  return !item.values().isEmpty() && local >= p;
}

// Truncates to whole percents, so 0.256 becomes 25 and the matrix blends move in steps of a
// hundredth of the way between two keys.
int percentOf(double r) { return int(r * 100.0); }

// Averages a further contribution in: the first one replaces the start value.
void averageIn(OdGePoint3d& result, const OdGePoint3d& value, bool& first)
{
  // Each later value weighs as much as all before it together: 10, 20 and 40 give 15 and then
  // 27.5, so the order of the items matters.
  if (first)
    result = value;
  else
    result = OdGePoint3d::kOrigin + (result.asVector() + value.asVector()) / 2.0;
  first = false;
}

OdDbEntityPtr openEntity(const OdDbObjectId& id, OdDb::OpenMode mode)
{
  // An id that opens nothing, such as that of an erased object, gives a null pointer for the
  // caller to test, while an object of another class throws.
  OdDbObjectPtr object = id.openObject(mode);
  if (object.isNull())
    return OdDbEntityPtr();
  OdDbEntityPtr entity = OdDbEntity::cast(object);
  if (entity.isNull())
    throw OdError(eNotThatKindOfClass);
  return entity;
}

OdDbBlockReferencePtr openReference(const OdDbObjectId& id, OdDb::OpenMode mode)
{
  OdDbObjectPtr object = id.openObject(mode);
  if (object.isNull())
    return OdDbBlockReferencePtr();
  OdDbBlockReferencePtr reference = OdDbBlockReference::cast(object);
  if (reference.isNull())
    throw OdError(eNotThatKindOfClass);
  return reference;
}

OdDbEntityPtr cameraTemplate(OdDbDatabase* db)
{
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->setDatabaseDefaults(db);
  // The pyramid is 0.1 high, so the move by -0.05 along Z shifts it by half its height. The
  // quarter turn about Y then carries the -Z side to +X, the axis that splinePosition lays along
  // the direction of travel.
  solid->createPyramid(0.1, 4, 0.1, 0.0);
  solid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, -0.05)));
  solid->transformBy(OdGeMatrix3d::rotation(-kPi / 2, OdGeVector3d::kYAxis));
  solid->setColorIndex(5);
  return solid;
}

OdDbEntityPtr environmentTemplate(OdDbDatabase* db)
{
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->setDatabaseDefaults(db);
  solid->createSphere(1.0);
  solid->setColorIndex(2);
  return solid;
}

OdDbEntityPtr spawnedTemplate(OdDbDatabase* db, const QString& name, const OdDbEntityPtr& previous)
{
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(db, ' ');
  const auto found = blocks.constFind(name);
  if (found != blocks.constEnd())
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setDatabaseDefaults(db);
    reference->setBlockTableRecord(found.value());
    return reference;
  }
  if (!kvnOdDbXBlocksManager::getXBlocksInProject(' ').contains(name))
    return previous;
  const OdDbObjectId imported = kvnDbXBlock::importFromProject(db, OdString::fromQString(name), OdGeMatrix3d::kIdentity);
  OdDbEntityPtr placed = openEntity(imported, OdDb::kForWrite);
  if (placed.isNull())
    return previous;
  // The import leaves an entity of its own in the drawing. The template must not be that one, so a
  // clone without an object id is taken and the imported entity is erased.
  OdDbEntityPtr copy = OdDbEntity::cast(placed->clone());
  if (copy.isNull())
    throw OdError(eNotThatKindOfClass);
  copy->setDatabaseDefaults(db);
  placed->erase();
  return copy;
}

} // namespace

// Goes up with each change of the record layout: dwgInFields refuses higher numbers and uses lower
// ones to tell which fields a record has.
const OdInt32 kvnAnimationTrack::kFormatVersion = 114;

kvnAnimationTrack::kvnAnimationTrack(QObject* parent) : QObject(parent) {}

kvnAnimationTrack::~kvnAnimationTrack()
{
  m_elements.clear();
  m_templateEntity.release();
}

int kvnAnimationTrack::indexOf(const kvnAnimationItem& item) const
{
  for (size_t i = 0; i < m_elements.size(); ++i)
    if (m_elements[i] == item)
      return int(i);
  return -1;
}

void kvnAnimationTrack::addElement() { resizeAnimationElements(numElements() + 1); }

void kvnAnimationTrack::insertElement(int i) { m_elements.insert(m_elements.begin() + i, kvnAnimationItem(this)); }

void kvnAnimationTrack::removeElement(int i)
{
  if (m_elements.capacity() == 0)
    return;
  m_elements.erase(m_elements.begin() + i);
}

void kvnAnimationTrack::setAnimationElements(const std::vector<kvnAnimationItem>& items)
{
  // The list is emptied before the source is read, so items must not be this track's own
  // m_elements. Each item is built with this track first and then assigned from its source.
  m_elements.clear();
  m_elements.reserve(items.size());
  for (const kvnAnimationItem& source : items)
  {
    m_elements.emplace_back(this);
    m_elements.back() = source;
  }
}

void kvnAnimationTrack::resizeAnimationElements(int n)
{
  while (numElements() > n)
    m_elements.pop_back();
  m_elements.reserve(size_t(std::max(n, 0)));
  while (numElements() < n)
    m_elements.emplace_back(this);
}

int kvnAnimationTrack::lastKeyframeTime() const
{
  // Starting at 0 means the result is 0 without keys and is not below 0 even when the last key is.
  int last = 0;
  for (const kvnAnimationItem& item : m_elements)
    if (!item.values().isEmpty())
      last = std::max(last, item.values().lastKey());
  return last;
}

int kvnAnimationTrack::firstKeyframeTime() const
{
  // Starting from the last key time gives 0 for a track without keys, so first and last are then
  // equal.
  int first = lastKeyframeTime();
  for (const kvnAnimationItem& item : m_elements)
    if (!item.values().isEmpty())
      first = std::min(first, item.values().firstKey());
  return first;
}

void kvnAnimationTrack::resize(int newStart, int newEnd)
{
  const int first = firstKeyframeTime();
  const int last = lastKeyframeTime();
  // Equal first and last keys have no span to scale: every key moves to the new start.
  const QString type = trackTypeIdentifier();
  // On these tracks, location items whose duration follows from the animation speed keep their
  // keys, though their times still count in first and last.
  const bool moving = type == QLatin1String("Object") || type == QLatin1String("SpawnedObject");
  for (kvnAnimationItem& item : m_elements)
  {
    if (moving && item.durationByAnimationSpeed() && isLocation(item.animationType()))
      continue;
    kvnAnimationItem::Keyframes keys;
    for (auto it = item.values().constBegin(); it != item.values().constEnd(); ++it)
    {
      // Keys are mapped linearly from the old span to the new one: going from 1000..3000 to
      // 500..1500, a key at 2000 lands on 1000. The work is done in double so that differences of
      // large int times can't overflow.
      const int k = last == first
                      ? newStart
                      : kvnClampedMs((double(newEnd) - newStart) / (double(last) - first) * (double(it.key()) - first) + newStart);
      keys.insert(k, it.value());
    }
    // Holds back the signals of the item while its keys are replaced. resize itself announces
    // nothing, so the caller has to.
    const QSignalBlocker blocker(&item);
    item.setValues(keys);
  }
}

QString kvnAnimationTrack::trackTypeIdentifier() const
{
  // A bound entity outranks the unique name. The light test comes before the block test, and a
  // block reference counts as Object just when its block's name contains xblock in whatever case,
  // so XBLOCK_7 matches too.
  if (!m_entityId.isNull())
  {
    OdDbObjectPtr object = m_entityId.openObject(OdDb::kForRead);
    if (object.isNull())
      return QString();
    if (!object->isKindOf(OdDbEntity::desc()))
      throw OdError(eNotThatKindOfClass);
    if (object->isKindOf(OdDbLight::desc()))
      return QStringLiteral("ArtificialLight");
    if (OdDbBlockReference* reference = OdDbBlockReference::cast(object).get())
    {
      OdDbObjectPtr block = reference->blockTableRecord().openObject(OdDb::kForRead);
      if (OdDbBlockTableRecord* record = OdDbBlockTableRecord::cast(block).get())
        if (record->getName().toQString().contains(QLatin1String("xblock"), Qt::CaseInsensitive))
          return QStringLiteral("Object");
    }
    return QStringLiteral("Entity");
  }
  if (m_entityUniqueName.isEmpty())
    return QString();
  if (m_entityUniqueName == QLatin1String("Camera"))
    return QStringLiteral("Camera");
  if (m_entityUniqueName == QLatin1String("Environment"))
    return QStringLiteral("Environment");
  return QStringLiteral("SpawnedObject");
}

double kvnAnimationTrack::computeValueAtMillisecond(const QString& name, int ms, double defaultValue) const
{
  // The difference is taken in double because an int subtraction of times far apart could
  // overflow. A track starting at 1000 sees ms 1500 as local time 500.
  const int local = kvnClampedMs(double(ms) - m_startMillisecond);
  double result = defaultValue;
  bool first = true;
  for (const kvnAnimationItem& item : m_elements)
  {
    if (item.animationType() != kvnAnimationItem::CustomParameter || item.paramsType() != kvnAnimationItem::Number ||
        item.customParameterName().compare(name, Qt::CaseInsensitive) != 0)
      continue;
    int p = 0, n = 0;
    double r = 0;
    if (!contributes(item, local, p, n, r))
      continue;
    // With r at 0.25 between the values 10 and 20 this gives 12.5. A further matching item is
    // averaged with the result so far, and the default is returned unblended when none
    // contributes.
    const double v = (1 - r) * item.valueAsScalar(p, 0) + r * item.valueAsScalar(n, 0);
    result = first ? v : (result + v) / 2.0;
    first = false;
  }
  return result;
}

OdGePoint3d kvnAnimationTrack::blendedPoint(int ms, bool tangent) const
{
  const int local = kvnClampedMs(double(ms) - m_startMillisecond);
  OdGePoint3d result;
  bool first = true;
  for (const kvnAnimationItem& item : m_elements)
  {
    // Spline locations are left out here; computeTranslationAtMillisecond handles them. Without a
    // contributing item the result is the origin.
    const bool point = item.animationType() == kvnAnimationItem::LocationByPoints ||
                       (item.animationType() == kvnAnimationItem::CustomParameter &&
                        item.paramsType() == kvnAnimationItem::Point);
    int p = 0, n = 0;
    double r = 0;
    if (!point || !contributes(item, local, p, n, r))
      continue;
    const OdGePoint3d a = tangent ? item.valueAsPointGetTanget(p, OdGePoint3d::kOrigin) : item.valueAsPoint(p, OdGePoint3d::kOrigin);
    const OdGePoint3d b = tangent ? item.valueAsPointGetTanget(n, OdGePoint3d::kOrigin) : item.valueAsPoint(n, OdGePoint3d::kOrigin);
    averageIn(result, OdGePoint3d::kOrigin + (a.asVector() * (1 - r) + b.asVector() * r), first);
  }
  return result;
}

OdGePoint3d kvnAnimationTrack::computePointAtMillisecond(int ms) const { return blendedPoint(ms, false); }

OdGePoint3d kvnAnimationTrack::computePoint2AtMillisecond(int ms) const { return blendedPoint(ms, true); }

OdGeMatrix3d kvnAnimationTrack::interpolateMatrices(OdGeMatrix3d a, OdGeMatrix3d b, int percent)
{
  const double r = percent * 0.01;
  const double t = 1 - r;
  OdGePoint3d oa, ob;
  OdGeVector3d xa, ya, za, xb, yb, zb;
  a.getCoordSystem(oa, xa, ya, za);
  b.getCoordSystem(ob, xb, yb, zb);
  const OdGePoint3d origin = OdGePoint3d::kOrigin + (oa.asVector() * t + ob.asVector() * r);
  const double lx = t * xa.length() + r * xb.length();
  const double ly = t * ya.length() + r * yb.length();
  const double lz = t * za.length() + r * zb.length();
  // A zero-length axis (a scale of 0) gives no direction; with none left
  // the result collapses to its origin.
  auto direction = [](const OdGeVector3d& v) { return v.isZeroLength() ? OdGeVector3d() : v / v.length(); };
  // Blends the X directions alone, at unit length, so that a longer axis doesn't pull harder. Y
  // and Z are then rebuilt around the result with perpVector, which makes them perpendicular
  // without looking at the Y and Z directions of a and b.
  OdGeVector3d x = direction(xa) * t + direction(xb) * r;
  // Opposite X axes cancel out at 50 percent and leave no direction. The world X axis stands in,
  // since a zero vector can't be normalised.
  if (x.isZeroLength())
    x = OdGeVector3d::kXAxis;
  OdGeVector3d y = x.perpVector().normal();
  OdGeVector3d z = x.crossProduct(y).normal();
  // The largest blended length becomes the scale of all three axes: lengths 1, 2 and 3 give a
  // uniform 3.
  const double s = std::max(lx, std::max(ly, lz));
  x = x.normal() * s;
  y = y * s;
  z = z * s;
  OdGeMatrix3d m;
  m.setCoordSystem(origin, x, y, z);
  return m;
}

OdGePoint3d kvnAnimationTrack::splinePosition(const kvnAnimationItem& item, int local, int p, int n, double r,
                                              OdGeMatrix3d* face) const
{
  // On a key, both ends are that key; between keys they are p and n. The midpoint computed from
  // them is the fallback position: on a key it is that key's own point, at other times it lies
  // halfway between the two whatever r is.
  int a = p;
  int b = p;
  if (local != p)
  {
    b = n;
    a = local == n ? n : p;
  }
  const OdGePoint3d pa = item.valueAsPoint(a, OdGePoint3d::kOrigin);
  const OdGePoint3d pb = item.valueAsPoint(b, OdGePoint3d::kOrigin);
  OdGePoint3d position = OdGePoint3d::kOrigin + (pa.asVector() + pb.asVector()) * 0.5;
  // The keys' parameters are kept with the spline: both change only with the keys.
  const OdDbSpline* spline = item.cachedSpline();
  double ua = 0, ub = 0;
  // Without a spline, or with a key that has no parameter on it, the fallback is returned and the
  // caller's face stays untouched.
  if (!spline || !item.keyParameter(a, ua) || !item.keyParameter(b, ub))
    return position;
  const double u = (1 - r) * ua + r * ub;
  OdGePoint3d onSpline;
  if (spline->getPointAtParam(u, onSpline) == eOk)
    position = onSpline;
  if (face)
  {
    // X runs along the curve, while perpVector picks the side axis from the tangent alone. A zero
    // derivative gives no direction, so face then keeps the value the caller gave it.
    OdGeVector3d derivative;
    if (spline->getFirstDeriv(u, derivative) == eOk && !derivative.isZeroLength())
    {
      const OdGeVector3d tangent = derivative.normal();
      const OdGeVector3d side = tangent.perpVector().normal();
      const OdGeVector3d up = tangent.crossProduct(side).normal();
      face->setCoordSystem(OdGePoint3d::kOrigin, tangent, side, up);
    }
  }
  return position;
}

OdGeMatrix3d kvnAnimationTrack::computeTranslationAtMillisecond(int ms) const
{
  const int local = kvnClampedMs(double(ms) - m_startMillisecond);
  OdGeMatrix3d m;
  for (const kvnAnimationItem& item : m_elements)
  {
    int p = 0, n = 0;
    double r = 0;
    if (!isLocation(item.animationType()) || !contributes(item, local, p, n, r))
      continue;
    if (item.animationType() == kvnAnimationItem::LocationByPoints)
    {
      const OdGeMatrix3d a = item.tranformAtMillisecond(p, OdGePoint3d::kOrigin);
      const OdGeMatrix3d b = item.tranformAtMillisecond(n, OdGePoint3d::kOrigin);
      m = interpolateMatrices(a, b, percentOf(r)) * m;
      continue;
    }
    OdGeMatrix3d face;
    const OdGePoint3d position = splinePosition(item, local, p, n, r, item.faceDirection() ? &face : nullptr);
    // The facing goes on the right and so acts on the object first, about its own origin. The
    // translation on the left comes last and isn't turned by it.
    if (item.faceDirection())
      m = m * face;
    m = OdGeMatrix3d::translation(position.asVector()) * m;
  }
  return m;
}

OdGeMatrix3d kvnAnimationTrack::blendedTransform(int ms, bool rotations, const OdGePoint3d& position) const
{
  const int local = kvnClampedMs(double(ms) - m_startMillisecond);
  OdGeMatrix3d m;
  for (const kvnAnimationItem& item : m_elements)
  {
    const bool wanted = rotations ? isRotation(item.animationType()) : item.animationType() == kvnAnimationItem::Scale;
    int p = 0, n = 0;
    double r = 0;
    if (!wanted || !contributes(item, local, p, n, r))
      continue;
    // Rotations turn about where the earlier ones have put the position.
    const OdGePoint3d q = rotations ? m * position : OdGePoint3d::kOrigin;
    m = interpolateMatrices(item.tranformAtMillisecond(p, q), item.tranformAtMillisecond(n, q), percentOf(r)) * m;
  }
  return m;
}

OdGeMatrix3d kvnAnimationTrack::computeRotationAtMillisecond(int ms, OdGePoint3d position) const
{
  return blendedTransform(ms, true, position);
}

OdGeMatrix3d kvnAnimationTrack::computeScaleAtMillisecond(int ms) const
{
  return blendedTransform(ms, false, OdGePoint3d::kOrigin);
}

OdGeMatrix3d kvnAnimationTrack::computeSunPositionAtMillisecond(int ms) const
{
  if (trackTypeIdentifier() != QLatin1String("Environment"))
    return OdGeMatrix3d::kIdentity;
  // Parameters without a contributing item fall back to the present moment, so such a track gives
  // another result on another day or hour. The names are looked up in translated form and have to
  // match the item's parameter name apart from case.
  QDateTime now = QDateTime::currentDateTime();
  const double day = computeValueAtMillisecond(QObject::tr("Day"), ms, now.date().day());
  const double month = computeValueAtMillisecond(QObject::tr("Month"), ms, now.date().month());
  const double year = computeValueAtMillisecond(QObject::tr("Year"), ms, now.date().year());
  const double time = computeValueAtMillisecond(
    QObject::tr("Time"), ms, now.time().hour() + now.time().minute() / 60.0 + now.time().second() / 3600.0);
  const double longitude = computeValueAtMillisecond(QObject::tr("Longitude"), ms, 12.4964);
  const double latitude = computeValueAtMillisecond(QObject::tr("Latitude"), ms, 41.9028);
  const double north = computeValueAtMillisecond(QObject::tr("North"), ms, 0);
  // Splits decimal hours: 14.25 gives 14 hours, 15 minutes and 0 seconds.
  const int hours = kvnClampedMs(time);
  const int minutes = kvnClampedMs((time - hours) * 60);
  const int seconds = kvnClampedMs((time - hours - minutes / 60.0) * 3600);
  // An impossible date or time (day 31 of February, 24 hours) is refused by
  // the solar position's checks: the sun offset is then the identity.
  const QDate date{kvnClampedMs(year), kvnClampedMs(month), kvnClampedMs(day)};
  const QTime clock{hours, minutes, seconds};
  if (!date.isValid() || !clock.isValid())
    return OdGeMatrix3d::kIdentity;
  now.setDate(date);
  now.setTime(clock);

  SunPosition sun;
  sun.year = now.date().year();
  sun.month = now.date().month();
  sun.day = now.date().day();
  sun.hour = now.time().hour();
  sun.minute = now.time().minute();
  sun.second = now.time().second();
  sun.deltaUt1 = 0;
  sun.deltaT = 0;
  sun.timeZone = 1;
  sun.longitude = double(float(longitude));
  sun.latitude = double(float(latitude));
  sun.elevation = 0;
  sun.pressure = 1.0;
  sun.temperature = 18.0;
  sun.slope = 0;
  sun.azimuthRotation = 0;
  sun.refraction = 0;
  sun.outputs = SunPosition::kAll;
  if (computeSolarPosition(sun) != 0)
    return OdGeMatrix3d::kIdentity;
  const double elevation = 90 - sun.zenith;
  double azimuth = sun.azimuth;
  if (azimuth >= 180)
    azimuth -= 360;
  OdGeVector3d v = OdGeVector3d::kYAxis;
  // The azimuth counts clockwise from +Y, seen from above, hence the minus sign: 90 with north at
  // 0 turns +Y into +X.
  v.rotateBy(-(azimuth + north) * kPi / 180.0, OdGeVector3d::kZAxis);
  OdGeVector3d d = -v;
  const OdGeVector3d axis = -(d.perpVector());
  d.rotateBy(elevation * kPi / 180.0, axis);
  // The turns keep d at unit length, so the offset is 25 units long whatever the time.
  return OdGeMatrix3d::translation(d * 25.0);
}

OdGeMatrix3d kvnAnimationTrack::computeTransformAtMillisecond(int ms) const
{
  // Translation comes first because the rotation needs the position. In the product the rightmost
  // factor acts first: scale, then rotation, then the sun offset, then translation.
  const OdGeMatrix3d t = computeTranslationAtMillisecond(ms);
  const OdGeMatrix3d r = computeRotationAtMillisecond(ms, OdGePoint3d::kOrigin + t.translation());
  const OdGeMatrix3d s = computeSunPositionAtMillisecond(ms);
  const OdGeMatrix3d c = computeScaleAtMillisecond(ms);
  return t * s * r * c;
}

void kvnAnimationTrack::onItemValuesChanged(kvnAnimationItem* item)
{
  if (!item)
    return;
  const int index = indexOf(*item);
  if (index >= 0)
    emit onTrackItemChanged(this, index);
}

// ---- Binding and the block

void kvnAnimationTrack::setEntityId(OdDbObjectId id)
{
  if (id == m_entityId)
    return;
  // Stored before the call because regenerateBlock reads it. A null id has no database, so it
  // clears the binding and leaves the block as it is.
  m_entityId = id;
  regenerateBlock(OdDbDatabasePtr(id.database()), false);
}

void kvnAnimationTrack::setEntityUniqueName(OdDbDatabase* db, const QString& name)
{
  // Set first, since trackTypeIdentifier below reads it. A template already built for this name is
  // kept, and the block isn't rebuilt.
  m_entityUniqueName = name;
  if (!m_templateEntity.isNull() && m_templateName == name)
    return;
  if (name.isEmpty())
  {
    m_templateName.clear();
    m_templateEntity.release();
  }
  else
  {
    const QString type = trackTypeIdentifier();
    if (type == QLatin1String("Camera"))
      m_templateEntity = cameraTemplate(db);
    else if (type == QLatin1String("Environment"))
      m_templateEntity = environmentTemplate(db);
    else if (type == QLatin1String("SpawnedObject") && db)
      m_templateEntity = spawnedTemplate(db, name, m_templateEntity);
    if (m_templateEntity.isNull())
      m_templateName.clear();
    else
      m_templateName = name;
  }
  regenerateBlock(OdDbDatabasePtr(db), false);
}

void kvnAnimationTrack::regenerateBlock(OdSmartPtr<OdDbDatabase> db, bool deferred)
{
  if (db.isNull())
    return;
  if (deferred)
  {
    // The track and the drawing may both be gone when the timer fires.
    QPointer<kvnAnimationTrack> track(this);
    const kvnSafeObjectId drawing(db->getModelSpaceId());
    QTimer::singleShot(250, QCoreApplication::instance(), [track, drawing]() {
      QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [track, drawing]() {
          if (!track || !drawing.isDbValid())
            return;
          OdDbDatabasePtr later(drawing.database());
          if (later.isNull())
            return;
          try
          {
            // False here, or each run would start another timer. Errors are swallowed below
            // because an exception must not leave through Qt's event loop.
            track->regenerateBlock(later, false);
          }
          catch (const OdError&)
          {
          }
        },
        Qt::QueuedConnection);
    });
  }

  OdDbEntityPtr source;
  if (!m_entityId.isNull())
  {
    OdDbEntityPtr bound = openEntity(m_entityId, OdDb::kForRead);
    if (bound.isNull())
      return;
    // A clone goes into the block, so moving it to the base point leaves the bound entity where it
    // is.
    source = OdDbEntity::cast(bound->clone());
    if (source.isNull())
      throw OdError(eNotThatKindOfClass);
    source->setDatabaseDefaults(db);
  }
  else if (!m_templateEntity.isNull())
  {
    source = m_templateEntity;
    // Once a run has appended the template to a block it has an id and is reopened for writing
    // through that. A template not yet in the drawing is used directly.
    if (!source->objectId().isNull())
    {
      source = openEntity(source->objectId(), OdDb::kForWrite);
      if (source.isNull())
        return;
    }
  }
  if (source.isNull())
    return;

  OdDbBlockReferencePtr existing;
  if (!m_blockReferenceId.isNull())
    existing = openReference(m_blockReferenceId, OdDb::kForWrite);
  OdDbBlockTableRecordPtr block;
  if (!existing.isNull())
    block = OdDbBlockTableRecord::cast(existing->blockTableRecord().openObject(OdDb::kForWrite));
  if (!block.isNull())
  {
    OdDbObjectIteratorPtr it = block->newIterator();
    if (!it->done())
    {
      const OdDbObjectId firstId = it->objectId();
      // Clears the first entity to make room for the source, unless it is the source: erasing the
      // template would leave nothing to show.
      if (firstId != source->objectId())
        if (OdDbObjectPtr first = firstId.openObject(OdDb::kForWrite))
          first->erase();
    }
  }
  else
  {
    block = OdDbBlockTableRecord::createObject();
    // A fresh UUID as the name won't clash in practice with a block already in the table. Adding
    // the block gives it the id that the steps below compare and refer to.
    block->setName(OdString::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    table->add(block);
  }

  OdGePoint3d c = OdGePoint3d::kOrigin;
  // The base point is the middle of the footprint at its lowest Z: extents from (0,0,2) to (4,6,5)
  // give (2,3,2). This applies to block references with valid extents.
  if (OdDbBlockReference* sourceReference = OdDbBlockReference::cast(source).get())
  {
    OdDbBlockTableRecordPtr referenced =
      OdDbBlockTableRecord::cast(sourceReference->blockTableRecord().openObject(OdDb::kForRead));
    OdGeExtents3d extents;
    if (!referenced.isNull() && referenced->getGeomExtents(extents) == eOk && extents.isValidExtents())
    {
      extents.transformBy(sourceReference->blockTransform());
      c.set((extents.minPoint().x + extents.maxPoint().x) / 2, (extents.minPoint().y + extents.maxPoint().y) / 2,
            extents.minPoint().z);
    }
  }
  if (c.isEqualTo(OdGePoint3d::kOrigin) && !existing.isNull())
    c = existing->position();
  // A template that already lives in another block (its reference was
  // erased meanwhile) is copied into the new one.
  if (!source->objectId().isNull() && source->ownerId() != block->objectId())
  {
    source = OdDbEntity::cast(source->clone());
    if (source.isNull())
      throw OdError(eNotThatKindOfClass);
    source->setDatabaseDefaults(db);
  }
  // Puts the base point on the block's origin, so that transforms of the reference turn and scale
  // about it. A source that was just created or cloned has no owner yet and is appended below; a
  // template already in this block isn't.
  source->transformBy(OdGeMatrix3d::translation(-c.asVector()));
  if (source->ownerId() != block->objectId())
    block->appendOdDbEntity(source);

  OdDbBlockReferencePtr reference = existing;
  if (reference.isNull())
    reference = kvnDbTempBlockReference::createObject();
  else if (!reference->isKindOf(kvnDbTempBlockReference::desc()))
    throw OdError(eNotThatKindOfClass);
  reference->setDatabaseDefaults(db);
  reference->setBlockTableRecord(block->objectId());
  // Starts hidden and untransformed; hideBlock shows it and getEntityForPaint applies
  // m_blockTransform.
  reference->setVisibility(OdDb::kInvisible, true);
  reference->setBlockTransform(OdGeMatrix3d::kIdentity);
  m_blockTransform = reference->blockTransform();
  // A reused reference is already in the drawing and keeps its id; a new one gets its id by being
  // appended to model space.
  if (!reference->objectId().isNull())
    m_blockReferenceId = reference->objectId();
  else
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    m_blockReferenceId = space->appendOdDbEntity(reference);
  }
}

void kvnAnimationTrack::destroyBlock()
{
  if (!m_blockReferenceId.isNull())
  {
    OdDbBlockReferencePtr reference = openReference(m_blockReferenceId, OdDb::kForWrite);
    if (!reference.isNull())
    {
      const OdDbObjectId blockId = reference->blockTableRecord();
      reference->erase();
      if (m_entityId.isNull())
        if (OdDbObjectPtr block = blockId.openObject(OdDb::kForWrite))
          block->erase();
    }
    m_blockReferenceId = OdDbObjectId();
  }
  if (!m_entityId.isNull())
  {
    OdDbEntityPtr bound = openEntity(m_entityId, OdDb::kForRead);
    if (!bound.isNull() && bound->tempVisibility() == OdDb::kInvisible)
    {
      bound->upgradeOpen();
      bound->setTempVisibility(OdDb::kVisible);
    }
  }
}

void kvnAnimationTrack::hideBlock(bool hide)
{
  const OdDb::Visibility wanted = hide ? OdDb::kInvisible : OdDb::kVisible;
  if (!m_blockReferenceId.isNull())
  {
    OdDbBlockReferencePtr reference = openReference(m_blockReferenceId, OdDb::kForRead);
    if (!reference.isNull() && reference->visibility() != wanted)
    {
      reference->upgradeOpen();
      reference->setVisibility(wanted, true);
      reference->setTempVisibility(wanted);
    }
  }
  // Hiding leaves the bound entity alone, while showing also undoes a temporary invisibility found
  // on it.
  if (!m_entityId.isNull() && !hide)
  {
    OdDbEntityPtr bound = openEntity(m_entityId, OdDb::kForRead);
    if (!bound.isNull() && bound->tempVisibility() == OdDb::kInvisible)
    {
      bound->upgradeOpen();
      bound->setTempVisibility(OdDb::kVisible);
    }
  }
}

OdSmartPtr<OdDbBlockReference> kvnAnimationTrack::getEntityForPaint(bool forRead, bool applyTransform)
{
  if (m_blockReferenceId.isNull())
    return OdDbBlockReferencePtr();
  OdDbBlockReferencePtr reference = openReference(m_blockReferenceId, forRead ? OdDb::kForRead : OdDb::kForWrite);
  // The transform needs write access: with forRead set, applyTransform has no effect.
  if (!reference.isNull() && !forRead && applyTransform)
    reference->setBlockTransform(m_blockTransform);
  return reference;
}

void kvnAnimationTrack::copyContentFrom(const kvnAnimationTrack& source)
{
  // Fields are assigned directly, so no block is rebuilt. The block reference and the template
  // aren't copied, because two tracks on one block would change or erase it under each other.
  m_trackName = source.m_trackName;
  m_trackDescription = source.m_trackDescription;
  m_entityId = source.m_entityId;
  m_entityUniqueName = source.m_entityUniqueName;
  m_blockTransform = source.m_blockTransform;
  m_startMillisecond = source.m_startMillisecond;
  setAnimationElements(source.m_elements);
}

// ---- Filing

void kvnAnimationTrack::dwgOutFields(OdDbDwgFiler* filer) const
{
  // dwgInFields reads in this same order, so a new field needs a higher kFormatVersion and a
  // version test on the reading side.
  filer->wrInt32(kFormatVersion);
  filer->wrString(OdString::fromQString(m_trackName));
  filer->wrString(OdString::fromQString(m_trackDescription));
  filer->wrSoftPointerId(m_entityId);
  filer->wrString(OdString::fromQString(m_entityUniqueName));
  filer->wrInt32(m_startMillisecond);
  filer->wrInt32(OdInt32(m_elements.size()));
  for (const kvnAnimationItem& item : m_elements)
  {
    filer->wrInt32(item.paramsType());
    filer->wrInt32(item.animationType());
    filer->wrString(OdString::fromQString(item.customParameterName()));
    filer->wrBool(item.faceDirection());
    filer->wrBool(item.durationByAnimationSpeed());
    filer->wrBool(item.isFactoryParameter());
    filer->wrDouble(item.minValue());
    filer->wrDouble(item.maxValue());
    filer->wrInt32(item.decimals());
    filer->wrInt32(OdInt32(item.valueList().size()));
    for (const QString& text : item.valueList())
      filer->wrString(OdString::fromQString(text));
    filer->wrInt32(OdInt32(item.values().size()));
    for (auto it = item.values().constBegin(); it != item.values().constEnd(); ++it)
    {
      // The byte count goes before the bytes so that the reader can take in a value it can't
      // decode and stay in step with the record.
      const QByteArray bytes = kvnKeyframeValueBytes(it.value());
      filer->wrInt32(it.key());
      filer->wrInt32(OdInt32(bytes.size()));
      filer->wrBytes(bytes.constData(), OdUInt32(bytes.size()));
    }
  }
  // The solid templates of camera and environment are not filed. The empty name in their place
  // clears m_templateName on reading, so the next setEntityUniqueName builds them again.
  const bool fileTemplate = !m_templateEntity.isNull() && !m_templateName.isEmpty() &&
                            !m_templateEntity->isKindOf(OdDb3dSolid::desc());
  if (fileTemplate)
  {
    filer->wrString(OdString::fromQString(m_templateName));
    filer->wrString(m_templateEntity->isA()->name());
    m_templateEntity->dwgOutFields(filer);
  }
  else
    filer->wrString(OdString());
  filer->wrBool(!m_blockReferenceId.isNull());
  if (!m_blockReferenceId.isNull())
  {
    filer->wrSoftPointerId(m_blockReferenceId);
    for (int column = 0; column < 4; ++column)
      for (int row = 0; row < 4; ++row)
        filer->wrDouble(m_blockTransform(row, column));
  }
}

void kvnAnimationTrack::dwgInFields(OdDbDwgFiler* filer)
{
  const OdInt32 version = filer->rdInt32();
  // The layout of a newer record is unknown here and could put the later reads out of step, so it
  // is refused before its fields are read.
  if (version > kFormatVersion)
    throw OdError(eInvalidFileVersion, OdString().format(L"an animation track's record version %d is newer than this program reads", int(version)));
  m_trackName = filer->rdString().toQString();
  m_trackDescription = filer->rdString().toQString();
  m_entityId = kvnAnimationFiling::readId(filer, version);
  m_entityUniqueName = filer->rdString().toQString();
  m_startMillisecond = filer->rdInt32();
  const OdInt32 count = kvnAnimationFiling::readCount(filer, 15, L"items");
  resizeAnimationElements(count);
  for (kvnAnimationItem& item : m_elements)
  {
    const QSignalBlocker blocker(&item);
    item.m_paramsType = kvnAnimationItem::ParameterType(filer->rdInt32());
    item.m_animationType = kvnAnimationItem::AnimationType(filer->rdInt32());
    item.m_customParameterName = filer->rdString().toQString();
    // Older records lack this field, and the item then keeps the value it had.
    if (version >= 102)
      item.m_faceDirection = filer->rdBool();
    if (version >= 109)
      item.m_durationByAnimationSpeed = filer->rdBool();
    if (version >= 105)
    {
      item.setIsFactoryParameter(filer->rdBool());
      item.setMinValue(filer->rdDouble());
      item.setMaxValue(filer->rdDouble());
      item.setDecimals(filer->rdInt32());
      const OdInt32 texts = kvnAnimationFiling::readCount(filer, 5, L"texts");
      QStringList list;
      list.reserve(texts);
      for (OdInt32 i = 0; i < texts; ++i)
        list.append(filer->rdString().toQString());
      item.setValueList(list);
    }
    const OdInt32 keys = kvnAnimationFiling::readCount(filer, 15, L"keyframes");
    kvnAnimationItem::Keyframes values;
    for (OdInt32 i = 0; i < keys; ++i)
    {
      const int ms = filer->rdInt32();
      const OdInt32 size = kvnAnimationFiling::readCount(filer, 1, L"value bytes");
      QByteArray bytes(size, Qt::Uninitialized);
      filer->rdBytes(bytes.data(), OdUInt32(size));
      // Bytes that fail the check are stored as an invalid variant under their time, so the key
      // itself survives and reading goes on.
      values.insert(ms, kvnKeyframeValueFromBytes(bytes));
    }
    item.m_values = values;
    // m_values was set directly, past setValues, so the item is told here that its keys changed.
    item.keysChanged();
  }
  if (version >= 103)
  {
    m_templateName = filer->rdString().toQString();
    if (!m_templateName.isEmpty())
    {
      const OdString className = filer->rdString();
      if (!className.isEmpty())
      {
        OdRxClass* cls = odrxGetClass(className);
        if (!cls)
          throw OdError(eNotThatKindOfClass,
                        OdString().format(L"the template entity's class %ls is not known", className.c_str()));
        // An animation as template would nest records without bound.
        if (!cls->isDerivedFrom(OdDbEntity::desc()) || cls->isDerivedFrom(kvnDbAnimation::desc()))
          throw OdError(eNotThatKindOfClass,
                        OdString().format(L"the template entity's class %ls is not a template entity", className.c_str()));
        OdDbEntityPtr entity = OdDbEntity::cast(cls->create());
        if (entity.isNull())
          throw OdError(eNotThatKindOfClass);
        const OdResult read = entity->dwgInFields(filer);
        if (read != eOk)
          throw OdError(read);
        m_templateEntity = entity;
      }
    }
  }
  m_pendingReference = OdDbObjectId();
  // Records before 104 hold no block reference, so a block has to be built once reading is
  // complete.
  m_pendingRegeneration = version < 104;
  if (version >= 104 && filer->rdBool())
  {
    const OdDbObjectId id = kvnAnimationFiling::readId(filer, version);
    for (int column = 0; column < 4; ++column)
      for (int row = 0; row < 4; ++row)
        m_blockTransform(row, column) = filer->rdDouble();
    // From 110 on the id names the reference itself. In 104 to 109 it names the block, and
    // completeReading makes a reference to it, since that needs model space open for writing.
    if (version >= 110)
      m_blockReferenceId = id;
    else
      m_pendingReference = id;
  }
  // A template that refers to an external drawing whose file is gone asks for a rebuild.
  if (!m_templateEntity.isNull() && !m_templateName.isEmpty())
    if (OdDbBlockReference* reference = OdDbBlockReference::cast(m_templateEntity).get())
      if (OdDbBlockTableRecordPtr block =
            OdDbBlockTableRecord::cast(reference->blockTableRecord().openObject(OdDb::kForRead)))
        if (block->isFromExternalReference() && !QFileInfo::exists(block->pathName().toQString()))
          m_pendingRegeneration = true;
}

void kvnAnimationTrack::completeReading(OdDbDatabase* db)
{
  // Gives a record of versions 104 to 109 the reference it lacks, hidden and with the transform
  // that was read.
  if (!m_pendingReference.isNull() && db)
  {
    kvnDbTempBlockReferencePtr reference = kvnDbTempBlockReference::createObject();
    reference->setDatabaseDefaults(db);
    reference->setBlockTableRecord(m_pendingReference);
    reference->setVisibility(OdDb::kInvisible, true);
    reference->setBlockTransform(m_blockTransform);
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    m_blockReferenceId = space->appendOdDbEntity(reference);
  }
  // Both pending marks are cleared even without a database, so a second call does nothing.
  m_pendingReference = OdDbObjectId();
  if (m_pendingRegeneration)
    regenerateBlock(OdDbDatabasePtr(db), true);
  m_pendingRegeneration = false;
}
