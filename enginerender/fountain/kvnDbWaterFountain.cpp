/*
 * Stores a fountain's placement and particle values, and turns them into drawing geometry, a filed
 * record and an engine command. Setters and transformations change one shared block of fields,
 * which drawing, filing and the command then read. Reading a record fills a separate block first
 * and takes it over as the last step, so a refused record leaves the fountain's own values alone.
 * The current layout puts the common entity data first, and older layouts are recognised by their
 * leading version word. A terrain update shifts the placement vertically and counts its successes.
 */
#include "kvnDbWaterFountain.h"

#include "IkvnTerrainPoints.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnRenderSessionsSuspended.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGeCircArc3d.h"
#include "OdGeEllipArc3d.h"
#include "OdGePoint2d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <QString>

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbWaterFountain, OdDbEntity, DBOBJECT_CONSTR, 33, 55, 0xBFF, OD_T("kvnDbWaterFountain"),
                       OD_T("kvnDbWaterFountain"))

namespace {

const double kHalfPi = 1.57079632679489661923;

// The jet defaults of the records that end before them (versions 0 and 1).
const double kOldJetPower = 1.0;
const double kOldSpreadStartWidth = 0.25;

QString number(double value) { return QString::number(value, 'g', 6); }

// Index 0 is the lowest byte. The default colour 16768220 is 0xFFDCDC, which gives 220, 220 and
// 255 for red, green and blue.
OdUInt8 byteOf(OdUInt32 color, int index) { return OdUInt8((color >> (8 * index)) & 0xFF); }

} // namespace

kvnDbWaterFountain::kvnDbWaterFountain() = default;
kvnDbWaterFountain::~kvnDbWaterFountain() = default;

// ---- accessors

#define KVN_FOUNTAIN_ACCESS(Type, Get, Set, member)                                                                   \
  Type kvnDbWaterFountain::Get() const                                                                                \
  {                                                                                                                   \
    assertReadEnabled();                                                                                              \
    return member;                                                                                                    \
  }                                                                                                                   \
  void kvnDbWaterFountain::Set(Type value)                                                                            \
  {                                                                                                                   \
    assertWriteEnabled();                                                                                             \
    member = value;                                                                                                   \
  }

// The access assertion stands before the member is touched, so a fountain in the wrong open state
// is neither read nor changed. Values are not clamped here; subWorldDraw limits what it needs for
// itself.
KVN_FOUNTAIN_ACCESS(bool, active, setActive, m_fields.active)
KVN_FOUNTAIN_ACCESS(double, lifetime, setLifetime, m_fields.lifetime)
KVN_FOUNTAIN_ACCESS(double, spawnRate, setSpawnRate, m_fields.spawnRate)
KVN_FOUNTAIN_ACCESS(double, spreadWidth, setSpreadWidth, m_fields.spreadWidth)
KVN_FOUNTAIN_ACCESS(double, spreadStartWidth, setSpreadStartWidth, m_fields.spreadStartWidth)
KVN_FOUNTAIN_ACCESS(double, jetPower, setJetPower, m_fields.jetPower)

#undef KVN_FOUNTAIN_ACCESS

unsigned long kvnDbWaterFountain::waterColor() const
{
  assertReadEnabled();
  return m_fields.waterColor;
}

void kvnDbWaterFountain::setWaterColor(unsigned long color)
{
  assertWriteEnabled();
  // Where unsigned long has 64 bits, the upper half is dropped, which matches the 32 bits that are
  // filed.
  m_fields.waterColor = OdUInt32(color);
}

OdGeMatrix3d kvnDbWaterFountain::transform() const
{
  assertReadEnabled();
  return m_fields.transform;
}

void kvnDbWaterFountain::setTransform(const OdGeMatrix3d& transform)
{
  assertWriteEnabled();
  m_fields.transform = transform;
}

// ---- drawing

