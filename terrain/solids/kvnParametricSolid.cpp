/*
 * Keeps a solid as a row of numbers plus a placement, and turns them into meshes that are drawn,
 * picked and filed from a cache. A build checks the numbers, has the derived class shape them in
 * the solid's own frame, meshes the result and moves it by the placement. Filing writes numbers,
 * placement, meshes, material slots, units and IFC texts in a fixed order, and the readers branch
 * on the version word to follow it. A read works against a snapshot, so a bad record leaves the
 * solid's own state as it was. Transforms either move the cached meshes or, when lengths change,
 * ask for a rebuild by command.
 */
#include "kvnParametricSolid.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnSiteBuildHold.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "kvnCloneIntoOtherDrawing.h"
#include "kvnDbBorder.h"
#include "kvnBorderReactorPause.h"
#include "kvnDbVersion.h"
#include "kvnLogElapsed.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnTerrainPages.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <Precision.hxx>
#include <Standard_Failure.hxx>

#include <QElapsedTimer>
#include <QObject>

#include <cmath>
#include <functional>

namespace {

// Without a console the text is dropped, so a build or a read can report from a session that has
// none.
void printConsoleLine(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
}

// Resumes what a build suspended, on every way out of it.
class BuildBracket
{
public:
  BuildBracket(OdDbDatabase* pDb, const wchar_t* caller, bool& guard) : m_guard(guard), m_pause(pDb, OdString(caller)) {}
  // The body runs before the members are destroyed, so the guard is already down when m_pause
  // goes. An unforced Build set off by that resumption is therefore not turned away by the guard.
  ~BuildBracket() { m_guard = false; }

private:
  // Refers to the solid's own m_buildGuard, so the bracket must not outlive the solid.
  bool& m_guard;
  kvnSiteBuildPause m_pause;
};

} // namespace

kvnSolidIfcData::kvnSolidIfcData(const OdString& name, const OdString& objectType, const OdString& tag)
  : name(name), description(kvnSiteNotAvailableText()), objectType(objectType), tag(tag)
{
}

double kvnSolidLinearDeflection(OdDbDatabase* pDb, double metres)
{
  return kvnFieldEntityUnitTransform::getDefaultDistance(pDb, metres);
}

template <class TBase>
kvnParametricSolid<TBase>::kvnParametricSolid(const Traits& traits, const kvnSolidIfcData& ifc,
                                              const std::vector<kvnSolidParameter>& table)
  : m_traits(traits), m_table(&table), m_pIfcData(std::make_shared<kvnSolidIfcData>(ifc))
{
  m_pIfcData->guid = OdDAI::CompressedGUID::generate();
  // One value per table row, in table order. The loops over the table index m_params without a
  // check of their own, so the two sizes must stay equal.
  for (const kvnSolidParameter& p : table)
    m_params.push_back(p.initial);
}

template <class TBase>
std::vector<double> kvnParametricSolid<TBase>::parameterValues() const
{
  this->assertReadEnabled();
  return m_params;
}

// Brings the stored numbers into the range of their rows. For a limited count with minimum 3 and
// maximum 64, 7.9 becomes 7, 100 becomes 64 and NaN becomes 3. A count row has to set its maximum,
// because the default of 0 would lower every positive count to 0.
template <class TBase>
void kvnParametricSolid<TBase>::applyLimits()
{
  const std::vector<kvnSolidParameter>& t = table();
  for (size_t i = 0; i < t.size(); ++i)
  {
    double& v = m_params[i];
    // Also a value that is no number.
    if (t[i].limited && !(v >= t[i].minimum))
      v = t[i].minimum;
    if (t[i].kind == kvnSolidParameter::Count)
    {
      if (v > t[i].maximum)
        v = t[i].maximum;
      // Rounding down comes after the limits, so a count's minimum should be a whole number: a
      // minimum of 2.5 would end as 2.
      v = std::floor(v);
    }
  }
}

