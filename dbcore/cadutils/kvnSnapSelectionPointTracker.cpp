/*
 * Gathers the object-snap points under the cursor and lets the user pick one of them in a dialog.
 * On a cursor move setValue prepares the pick box and starts a selection in the view; the view
 * reports hits to the Selector, which appends the snap points inside the box to candidates.
 * selectSnapPoint then shows that list in the dialog, which reads the tracker's own selector by
 * pointer and writes the choice into the caller's variable. init has to supply a view and a
 * drawing before setValue selects anything.
 */
#include "kvnSnapSelectionPointTracker.h"

#include "GraphTrackerBase.h"
#include "kvnDrawingHelpers.h"
#include "kvnOptionKeys.h"
#include "kvnSnapTexts.h"

#include "IkvnPicking.h"
#include "IkvnViewSystem.h"

#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiGeometry.h"
#include "OdGiWorldDraw.h"
#include "OdGsDevice.h"
#include "OdGsModel.h"
#include "OdGsView.h"
#include "OdPropContext.h"
#include "OdRxClass.h"

#include <QCoreApplication>
#include <QDialogButtonBox>

namespace kvn {
namespace utils {
namespace tracker {

namespace {

const OdString& dialogScope()
{
  static const OdString scope =
    prop::makeDialogIdPrefix(OD_T("kvn::utils::tracker::SnapSelectionPointTracker::Dialog_20220526_0907"));
  return scope;
}

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

// Parallel to kSnapModes: the bit at an index switches on the mode at the same index, so the two
// arrays change together. Bits 1024 and 4096 have no entry, so 2048 gives mode 11 and 8192 mode
// 12.
const OdInt16 kSnapBits[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 2048, 8192};
const int kSnapModes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

const double kBoxTolerance = 1e-10;

// Expects the lower corner in box[0] and the upper one in box[1]; depth is not compared.
bool inBox(const OdGePoint3d& device, const OdGsDCPoint box[2])
{
  return device.x >= box[0].x - kBoxTolerance && device.x <= box[1].x + kBoxTolerance &&
         device.y >= box[0].y - kBoxTolerance && device.y <= box[1].y + kBoxTolerance;
}

void setHighlight(const OdDbObjectId& id, bool on)
{
  if (id.isNull() || id.isErased())
    return;
  OdDbEntityPtr entity = OdDbEntity::cast(id.openObject());
  if (!entity.isNull())
    entity->highlight(on);
}

} // namespace

std::vector<int> snapModesOfOsmode(OdInt16 osmode)
{
  // OSMODE 33 is 1 + 32, the bits at indexes 0 and 5, and gives modes 1 and 6.
  std::vector<int> modes;
  for (size_t i = 0; i < sizeof(kSnapBits) / sizeof(kSnapBits[0]); ++i)
    if (osmode & kSnapBits[i])
      modes.push_back(kSnapModes[i]);
  return modes;
}

// ---- Selector

OdUInt32 SnapSelectionPointTracker::Selector::selected(const OdGiPathNode& pathNode, const OdGiViewport&)
{
  // Every entity in the box offers its snaps: the chooser lists competing ones.
  collectSnapPoints(pathNode.persistentDrawableId(), pathNode.selectionMarker());
  return kContinue;
}

bool SnapSelectionPointTracker::Selector::selected(const OdGiDrawableDesc& drawableDesc)
{
  collectSnapPoints(drawableDesc.persistId, 0);
  return true;
}

bool SnapSelectionPointTracker::Selector::collectSnapPoints(OdDbStub* object, OdGsMarker marker)
{
  if (!object || database.isNull())
    return !candidates.empty();
  // What is no entity (a viewport's own drawable, a transient) offers nothing.
  OdDbEntityPtr entity = OdDbEntity::cast(OdDbObjectId(object).openObject());
  if (entity.isNull())
    return !candidates.empty();
  const OdInt16 osmode = database->appServices() ? database->appServices()->getOSMODE() : OdInt16(0);
  // The cache starts as 0 with no modes, which agrees with what OSMODE 0 yields, so the first call
  // needs no special case.
  if (osmode != cachedOsmode)
  {
    modes = snapModesOfOsmode(osmode);
    cachedOsmode = osmode;
  }
  const OdGeMatrix3d toDevice = view ? view->worldToDeviceMatrix() : worldToDevice;
  // setValue stores the cursor point after its selection has run, so this is the previous move's
  // point; on the first move the pick point stands in.
  const OdGePoint3d& last = lastPoint ? *lastPoint : pickPoint;
  OdGePoint3dArray points;
  for (int mode : modes)
  {
    // One array serves all modes; without clearing it a point of one mode could be listed again
    // under the next.
    points.clear();
    if (entity->getOsnapPoints(OdDb::OsnapMode(mode), marker, pickPoint, last, toDevice, points) != eOk)
      continue;
    // An entity may offer points far from the cursor, such as the end points of a line that
    // crosses the box halfway; they are dropped here.
    for (const OdGePoint3d& q : points)
      if (inBox(toDevice * q, box))
        candidates.push_back({OdDbObjectId(object), mode, q});
  }
  return !candidates.empty();
}

// ---- Dialog

bool SnapSelectionPointTracker::Dialog::getPropertyValues(OdPropContext& root) const
{
  const OdString& scope = dialogScope();
  OdPropContext grid = root.addProperty(prop::makeLowercaseKey(scope, OD_T("kGrid")), OdString(), OD_T("grid"));
  grid.setVisibleName(tr("OSnaps availabe"));
  if (!selector)
    return true;
  OdDbDatabase* pDb = selector->database.get();
  for (int i = 0; i < int(selector->candidates.size()); ++i)
  {
    const SnapCandidate& c = selector->candidates[size_t(i)];
    // The row index is the index into candidates; setPropertyValue relies on that to find the
    // choice again.
    OdPropContext row = grid.addProperty(prop::makeIndexedLowercaseKey(scope, OD_T("kRow"), i), OdString(), OD_T("row"));
    row.setIsCurrent(i == currentRow);
    OdString type;
    if (OdDbObjectPtr object = c.object.openObject())
      type = classNameWithoutPrefix(object->isA()->name());
    row.addProperty(prop::makeIndexedLowercaseKey(scope, OD_T("kRowColumnObjectType"), i), type, OD_T("label"))
      .setVisibleName(tr("Entity type"))
      .setEnabled(false);
    row.addProperty(prop::makeIndexedLowercaseKey(scope, OD_T("kRowColumnOSnapType"), i), osnapModeDisplayName(c.mode),
                    OD_T("label"))
      .setVisibleName(tr("Osnap type"))
      .setEnabled(false);
    row.addProperty(prop::makeIndexedLowercaseKey(scope, OD_T("kRowColumnPoint"), i), snapPointText(c.point, pDb),
                    OD_T("label"))
      .setVisibleName(tr("Point"))
      .setEnabled(false);
  }
  return true;
}

// Accepts only the request to make an existing row current and returns false for the rest,
// changing nothing. The key's name is compared without case because the keys are built in lower
// case.
bool SnapSelectionPointTracker::Dialog::setPropertyValue(const OdString& path, const OdString& value,
                                                        OdPropSource::Action_t&)
{
  const prop::ParsedKey key = prop::parsePropertyKey(dialogScope(), path);
  if (!selector || key.key.iCompare(OD_T("kRow")) != 0 || !key.index || value.iCompare(OD_T("<SetCurrent>")) != 0 ||
      *key.index >= selector->candidates.size())
    return false;
  currentRow = int(*key.index);
  const SnapCandidate& c = selector->candidates[*key.index];
  // Comes before the new highlight, because only one highlighted id is remembered.
  unhighlight();
  if (chosen)
    *chosen = c;
  highlight(c.object);
  if (IkvnViewSystem* views = getViewSystem())
    views->updateViews(selector->database.get());
  return true;
}

// Overwrites the remembered id, so an entity highlighted earlier has to go through unhighlight
// first or nothing would turn it off.
void SnapSelectionPointTracker::Dialog::highlight(const OdDbObjectId& id)
{
  setHighlight(id, true);
  highlighted = id;
}

void SnapSelectionPointTracker::Dialog::unhighlight()
{
  setHighlight(highlighted, false);
  highlighted = OdDbObjectId();
}

// ---- Tracker

SnapSelectionPointTracker::SnapSelectionPointTracker(OdDbDatabase* pDb) : SnapSelectionPointTracker(pDb, nullptr, nullptr)
{
}

SnapSelectionPointTracker::SnapSelectionPointTracker(OdDbDatabase* pDb, const OdGePoint3d& basePoint)
  : SnapSelectionPointTracker(pDb, nullptr, &basePoint)
{
}

// Copies the base point, which need not outlive the call. The far end of the band is the world
// origin until the first setValue.
SnapSelectionPointTracker::SnapSelectionPointTracker(OdDbDatabase* pDb, OdGsView* pView, const OdGePoint3d* basePoint)
  : BasePointTracker(pDb)
{
  init(pDb, pView);
  if (basePoint)
    m_rubberBand.emplace(*basePoint, OdGePoint3d::kOrigin);
}

SnapSelectionPointTracker::~SnapSelectionPointTracker() { m_dialog.unhighlight(); }

void SnapSelectionPointTracker::init(OdDbDatabase* pDb, OdGsView* pView)
{
  m_selector.database = pDb;
  if (!pView)
  {
    IkvnViewSystem* views = getViewSystem();
    IkvnView* view = views && pDb ? views->viewOfDatabase(pDb, 0, 0, false) : nullptr;
    pView = view ? view->graphicsView() : nullptr;
  }
  m_selector.view = pView;
  // Points into this very object: a copied tracker's dialog would go on reading the original's
  // selector.
  m_dialog.selector = &m_selector;
}

int SnapSelectionPointTracker::addDrawables(OdGsView* pView)
{
  if (!m_rubberBand || !pView)
    return 0;
  if (!hasModel() && pView->device())
  {
    makeModel(pView, false);
    if (OdGsModel* pModel = model())
    {
      pModel->setRenderModeOverride(OdGsView::k2DOptimized);
      const OdGiContextForDbDatabase* pContext = dynamic_cast<const OdGiContextForDbDatabase*>(pView->userGiContext());
      OdDbStub* style = find2dWireframeVisualStyle(pContext ? pContext->getDatabase() : nullptr);
      if (style && !OdDbObjectId(style).isErased())
        pModel->setVisualStyle(style);
    }
  }
  pView->add(drawable(), model());
  return 1;
}

void SnapSelectionPointTracker::removeDrawables(OdGsView* pView)
{
  if (m_rubberBand && pView)
    pView->erase(drawable());
}

void SnapSelectionPointTracker::setValue(const OdGePoint3d& point)
{
  // Comes before the view is checked, so the line follows the cursor even when there is no view to
  // select in.
  if (m_rubberBand)
  {
    m_rubberBand->second = point;
    invalidateModel();
  }
  OdGsView* pView = m_selector.view;
  if (!pView || m_selector.database.isNull())
    return;
  m_selector.worldToDevice = pView->worldToDeviceMatrix();
  pickBox(pView, m_selector.database.get(), point, m_selector.box);
  // List and pick point are set before the selection, since the Selector fills the one and reads
  // the other while the view reports hits.
  m_selector.candidates.clear();
  m_selector.pickPoint = point;
  if (IkvnPicking* app = kvnFindService<IkvnPicking>())
    app->selectInView(pView, m_selector.box, 2, &m_selector, OdGsView::kCrossing, {});
  else
    pView->select(m_selector.box, 2, &m_selector, OdGsView::kCrossing);
  m_selector.lastPoint = point;
}

void SnapSelectionPointTracker::selectSnapPoint(SnapCandidate& chosen, QWidget* parent)
{
  m_dialog.currentRow = 0;
  m_dialog.chosen = &chosen;
  if (!m_selector.candidates.empty())
  {
    chosen = m_selector.candidates.front();
    m_dialog.highlight(chosen.object);
  }
  m_dialog.exec(tr("Select OSnap point"), int(QDialogButtonBox::Ok), {}, parent);
  m_dialog.unhighlight();
  // The caller's variable is reachable only while the dialog runs; a later row change must not
  // write to it.
  m_dialog.chosen = nullptr;
}

bool SnapSelectionPointTracker::subWorldDraw(OdGiWorldDraw* pWd) const
{
  if (!m_rubberBand)
    return true;
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const OdUInt32 flags = traits.drawFlags();
  // The bit is raised for this line alone and lowered afterwards only if it was not set on entry.
  if (!(flags & 0x80))
    traits.setDrawFlags(flags | 0x80);
  traits.setSelectionMarker(-1);
  const OdGePoint3d points[2] = {m_rubberBand->first, m_rubberBand->second};
  pWd->geometry().polyline(2, points);
  if (!(flags & 0x80))
    traits.setDrawFlags(flags);
  return true;
}

} // namespace tracker
} // namespace utils
} // namespace kvn