bool kvnDbWaterFountain::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  // The footprint takes the entity's own colour. The water colour replaces it further down, so the
  // polygon has to be drawn before that switch.
  traits.setColor(colorIndex());
  traits.setTrueColor(entityColor());

  const OdGePoint3d origin = m_fields.transform.getCsOrigin();
  const OdGeVector3d xAxis = m_fields.transform.getCsXAxis();
  const OdGeVector3d yAxis = m_fields.transform.getCsYAxis();
  const OdGeVector3d zAxis = m_fields.transform.getCsZAxis();

  // The values are the engine's, in metres: drawn in the drawing's unit.
  const double u = kvnFieldEntityUnitTransform::getDefaultDistance(database(), 1.0);

  // The footprint: the spread as radius, as it is.
  OdGePoint3dArray footprint;
  OdGeCircArc3d(origin, zAxis, m_fields.spreadWidth * u).getSamplePoints(16, footprint);
  pWd->geometry().polygon(OdInt32(footprint.size()), footprint.asArrayPtr());

  OdCmEntityColor water;
  water.setRGB(byteOf(m_fields.waterColor, 0), byteOf(m_fields.waterColor, 1), byteOf(m_fields.waterColor, 2));
  traits.setTrueColor(water);

  // Each jet rises from the origin to 1.5 c at l / 2 and, for c = 1, lands at l (metres).
  const double c = std::min(1.0, std::max(0.01, m_fields.jetPower * m_fields.lifetime));
  // The limits keep the ellipse radii above zero and the jets at drawable sizes. With the
  // defaults, jet power 1.5 times lifetime 1.0 is cut to c = 1, and a spread of 1.0 gives l = 1.
  const double l = std::min(2.5, std::max(0.01, m_fields.spreadWidth));
  for (const OdGeVector3d& direction : {xAxis, -xAxis, yAxis, -yAxis})
  {
    // The major axis points up and the centre lies half of l out along the direction, so the start
    // angle of -90 degrees falls on the origin and 0 degrees is the top. A smaller c lowers the
    // top and also ends the arc earlier: c = 0.5 stops at 45 degrees, before the water comes down
    // to the ground.
    const OdGeEllipArc3d jet(origin + direction.normal() * (u * l / 2), zAxis, direction, u * 1.5 * c, u * l / 2,
                             -kHalfPi, c * kHalfPi);
    pWd->geometry().ellipArc(jet, nullptr, kOdGiArcSimple);
  }
  return true;
}

OdResult kvnDbWaterFountain::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // Multiplying from the left applies the change in world coordinates after the existing
  // placement. The other order would apply it along the fountain's own, possibly turned and scaled
  // axes.
  m_fields.transform = xform * m_fields.transform;
  return eOk;
}

// ---- filing

void kvnDbWaterFountain::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  assertReadEnabled();
  // The common entity data first: a drawing read where this class is not
  // loaded keeps the fountain whole as a proxy of it.
  OdDbEntity::dwgOutFields(pFiler);
  // The version word comes before the fountain's own items because the reader chooses their layout
  // by it. A changed layout needs a new number here and a matching branch in readOwnFields.
  pFiler->wrInt16(kVersion);
  pFiler->wrBool(m_fields.active);
  pFiler->wrDouble(m_fields.lifetime);
  pFiler->wrDouble(m_fields.spawnRate);
  pFiler->wrDouble(m_fields.spreadWidth);
  pFiler->wrInt32(OdInt32(m_fields.waterColor));
  // The matrix is filed column by column, and readOwnFields runs the same loops. Swapping them on
  // one side would transpose the placement.
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      pFiler->wrDouble(m_fields.transform[row][column]);
  // These two stand last because records before version 2 end without them.
  pFiler->wrDouble(m_fields.jetPower);
  pFiler->wrDouble(m_fields.spreadStartWidth);
}

namespace {

// The version word's refusals: a newer writer's, or one no writer wrote.
OdResult versionRefusal(OdInt16 version, OdInt16 first, OdInt16 last)
{
  // With first and last both 3, a 4 gives eInvalidFileVersion, a 2 gives eInvalidDrawing and a 3
  // passes.
  if (version > last)
    return eInvalidFileVersion;
  return version < first ? eInvalidDrawing : eOk;
}

} // namespace

// Reads in exactly the order dwgOutFields writes. It doesn't check the filer itself, so callers
// must look at filerStatus() before they use the result.
void kvnDbWaterFountain::readOwnFields(OdDbDwgFiler* pFiler, OdInt16 version, Fields& read)
{
  read.active = pFiler->rdBool();
  read.lifetime = pFiler->rdDouble();
  read.spawnRate = pFiler->rdDouble();
  read.spreadWidth = pFiler->rdDouble();
  read.waterColor = OdUInt32(pFiler->rdInt32());
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      read.transform[row][column] = pFiler->rdDouble();
  if (version >= 2)
  {
    read.jetPower = pFiler->rdDouble();
    read.spreadStartWidth = pFiler->rdDouble();
  }
  else
  {
    // Old records get 1.0 and 0.25, not the 1.5 and 0.5 that a new fountain starts with.
    read.jetPower = kOldJetPower;
    read.spreadStartWidth = kOldSpreadStartWidth;
  }
}