// Values are matched by position. A shorter vector changes only the leading numbers and surplus
// values are ignored, but the limits are applied to the whole row. With build false the numbers
// change and the cached meshes stay as they are.
template <class TBase>
void kvnParametricSolid<TBase>::setParameterValues(const std::vector<double>& values, bool build)
{
  this->assertWriteEnabled();
  for (size_t i = 0; i < m_params.size() && i < values.size(); ++i)
    m_params[i] = values[i];
  applyLimits();
  if (build)
  {
    // Set before the call because Build can return early while builds are held, and would then
    // leave the flag untouched.
    m_built = true;
    Build(true);
  }
}

// Decides whether the modeller is asked at all. Lengths must exceed Precision::Confusion(), which
// is 1e-7, so a length of 1e-8 or 0 fails; counts and angles only have to be finite, so an angle
// of 0 passes.
template <class TBase>
bool kvnParametricSolid<TBase>::sized() const
{
  const std::vector<kvnSolidParameter>& t = table();
  for (size_t i = 0; i < t.size(); ++i)
  {
    const double v = m_params[i];
    if (!std::isfinite(v) || (t[i].kind == kvnSolidParameter::Length && v <= Precision::Confusion()))
      return false;
  }
  return true;
}

template <class TBase>
QString kvnParametricSolid<TBase>::nameInMessages() const
{
  const OdDbObjectId id = this->objectId();
  const QString name = QString::fromLatin1(traits().name);
  return id.isNull() ? name : QStringLiteral("%1 %2").arg(name, id.getHandle().ascii().toQString());
}

// Gives the numbers for a console message, such as "radius 2.5, height 4" for rows displayed as
// Radius and Height.
template <class TBase>
QString kvnParametricSolid<TBase>::describeNumbers() const
{
  QStringList parts;
  const std::vector<kvnSolidParameter>& t = table();
  for (size_t i = 0; i < t.size(); ++i)
    parts << QStringLiteral("%1 %2").arg(QObject::tr(t[i].display).toLower()).arg(m_params[i]);
  return parts.join(QStringLiteral(", "));
}

// Works directly on m_meshManager and clears it first, so a false return can leave it empty or
// half filled. Build holds copies of the meshes and the texture manager and puts them back in that
// case; another caller would have to do the same.
template <class TBase>
bool kvnParametricSolid<TBase>::buildGeometry()
{
  try
  {
    if (!this->isWriteEnabled())
      this->upgradeOpen();
    m_meshManager.SetDataBase(this->database());
    m_meshManager.clear();
    // Each build starts with a new texture manager, so no faces of the previous shape reach the
    // mesher. The material manager is passed in from the collector and outlives the build, which
    // is how slot assignments carry over.
    m_pTextureManager = std::make_shared<kvnOCTextureManager>();
    m_pTextureManager->Init(m_pMaterialCollector->materialManager());
    // The shape hook gets a copy because it may move the origin. m_placement takes the copy only
    // once there are meshes, so a refused shape leaves the old placement matching the old meshes.
    OdGeMatrix3d placement = m_placement;
    if (!buildPlacedShape(*m_pTextureManager, placement))
      return false;
    const kvnSolidMeshSettings mesh = meshSettings();
    m_meshManager.addTextureManager(m_pTextureManager, kvnSolidLinearDeflection(this->database(), mesh.linearMetres),
                                    mesh.angular, true, mesh.twoSided, false, 0.0, 0.0, 0, mesh.creaseAngle);
    // A shape that was accepted but yielded no mesh counts as a failure too, so the caller falls
    // back to the last meshes.
    if (m_meshManager.getMeshCount() == 0)
      return false;
    m_placement = placement;
    // The mesher worked in the solid's own frame. This moves its result into the drawing, and has
    // to use the placement as the shape hook left it.
    TransformAll(m_placement);
    return true;
  }
  catch (const Standard_Failure&)
  {
  }
  catch (const OdError&)
  {
  }
  catch (const std::exception&)
  {
  }
  // Reached only through the handlers above: a modeller, database or standard exception becomes an
  // ordinary refusal for Build to report.
  return false;
}