OdResult kvnDbWaterFountain::dwgInFields(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  // Records of versions 0 to 2 lead with the fountain's version word and
  // end with the common data; later ones start with the common data, whose
  // first item is never a 16-bit word.
  const OdDbTaggedFiler* tagged = dynamic_cast<const OdDbTaggedFiler*>(pFiler);
  // The old layout can be told apart only on a filer that shows the kind of its next item. With
  // any other filer the record is taken to start with the common data.
  if (tagged && tagged->nextKind() == OdDbTaggedFiler::kInt16)
    return dwgInFieldsOwnFirst(pFiler);

  // The common data as it was, put back when the rest is refused.
  OdSmartPtr<OdDbTaggedFiler> kept = OdDbTaggedFiler::create(OdDb::kCopyFiler, database());
  OdDbEntity::dwgOutFields(kept);
  const auto putBack = [&]() {
    // Writing left the filer at its end, so it must go back to the start before the saved data can
    // be read.
    kept->rewind();
    OdDbEntity::dwgInFields(kept);
  };
  Fields read;
  try
  {
    OdResult res = OdDbEntity::dwgInFields(pFiler);
    const OdInt16 version = res == eOk ? pFiler->rdInt16() : OdInt16(0);
    // The version is judged only when the filer reports that the word was really read.
    if (res == eOk && pFiler->filerStatus() == eOk)
      res = versionRefusal(version, kFirstEntityFirstVersion, kVersion);
    if (res == eOk)
    {
      readOwnFields(pFiler, version, read);
      res = pFiler->filerStatus();
    }
    if (res != eOk)
    {
      // The base class has already overwritten the common data at this point, so it is restored
      // before the error is returned. m_fields needs no repair because the new values went into a
      // local block.
      putBack();
      return res;
    }
  }
  catch (...)
  {
    putBack();
    throw;
  }
  m_fields = read;
  return eOk;
}

OdResult kvnDbWaterFountain::dwgInFieldsOwnFirst(OdDbDwgFiler* pFiler)
{
  const OdInt16 version = pFiler->rdInt16();
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  // A newer writer's word, or one no writer of this layout wrote.
  if (version > kVersion)
    return eInvalidFileVersion;
  // Accepts 0 to 2. A 3 is refused here, since records of that version begin with the common data,
  // not with this word.
  if (version < 0 || version >= kFirstEntityFirstVersion)
    return eInvalidDrawing;

  // Everything is read before anything is taken over.
  Fields read;
  // A record that ends right after its version word leaves the Fields defaults in place, including
  // jet power 1.5, because readOwnFields is not called.
  if (pFiler->bytesLeft() != 0)
  {
    readOwnFields(pFiler, version, read);
    if (pFiler->filerStatus() != eOk)
      return pFiler->filerStatus();
    // Records of the first writers end here: the common data keeps its defaults.
    if (pFiler->bytesLeft() != 0)
    {
      const OdResult res = OdDbEntity::dwgInFields(pFiler);
      if (res != eOk)
        return res;
    }
  }
  m_fields = read;
  return eOk;
}

// ---- the engine asset

QString kvnDbWaterFountain::getCommand() const
{
  assertReadEnabled();
  const auto part = [this](int index) { return number(byteOf(m_fields.waterColor, index) / 255.0); };
  // The nine values go in with one call, so inserted text is not searched for markers again. A
  // default fountain gives "SetFountainParams False (R=0.862745,G=0.862745,B=1,A=5.0) 1 7500 1 0.5
  // 1.5".
  return QStringLiteral("SetFountainParams %1 (R=%2,G=%3,B=%4,A=5.0) %5 %6 %7 %8 %9")
    .arg(m_fields.active ? QStringLiteral("True") : QStringLiteral("False"), part(0), part(1), part(2), number(m_fields.lifetime),
         number(m_fields.spawnRate), number(m_fields.spreadWidth), number(m_fields.spreadStartWidth), number(m_fields.jetPower));
}

QString kvnDbWaterFountain::getAssetPath() const { return QStringLiteral("ConfigurableWaterFountain"); }

OdGeMatrix3d kvnDbWaterFountain::getAssetTransform() const
{
  assertReadEnabled();
  // Transforming a vector ignores the translation, and normalising removes the scale, so the step
  // back is one unit for a fountain of any size. With X axis (0, 2, 0) and origin (3, 4, 5), the
  // asset stands at (3, 3, 5).
  const OdGeVector3d d = (m_fields.transform * OdGeVector3d::kXAxis).normal();
  return OdGeMatrix3d::translation(-d) * m_fields.transform;
}

// ---- the terrain

OdUInt32 kvnDbWaterFountain::buildVersion() const { return m_buildVersion; }

void kvnDbWaterFountain::updateElevation()
{
  assertWriteEnabled();
  IkvnTerrainPoints* app = kvnFindService<IkvnTerrainPoints>();
  OdDbDatabase* pDb = database();
  if (!app || !pDb)
    return;
  // Created after the early returns, so sessions are not suspended when there is nothing to ask.
  // It stays alive until the function ends and covers both the lookup and the change.
  kvnRenderSessionsSuspended resting;
  const OdGePoint3d origin = m_fields.transform.getCsOrigin();
  double z = 0.0;
  if (app->terrainElevationAt(pDb, OdGePoint2d(origin.x, origin.y), z))
  {
    // Shifts by the height difference alone: from z = 5 to a terrain height of 12 the move is 7,
    // with x, y, rotation and scale kept. When no height is found, neither placement nor counter
    // changes.
    m_fields.transform = OdGeMatrix3d::translation(OdGeVector3d(0, 0, z - origin.z)) * m_fields.transform;
    ++m_buildVersion;
  }
}