// Runs a build between the guard, the pause and the console messages. Force lowers only the guard;
// kvnSiteBuildHold can still refuse, and then neither the meshes nor m_built change.
template <class TBase>
void kvnParametricSolid<TBase>::Build(bool force)
{
  this->assertWriteEnabled();
  if (force)
    m_buildGuard = false;
  if (m_buildGuard || !kvnSiteBuildHold::mayBuild(this))
    return;
  // Raised before any work, so an unforced Build that comes back to this solid meanwhile returns
  // at once. The bracket lowers it again.
  m_buildGuard = true;
  QElapsedTimer timer;
  timer.start();
  const QString name = QString::fromLatin1(traits().name);
  if (!m_pMaterialCollector)
    m_pMaterialCollector = std::make_shared<kvnMaterialUICollector>();
  // The material manager is made at the first build that finds none. Later builds and filed slots
  // find one in place and keep it.
  if (!m_pMaterialCollector->materialManager())
  {
    m_pMaterialCollector->setMaterialManager(newMaterialManager(this->database()), this->objectId());
    logElapsed(name + QStringLiteral(" Material"), int(timer.elapsed()));
  }
  {
    BuildBracket bracket(this->database(), traits().buildCaller, m_buildGuard);
    if (!sized())
    {
      // Here the old meshes are given up on purpose: numbers without a solid must not go on
      // showing the earlier shape.
      m_meshManager.clear();
      printConsoleLine(QObject::tr("%1: %2 give no solid; the %3 has no meshes.")
                         .arg(nameInMessages(), describeNumbers(), name.toLower()));
    }
    else
    {
      // The meshes of the last build stay when the modeller refuses the shape.
      const CEntityMeshManager previous = m_meshManager;
      // The texture manager is kept along with the meshes, so that after a refusal both come from
      // the same build.
      const std::shared_ptr<kvnOCTextureManager> previousTextures = m_pTextureManager;
      if (!buildGeometry())
      {
        m_meshManager = previous;
        m_pTextureManager = previousTextures;
        printConsoleLine(m_meshManager.getMeshCount() == 0
                           ? QObject::tr("%1: the modeller makes no solid of %2; the %3 has no meshes.")
                               .arg(nameInMessages(), describeNumbers(), name.toLower())
                           : QObject::tr("%1: the modeller makes no solid of %2; the %3 keeps its last meshes.")
                               .arg(nameInMessages(), describeNumbers(), name.toLower()));
      }
    }
    // Freshly built meshes don't yet carry the entity's display properties. This runs on all three
    // outcomes, restored meshes included.
    m_meshManager.setOdCadProperty(this);
    logElapsed(name, int(timer.elapsed()));
  }
  // Means that a build was carried out, not that it gave meshes; it is also set after unusable
  // numbers or a refused shape.
  m_built = true;
}

template <class TBase>
void kvnParametricSolid<TBase>::updateModifiedEntity()
{
  this->assertWriteEnabled();
  m_meshManager.setOdCadProperty(this);
}

template <class TBase>
void kvnParametricSolid<TBase>::solidGraphicsModified()
{
  this->assertWriteEnabled();
  if (IkvnConsole* console = getConsole())
    console->refreshDisplay(console->currentDatabase());
}

// Goes through the entity's transformBy and so reaches subTransformBy, which updates numbers and
// placement. TransformAll moves the cached meshes alone.
template <class TBase>
void kvnParametricSolid<TBase>::solidTransformBy(const OdGeMatrix3d& xform)
{
  this->transformBy(xform);
}

template <class TBase>
void kvnParametricSolid<TBase>::TransformAll(const OdGeMatrix3d& xform)
{
  this->assertWriteEnabled();
  m_meshManager.subTransformBy(xform);
}

template <class TBase>
OdDbDatabase* kvnParametricSolid<TBase>::getDatabase() const
{
  return this->database();
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index,
                                                 OdGePoint3d& point, OdGeVector3d* normal) const
{
  return m_meshManager.rayIntersect(line, matrix, index, point, normal);
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& matrix1,
                                                const OdGeMatrix3d& matrix2, const OdGeLinearEnt3d& line,
                                                QMap<qint64, OdGePoint3d>& hits) const
{
  return m_meshManager.dcIntersect(rect, matrix1, matrix2, line, hits);
}

template <class TBase>
bool kvnParametricSolid<TBase>::subWorldDraw(OdGiWorldDraw* pWd) const
{
  this->assertReadEnabled();
  m_meshManager.subDraw(pWd, false);
  // True tells the graphics system that the entity is complete and needs no drawing per viewport.
  return true;
}

// The order of these writes is the file format, and dwgInFields has to match it step by step. The
// current version is written whatever version was read, so an old record loses its padding and
// gains the unit and IFC blocks when it is saved.
template <class TBase>
void kvnParametricSolid<TBase>::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  this->assertReadEnabled();
  TBase::dwgOutFields(pFiler);
  pFiler->wrInt32(kCurrentVersion);
  const std::vector<kvnSolidParameter>& t = table();
  for (size_t i = 0; i < t.size(); ++i)
  {
    // A count must fit 16 bits, so its table maximum may not exceed 32767.
    if (t[i].kind == kvnSolidParameter::Count)
      pFiler->wrInt16(OdInt16(m_params[i]));
    else
      pFiler->wrDouble(m_params[i]);
  }
  writePlacement(pFiler);
  const std::shared_ptr<kvnOCMaterialManager> manager =
    m_pMaterialCollector ? m_pMaterialCollector->materialManager() : std::shared_ptr<kvnOCMaterialManager>();
  // Shared by the two possible positions of the slots. The reader asks the same hook, so a solid
  // that changes its answer to slotsBeforeMeshes can no longer read its filed records.
  const auto writeSlots = [&]() {
    pFiler->wrBool(bool(manager));
    if (manager)
      manager->dwgOutFields(pFiler);
  };
  if (slotsBeforeMeshes())
    writeSlots();
  m_meshManager.dwgOutFields(pFiler);
  if (!slotsBeforeMeshes())
    writeSlots();
  writeAfterMeshes(pFiler);
  m_units.dwgOutFields(pFiler);
  pFiler->wrInt32(kIfcBlockVersion);
  pFiler->wrString(OdString(m_pIfcData->guid.c_str()));
  pFiler->wrString(m_pIfcData->name);
  pFiler->wrString(m_pIfcData->description);
  pFiler->wrString(m_pIfcData->objectType);
  pFiler->wrString(m_pIfcData->tag);
}

// Copies the IFC data itself, not the shared pointer, so later changes through m_pIfcData don't
// reach the snapshot. Material slots are left out because readOwnFields takes them only after the
// record has been read in full.
template <class TBase>
typename kvnParametricSolid<TBase>::Snapshot kvnParametricSolid<TBase>::snapshot() const
{
  return Snapshot{m_params, m_placement, m_followTerrain, m_elevation, m_meshManager, m_units, *m_pIfcData};
}

template <class TBase>
void kvnParametricSolid<TBase>::restore(const Snapshot& before)
{
  m_params = before.params;
  m_placement = before.placement;
  m_followTerrain = before.followTerrain;
  m_elevation = before.elevation;
  m_meshManager = before.meshes;
  m_units = before.units;
  *m_pIfcData = before.ifc;
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::refuseVersion(OdDbDwgFiler* pFiler, OdInt32 version) const
{
  pFiler->setError(eInvalidFileVersion, OdString::fromQString(QStringLiteral("%1 record version %2 is newer than this program reads (%3)")
                                                                .arg(QString::fromLatin1(traits().name).toLower())
                                                                .arg(version)
                                                                .arg(kCurrentVersion)));
  return eInvalidFileVersion;
}

// Only makes the exception; the caller throws it. readOwnFields restores the solid on its way out.
template <class TBase>
OdError kvnParametricSolid<TBase>::damaged(const QString& what) const
{
  return OdError(eInvalidDrawing, OdString::fromQString(QStringLiteral("the %1's %2")
                                                          .arg(QString::fromLatin1(traits().name).toLower(), what)));
}

// Reads the whole row before checking it, and stores it only when each value passes. A padded
// record with two lengths takes 1 + 2 + 3 = 6 Doubles, and the four padding values are discarded.
// A length of 0 is accepted here, since sized() judges it only at a build.
template <class TBase>
void kvnParametricSolid<TBase>::readParameters(OdDbDwgFiler* pFiler, OdInt32 version)
{
  const bool padded = paddedParameters(version);
  if (padded)
    pFiler->rdDouble();
  const std::vector<kvnSolidParameter>& t = table();
  std::vector<double> read(t.size());
  for (size_t i = 0; i < t.size(); ++i)
    read[i] = t[i].kind == kvnSolidParameter::Count ? double(pFiler->rdInt16()) : pFiler->rdDouble();
  if (padded)
    for (int i = 0; i < 3; ++i)
      pFiler->rdDouble();
  for (size_t i = 0; i < t.size(); ++i)
  {
    const double v = read[i];
    if (t[i].kind == kvnSolidParameter::Count)
    {
      // Out-of-range counts are refused, not limited as in applyLimits. Narrowing a table's range
      // therefore makes older drawings with counts outside it unreadable.
      if (v < t[i].minimum || v > t[i].maximum)
        throw damaged(QStringLiteral("count %1 is out of range").arg(v));
    }
    else if (!std::isfinite(v) || std::fabs(v) > kOdDbMaxCoordinate)
      throw damaged(QStringLiteral("size is no number"));
  }
  m_params = read;
}

template <class TBase>
void kvnParametricSolid<TBase>::readCommonTail(OdDbDwgFiler* pFiler, OdInt32 version,
                                               std::shared_ptr<kvnOCMaterialManager>& filedSlots)
{
  if (slotsBeforeMeshes())
    readSlots(pFiler, filedSlots);
  // The meshes are read into a local manager and assigned after the later reads succeed. A solid
  // still being read may have no database yet, so the filer's stands in.
  CEntityMeshManager meshes(this->database() ? this->database() : pFiler->database());
  if (!meshes.dwgInFields(pFiler))
    throw damaged(QStringLiteral("meshes are damaged"));
  if (!slotsBeforeMeshes())
    readSlots(pFiler, filedSlots);
  readAfterMeshes(pFiler);
  m_meshManager = meshes;
  // Records up to version 2 hold no unit transform, so it is reset for the drawing and nothing is
  // read from the filer.
  if (version > 2)
  {
    if (!m_units.dwgInFields(pFiler))
      throw damaged(QStringLiteral("unit record is damaged"));
  }
  else
    m_units.Reset(this->database() ? this->database() : pFiler->database());
}

template <class TBase>
void kvnParametricSolid<TBase>::readSlots(OdDbDwgFiler* pFiler, std::shared_ptr<kvnOCMaterialManager>& filedSlots) const
{
  // Without slots filedSlots stays null, which takeSlots understands as a record that has none.
  if (!pFiler->rdBool())
    return;
  filedSlots = std::make_shared<kvnOCMaterialManager>();
  if (!filedSlots->dwgInFields(pFiler))
    throw damaged(QStringLiteral("material slots are damaged"));
}

// Strings come in the order dwgOutFields wrote them, GUID first. They are gathered in a copy that
// replaces the solid's data at the end.
template <class TBase>
void kvnParametricSolid<TBase>::readIfcBlock(OdDbDwgFiler* pFiler)
{
  // Read to step past the block's leading word; its value isn't used.
  pFiler->rdInt32();
  const OdString guid = pFiler->rdString();
  kvnSolidIfcData ifc = *m_pIfcData;
  ifc.name = pFiler->rdString();
  ifc.description = pFiler->rdString();
  ifc.objectType = pFiler->rdString();
  ifc.tag = pFiler->rdString();
  ifc.guid = guid.toUtf8().c_str();
  if (!ifc.guid.isValid())
  {
    ifc.guid = OdDAI::CompressedGUID::generate();
    // All three texts go into a single arg call, so a "%3" inside the filed text is not taken for
    // a placeholder.
    printConsoleLine(QObject::tr("%1: the filed IFC identity \"%2\" is no IFC GUID; it gets %3.")
                       .arg(nameInMessages(), guid.toQString(), QString::fromLatin1(ifc.guid.c_str())));
  }
  *m_pIfcData = ifc;
}

// Brings the solid's slots in line with the record. With managers on both sides the existing one
// is refilled, so holders of its pointer see the new slots; a filed one alone is adopted; an own
// one alone is dropped, and the next build makes another. With neither, nothing changes.
template <class TBase>
void kvnParametricSolid<TBase>::takeSlots(const std::shared_ptr<kvnOCMaterialManager>& filedSlots)
{
  if (!m_pMaterialCollector)
    m_pMaterialCollector = std::make_shared<kvnMaterialUICollector>();
  const std::shared_ptr<kvnOCMaterialManager> own = m_pMaterialCollector->materialManager();
  if (filedSlots && own)
  {
    own->Clear();
    own->Assign(filedSlots.get());
    m_pMaterialCollector->setMaterialManager(own, this->objectId());
  }
  else if (filedSlots)
    m_pMaterialCollector->setMaterialManager(filedSlots, this->objectId());
  else if (own)
    m_pMaterialCollector->setMaterialManager(nullptr, m_pMaterialCollector->ownerId());
}

// Failure leaves in two ways, both after a restore: an exception from the reader is passed on, and
// a filer in error gives its status as the result.
template <class TBase>
OdResult kvnParametricSolid<TBase>::readOwnFields(
  OdDbDwgFiler* pFiler, const std::function<void(std::shared_ptr<kvnOCMaterialManager>&)>& read)
{
  const Snapshot before = snapshot();
  std::shared_ptr<kvnOCMaterialManager> filedSlots;
  try
  {
    read(filedSlots);
  }
  catch (...)
  {
    restore(before);
    throw;
  }
  // A record that ran out or went wrong on the way is kept from no field.
  if (pFiler->filerStatus() != eOk)
  {
    restore(before);
    return pFiler->filerStatus();
  }
  takeSlots(filedSlots);
  // The meshes came with the record, so the solid counts as built without running the modeller.
  m_built = true;
  return eOk;
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::dwgInFields(OdDbDwgFiler* pFiler)
{
  this->assertWriteEnabled();
  if (kvnUseFrozenReader(pFiler))
    return readLegacyFields(pFiler);
  OdResult res = TBase::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // The base has already read its fields here, so a refused version leaves the base's part changed
  // and the solid's own part untouched.
  const OdInt32 version = pFiler->rdInt32();
  if (version < 0 || version > kCurrentVersion)
    return refuseVersion(pFiler, version);
  // The version picks the blocks. A version 3 record has no padding by default, the legacy
  // placement, a unit transform and no IFC block; version 4 has the current placement block, and
  // version 5 adds the IFC block.
  res = readOwnFields(pFiler, [&](std::shared_ptr<kvnOCMaterialManager>& filedSlots) {
    readParameters(pFiler, version);
    if (!placementFiled(version))
      m_placement = OdGeMatrix3d::kIdentity;
    else if (version > 3)
      readPlacement(pFiler);
    else
      readPlacementLegacy(pFiler);
    readCommonTail(pFiler, version, filedSlots);
    if (version > 4)
      readIfcBlock(pFiler);
  });
  if (res != eOk)
    return res;
  // A copy inside a drawing is another object of the IFC model.
  if (pFiler->filerType() == OdDb::kDeepCloneFiler)
    m_pIfcData->guid = OdDAI::CompressedGUID::generate();
  return pFiler->filerStatus();
}

// Drawings without the format stamp: the version before the base's fields,
// the placement always without its block, no IFC block.
template <class TBase>
OdResult kvnParametricSolid<TBase>::readLegacyFields(OdDbDwgFiler* pFiler)
{
  // Taken before the base's fields, so a version refused here changes nothing in the base either.
  const OdInt32 version = pFiler->rdInt32();
  if (version < 0 || version > kCurrentVersion)
    return refuseVersion(pFiler, version);
  OdResult res = TBase::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  return readOwnFields(pFiler, [&](std::shared_ptr<kvnOCMaterialManager>& filedSlots) {
    readParameters(pFiler, version);
    if (placementFiled(version))
      readPlacementLegacy(pFiler);
    else
      m_placement = OdGeMatrix3d::kIdentity;
    // The version still decides about the unit transform here, as it does for stamped drawings.
    readCommonTail(pFiler, version, filedSlots);
  });
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::setMaterial(OdDbObjectId materialId, bool doSubents)
{
  assertMaterialAccess();
  return TBase::setMaterial(materialId, doSubents);
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::setMaterial(const OdString& materialName, bool doSubents)
{
  assertMaterialAccess();
  return TBase::setMaterial(materialName, doSubents);
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::subClose()
{
  const OdResult res = TBase::subClose();
  if (this->database() && !this->database()->isDatabaseLoading())
    ifcClosed(reappendsOnUndo() && this->isUndoing());
  // Display properties are passed to the meshes only after a real edit. During an undo, while
  // object ids are in flux or without a database, the cache is left alone.
  if (this->isModified() && this->isWriteEnabled() && !this->isUndoing() && !this->isOdDbObjectIdsInFlux() &&
      this->database())
    updateModifiedEntity();
  return res;
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::subErase(bool erasing)
{
  this->assertWriteEnabled();
  // Erased in every drawing, with or without an IFC project. An unerase goes
  // back into the project here, or when the solid closes after an undo.
  const OdResult res = TBase::subErase(erasing);
  // An erase is reported to the IFC side in either case. An unerase is reported here only when
  // reappendsOnUndo is false; otherwise subClose handles it through ifcClosed, so it isn't entered
  // twice.
  if (res == eOk && (erasing || !reappendsOnUndo()))
    ifcErased(erasing);
  return res;
}

template <class TBase>
void kvnParametricSolid<TBase>::setOwnerId(OdDbObjectId ownerId)
{
  // When the IFC side declines the owner, the base is not called and the present owner stays.
  if (!ifcTakeOwner(ownerId))
    return;
  TBase::setOwnerId(ownerId);
  ifcOwnerChanged(ownerId);
}

template <class TBase>
kvnSiteEntityIfcMembers::Texts kvnParametricSolid<TBase>::ifcTexts() const
{
  const kvnSolidIfcData& d = *m_pIfcData;
  // Filled by position, so the order has to follow the members of Texts.
  return Texts{d.guid.text(), d.name, d.description, d.objectType, d.tag};
}

template <class TBase>
OdDbObjectPtr kvnParametricSolid<TBase>::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  OdDbObjectPtr copy;
  // The callback adjusts the copy: its meshes get the copy's database, and its slots get material
  // ids mapped to the target drawing. A false result means the helper did not handle this clone,
  // and the base's cloning takes over.
  if (!kvnCloneIntoOtherDrawing(this, idMap, owner, primary, copy, [&](kvnParametricSolid<TBase>& c) {
        c.m_meshManager.SetDataBase(c.database());
        if (c.m_pMaterialCollector && c.m_pMaterialCollector->materialManager())
          c.m_pMaterialCollector->materialManager()->remapMaterialIds(idMap, primary);
      }))
    return TBase::subWblockClone(idMap, owner, primary);
  return copy;
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::subTransformBy(const OdGeMatrix3d& xform)
{
  this->assertWriteEnabled();
  bool converted = false;
  const double scale = xform.scale();
  const std::vector<kvnSolidParameter>& t = table();
  // Asked once before the loop, so that all lengths of one transform are treated alike.
  const bool unitChanged = m_units.ODAUnitChanged(this->database());
  for (size_t i = 0; i < t.size(); ++i)
  {
    if (t[i].kind != kvnSolidParameter::Length)
      continue;
    // A length is either converted or scaled, not both. With the unit unchanged and a scale of 2,
    // a length of 3 becomes 6, while counts and angles keep their values.
    if (unitChanged)
      m_params[i] = m_units.convertDistance(m_params[i]);
    else if (scalesParameters())
      m_params[i] *= scale;
  }
  converted = unitChanged;
  // The transform is given in drawing coordinates, so it goes on the left: a solid placed at x = 1
  // and moved by 2 ends at x = 3.
  m_placement = xform * m_placement;
  normalizePlacement();
  // The tolerance absorbs rounding in a plain move or turn; a scale of 1 + 1e-12 still only moves
  // the meshes and costs no rebuild.
  const bool unscaled = std::fabs(scale - 1.0) <= 1e-10;
  if (unscaled)
    TransformAll(xform);
  // Scaled or converted numbers: the meshes are built again from them.
  // (A drawing whose builds are held or run their one pass rebuilds it there.)
  if ((!unscaled || converted) && this->objectId().isValid() &&
      kvnSiteBuildHold::stateOf(this->database()) == kvnSiteBuildHold::State::kOpen)
  {
    IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
    if (IkvnConsole* console = getConsole())
      console->executeCommandString(QStringLiteral("InvalidateEntity ") +
                                      (app ? app->objectReference(this->objectId()) : QString()),
                                    false, this->database());
  }
  return eOk;
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                                      const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                                      const OdGeMatrix3d& xWorldToEye,
                                                      OdGePoint3dArray& snapPoints) const
{
  this->assertReadEnabled();
  // Qualified because TBase has a getOsnapPoints too, which the class brings in with a using
  // declaration.
  return kvnIOcSolid::getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye, snapPoints);
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::subGetSubentPathsAtGsMarker(OdDb::SubentType, OdGsMarker gsMark,
                                                                const OdGePoint3d&, const OdGeMatrix3d&,
                                                                OdDbFullSubentPathArray& subentPaths,
                                                                const OdDbObjectIdArray*) const
{
  this->assertReadEnabled();
  // The marker is stored as the subentity index, whatever type was asked for. subSubentPtr relies
  // on this to find the mesh again.
  subentPaths.append(OdDbFullSubentPath(this->objectId(), OdDb::kClassSubentType, gsMark));
  return eOk;
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath&, OdGsMarkerArray&) const
{
  this->assertReadEnabled();
  return eOk;
}

template <class TBase>
OdDbEntityPtr kvnParametricSolid<TBase>::subSubentPtr(const OdDbFullSubentPath& path) const
{
  kvnDbPolyMeshPtr mesh;
  int refId = 0;
  if (!m_meshManager.findMeshByMarker(path.subentId().index(), mesh, refId) || mesh.isNull())
    return OdDbEntityPtr();
  OdDbEntityPtr sub = mesh->subentPtr(path);
  // Only points are handed out as subentities; another kind, or a marker that matches no mesh,
  // gives a null pointer.
  if (sub.isNull() || !sub->isKindOf(OdDbPoint::desc()))
    return OdDbEntityPtr();
  return sub;
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::subTransformSubentPathsBy(const OdDbFullSubentPathArray&, const OdGeMatrix3d&)
{
  if (materialNeedsWrite())
    this->assertWriteEnabled();
  else
    this->assertReadEnabled();
  return eOk;
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::subGetSubentClassId(const OdDbFullSubentPath&, void*) const
{
  this->assertReadEnabled();
  return eOk;
}

template <class TBase>
OdResult kvnParametricSolid<TBase>::subGetSubentPathGeomExtents(const OdDbFullSubentPath&, OdGeExtents3d&) const
{
  this->assertReadEnabled();
  return eOk;
}

// The member bodies are in this source file, so other files link against these two instantiations.
// A solid on another base needs its own line here and the matching extern line in the header.
template class kvnParametricSolid<OdDbEntity>;
template class kvnParametricSolid<kvnDbXSpline>;
