/*
 * Holds the options and input state of one help-line command, moves them to and from the settings,
 * finds the preview linetypes and builds the preview trackers. The constructor fills the picker
 * texts and linetypes but reads no settings; loadSettings does that when called, and the
 * destructor writes them back. One routine serves reading and writing, and the command's option
 * bits decide which keys it touches. createTracker turns a kind and an optional record into a
 * drawable manager, which the tracker then owns and feeds with the points of the running prompt.
 */
#include "kvnHLViewModel.h"

#include "kvnEditOptionsGroup.h"
#include "kvnDraftToolsTexts.h"
#include "kvnHLDrawableManagers.h"

#include "IkvnConsole.h"
#include "IkvnProjectManager.h"

#include "OdDbSymbolTable.h"
#include "OdError.h"
#include "OdGeTol.h"
#include "OdGiDrawable.h"
#include "OdGsView.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"

#include <QObject>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <set>

namespace HL {

ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(kvnHLLinearPointTrackerBase, OdEdPointTracker,
                                    OD_T("kvnHLLinearPointTrackerBase"));

namespace {

// Looks the text up in the QObject translation context; Qt gives the text itself back when it has
// no translation.
OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }
QString q(const char* key) { return QString::fromLatin1(key); }

// The drawings whose linetype failure the command line has told, so that it
// says so once per drawing while the program runs. A drawing leaves the list
// when it goes, so a new one at the same address is told again.
class ToldDrawings : public OdDbDatabaseReactor
{
public:
  bool add(const OdDbDatabase* db)
  {
    // The set lets a drawing through once, so the reactor is attached once too and one removal is
    // enough to detach it.
    if (!m_drawings.insert(db).second)
      return false;
    db->addReactor(this);
    return true;
  }
  void goodbye(const OdDbDatabase* db) override { m_drawings.erase(db); }
  void forgetAll()
  {
    // The set is the only record of which drawings hold this reactor, so they must be detached
    // before it is cleared; otherwise they would go on calling an object that may be gone.
    for (const OdDbDatabase* db : m_drawings)
      db->removeReactor(this);
    m_drawings.clear();
  }

private:
  std::set<const OdDbDatabase*> m_drawings;
};

ToldDrawings& toldDrawings()
{
  // Built on the first call and kept in static storage, so no reference count ever deletes it
  // while drawings point to it.
  static OdStaticRxObject<ToldDrawings> told;
  return told;
}

void tellLinetypeFailure(const OdDbDatabase* db, const OdString& text)
{
  // The first message for a drawing wins and later ones are dropped, whatever their text. The
  // drawing counts as told even when there is no console to print on.
  if (!toldDrawings().add(db))
    return;
  if (IkvnConsole* console = getConsole())
    console->printLine(text, 0);
}

} // namespace

void forgetLinetypeFailures() { toldDrawings().forgetAll(); }

bool AddSegment::start(const OdGePoint3d& point, const OdGeVector3d& direction)
{
  // Checked before a member is touched, so a refused call leaves a running segment as it was. A
  // direction of (2, 0, 0) is off by 1.0 and is refused.
  if (std::fabs(direction.length() - 1.0) >= OdGeContext::gTol.equalPoint())
    return false;
  m_base = point;
  m_direction = direction;
  m_set = true;
  return true;
}

bool AddSegment::add()
{
  // Calling an empty std::function would throw, so a segment without a callback answers false just
  // like one that was not started.
  if (!m_set || !m_callback)
    return false;
  const OdGeVector3d direction = m_direction.normal();
  const bool result = m_callback(m_base, direction, m_length);
  // The base moves on whatever the callback answers. From (0, 0, 0) along X with length 5, the
  // first call gets (0, 0, 0) and the next one (5, 0, 0).
  m_base += direction * m_length;
  return result;
}

kvnHLViewModel::kvnHLViewModel(OdDbDatabasePtr db, OdUInt32 kind, const OdString& commandName)
  : m_db(db), m_kind(kind), m_commandName(commandName)
{
  // The arc picker's texts are fixed, never translated.
  m_arcPicker.name = OD_T("Zid method");
  m_arcPicker.comment = OD_T("Select the arc creation method");
  const char* const arcNames[7] = {"By Points",          "By length from start", "By length from end",
                                   "By length from middle", "By angle from start", "By angle from end",
                                   "By angle from middle"};
  // The index is the place in the list, not the method number: place 1, "By length from start",
  // belongs to method 4, and place 4, "By angle from start", to method 8.
  for (int i = 0; i < 7; ++i)
    m_arcPicker.methodNames[i] = OdString(arcNames[i]);
  m_arcPicker.lengthLabel = OD_T("Distance");
  m_arcPicker.lengthComment = OD_T("Enter arc length");
  m_arcPicker.angleLabel = OD_T("Angle");
  m_arcPicker.angleComment = OD_T("Enter an arc angle");

  m_circlePicker.name = tr("Zid method");
  m_circlePicker.comment = tr("Select the circle creation method");
  // Unlike the arc names, these stand at the index of their method number, 0 to 3.
  m_circlePicker.methodNames[0] = tr("By Radius point");
  m_circlePicker.methodNames[1] = tr("By Radius value");
  m_circlePicker.methodNames[2] = tr("By Diameter point");
  m_circlePicker.methodNames[3] = tr("By Diameter value");
  m_circlePicker.valueLabel = tr("Distance");
  m_circlePicker.valueComment = tr("Enter radius or diameter length");

  m_distancePicker.name = tr("Distance");
  m_distancePicker.comment = tr("Distance between lines");
  // Done here so that previewLinetypeId can answer from the start; it may add linetypes to the
  // drawing.
  loadLinetypes();
}

kvnHLViewModel::~kvnHLViewModel()
{
  // An exception that leaves a destructor ends the program, so a failed save is dropped without a
  // word.
  try
  {
    saveSettings();
  }
  catch (...)
  {
  }
}

OdGePoint3d kvnHLViewModel::inputPoint(int index) const
{
  // An index other than 0 or 1 reads as the origin, which a caller cannot tell from a point stored
  // there.
  return index >= 0 && index < 2 ? m_inputPoints[index] : OdGePoint3d::kOrigin;
}

void kvnHLViewModel::setInputPoint(int index, const OdGePoint3d& point)
{
  if (index >= 0 && index < 2)
    m_inputPoints[index] = point;
}

OdDbObjectId kvnHLViewModel::previewLinetypeId() const
{
  // Entry 1 is the dashed linetype, or the continuous one standing in for it; the id is null when
  // neither was found.
  return m_linetypeIds.size() > 1 ? m_linetypeIds[1] : OdDbObjectId();
}

void kvnHLViewModel::setDistance(double distance)
{
  m_distancePicker.value = distance;
  // The segment takes the length only while it is set; a distance given before start() stays in
  // the picker alone.
  if (hasOption(OptAddSegment) && m_addSegment.isSet())
    m_addSegment.setLength(distance);
}

void kvnHLViewModel::setAngle(bool kind, double value)
{
  // Kind and value change together because the kind gives the value its unit: 0.5 is radians with
  // true and percent with false. Nothing is converted here.
  m_anglePicker.angleKind = kind;
  m_anglePicker.value = value;
}

double kvnHLViewModel::angle(bool& kind) const
{
  kind = m_anglePicker.angleKind;
  return m_anglePicker.value;
}

void kvnHLViewModel::setArcMethod(OdInt32 method, double length, double angle)
{
  // Length and angle are both stored whatever the method, so neither is lost when the method
  // changes.
  m_arcPicker.method = method;
  m_arcPicker.lengthValue = length;
  m_arcPicker.angleValue = angle;
}

OdInt32 kvnHLViewModel::arcMethod(double& length, double& angle) const
{
  length = m_arcPicker.lengthValue;
  angle = m_arcPicker.angleValue;
  return m_arcPicker.method;
}

void kvnHLViewModel::setCircleMethod(OdInt32 method, double value)
{
  m_circlePicker.method = method;
  m_circlePicker.value = value;
}

OdInt32 kvnHLViewModel::circleMethod(double& value) const
{
  value = m_circlePicker.value;
  return m_circlePicker.method;
}

void kvnHLViewModel::setAnglePicker(const OdString& label, const OdString& firstName, const OdString& firstComment,
                                    const OdString& secondName, const OdString& secondComment, bool angleKind,
                                    double firstMin, double firstMax, OdInt32 firstDecimals, double secondMin,
                                    double secondMax, OdInt32 secondDecimals, double value,
                                    const OdString& firstValueComment, const OdString& secondValueComment)
{
  // Filled by position, so this list must follow the member order of AnglePicker. Swapping two
  // members of the same type there would still compile and mix up their values here.
  m_anglePicker = {label,     firstName, firstComment,  secondName, secondComment,
                   angleKind, firstMin,  firstMax,      firstDecimals, secondMin,
                   secondMax, secondDecimals, value,    firstValueComment, secondValueComment};
}

void kvnHLViewModel::setDistancePicker(const OdString& name, const OdString& comment, double minimum,
                                       double maximum, double value)
{
  // Replaces the value as well, so a call after loadSettings overrides the distance that was read.
  // The added segment's length is not touched.
  m_distancePicker = {name, comment, minimum, maximum, value};
}

QString kvnHLViewModel::settingsPrefix() const
{
  // The command name keeps the commands apart: "hl2p" gives "kvnDbHLVM/hl2p/".
  return QStringLiteral("kvnDbHLVM/") + m_commandName.toQString() + QLatin1Char('/');
}

void kvnHLViewModel::loadSettings()
{
  // Without application settings the fields keep the values they have.
  if (QSettings* settings = kvn::drafttools::applicationSettings())
    visitSettings(*settings, false);
}

void kvnHLViewModel::saveSettings() const
{
  if (QSettings* settings = kvn::drafttools::applicationSettings())
    visitSettings(*settings, true);
}

// The keys of each option bit in increasing bit order; read with the current
// values as defaults, or written.
void kvnHLViewModel::visitSettings(QSettings& settings, bool write) const
{
  // Lets one const routine serve both directions. saveSettings relies on the writing pass leaving
  // the values as they are, so a new key must not alter its field when write is true.
  kvnHLViewModel& self = const_cast<kvnHLViewModel&>(*this);
  const QString prefix = settingsPrefix();
  auto intKey = [&](const char* key, OdInt32& field) {
    if (write)
      settings.setValue(prefix + q(key), field);
    else
      field = settings.value(prefix + q(key), field).toInt();
  };
  auto uintKey = [&](const char* key, OdUInt32& field, OdUInt32 limit) {
    if (write)
      settings.setValue(prefix + q(key), field);
    else
      field = std::min(settings.value(prefix + q(key), field).toUInt(), limit);
  };
  auto boolKey = [&](const char* key, bool& field) {
    if (write)
      settings.setValue(prefix + q(key), field);
    else
      field = settings.value(prefix + q(key), field).toBool();
  };
  auto doubleKey = [&](const char* key, double& field) {
    if (write)
      settings.setValue(prefix + q(key), field);
    else
      field = settings.value(prefix + q(key), field).toDouble();
  };
  const OdUInt32 noLimit = ~OdUInt32(0);
  if (hasOption(OptInsertMode))
    intKey("InsertMode", self.m_insertMode);
  // One bit can carry several keys; a command without the bit neither reads nor writes them.
  if (hasOption(OptLineType))
  {
    intKey("LineType", self.m_lineType);
    boolKey("FlipDir", self.m_flipDirection);
    intKey("SegAlign", self.m_segmentAlignment);
  }
  if (hasOption(OptConnected))
    boolKey("Connected", self.m_connected);
  if (hasOption(OptNumber))
    uintKey("Number", self.m_number, 32767);
  if (hasOption(OptAssocEntity))
    boolKey("AssocEntity", self.m_assocEntity);
  if (hasOption(OptDistance))
    doubleKey("Distance", self.m_distancePicker.value);
  if (hasOption(OptDistance2))
    doubleKey("Distance2", self.m_distance2);
  if (hasOption(OptSide))
    boolKey("RightSide", self.m_rightSide);
  if (hasOption(OptAngle))
  {
    doubleKey("AngleValue", self.m_anglePicker.value);
    boolKey("AngleType", self.m_anglePicker.angleKind);
  }
  if (hasOption(OptArcMethod))
  {
    doubleKey("CAAngleValue", self.m_arcPicker.angleValue);
    doubleKey("CADistanceValue", self.m_arcPicker.lengthValue);
    // The method travels through an unsigned copy, so -1 would be stored as 4294967295 and read
    // back as -1. With noLimit the cap changes nothing.
    OdUInt32 method = OdUInt32(m_arcPicker.method);
    uintKey("CAMethod", method, noLimit);
    self.m_arcPicker.method = OdInt32(method);
  }
  if (hasOption(OptCircleMethod))
  {
    doubleKey("CCDistanceValue", self.m_circlePicker.value);
    OdUInt32 method = OdUInt32(m_circlePicker.method);
    uintKey("CCMethod", method, noLimit);
    self.m_circlePicker.method = OdInt32(method);
  }
}

void kvnHLViewModel::loadLinetypes() { m_linetypeIds = loadToolLinetypes(m_db); }

std::vector<OdDbObjectId> loadToolLinetypes(OdDbDatabasePtr db)
{
  // There are two entries from the start, both null, so callers can rely on the size even when the
  // loading fails.
  std::vector<OdDbObjectId> ids(2, OdDbObjectId());
  if (db.isNull())
    return ids;
  const OdString* names[2] = {&kvn::drafttools::linetypeContinuous(), &kvn::drafttools::linetypeDashed()};
  try
  {
    OdDbSymbolTablePtr table = db->getLinetypeTableId().safeOpenObject();
    for (int i = 0; i < 2; ++i)
    {
      // Only a missing name is loaded, so a definition the drawing already has stays as it is.
      if (!table->has(*names[i]))
      {
        const QString file = kvnTemplatesFolder() + QStringLiteral("/acadiso.lin");
        // Caught inside the loop, so a failure with the first name does not keep the second from
        // being tried.
        try
        {
          db->loadLineTypeFile(*names[i], OdString::fromQString(file));
        }
        catch (const OdError& error)
        {
          tellLinetypeFailure(db.get(), tr("Fail to load : ") + error.description());
        }
        // A load may end without an exception and still not bring the record, hence the second
        // look. If the catch above has told the drawing already, this message is dropped.
        if (!table->has(*names[i]))
          tellLinetypeFailure(db.get(), tr("Fail to load linetype"));
      }
      if (table->has(*names[i]))
        ids[i] = table->getAt(*names[i]);
      else if (i == 1)
        ids[1] = ids[0];
    }
  }
  catch (const OdError& error)
  {
    tellLinetypeFailure(db.get(), tr("Fail to load : ") + error.description());
  }
  catch (...)
  {
    // The view model's constructor comes through here, so other exceptions end in a message as
    // well, and ids found before the failure are still returned.
    tellLinetypeFailure(db.get(), tr("Fail to load linetype"));
  }
  return ids;
}

namespace {

template <class Record>
const Record* as(const ViewModelInfo* info)
{
  // Gives null both for no record and for a record of another kind, so createTracker treats the
  // two alike.
  return dynamic_cast<const Record*>(info);
}

} // namespace

// Chooses a manager by kind and wraps it in a tracker. Kinds that can do without a record fall
// back to plain settings, while those that need its inputs return a null tracker. Each such return
// comes before a manager is created, so none is left without an owner.
OdEdPointTrackerPtr kvnHLViewModel::createTracker(int kind, const ViewModelInfo* info)
{
  IkvnHLLinearDrawableManager* manager = nullptr;
  OdDbDatabasePtr db = m_db;
  switch (kind)
  {
  case TrackerLinear:
    manager = new kvnHLLinearDrawableManager(this);
    break;
  case TrackerPerpendicular:
    // The distance variant needs a record that asks for it; its last argument is true for divide
    // (mode 0) and false for measure.
    if (const auto* r = as<kvnHLPerpendicularDrawableManagerInfo>(info); r && r->useDistance)
      manager = new kvnHLPerpendicularDEDrawableManager(this, db, r->mode == 0);
    else
      manager = new kvnHLPerpendicularDrawableManager(this, db);
    break;
  case TrackerParallel:
  {
    const auto* r = as<kvnHLParallelDrawableManagerInfo>(info);
    manager = new kvnHLParallelDrawableManager(this, db, r && r->arcMode, r && r->lineRule);
    break;
  }
  case TrackerCircle:
  {
    const auto* r = as<kvnHLCircleDrawableManagerInfo>(info);
    if (!r)
    {
      // With no record the circle is centred at the origin in the XY plane.
      manager = new kvnHLCircleDrawableManager(this, OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, false);
      break;
    }
    const int sub = r->subKind;
    // Sub-kind 0, the record's default, means the plain circle. The test also keeps the index
    // below inside the blocks array.
    if (sub < 1 || sub > 9)
    {
      manager = new kvnHLCircleDrawableManager(this, r->centre, r->normal, r->multiple);
      break;
    }
    // The block must be filled at the index of its own sub-kind: sub-kind 4 reads blocks[4] only,
    // and an empty optional must not be dereferenced.
    if (!r->blocks[sub])
      return OdEdPointTrackerPtr();
    const CircleBlock& b = *r->blocks[sub];
    switch (sub)
    {
    case 1: manager = new kvnHLCircleDSDrawableManager(this, b.a, b.normal, b.value); break;
    case 2: manager = new kvnHLCreateCircleDrawableManager(this, b.a, b.normal, b.flag); break;
    case 3: manager = new kvnHLCircleBy3PointsDrawableManager(this, b.a, b.b); break;
    case 4: manager = new kvnHLCircleBy2PointsAndTangentDrawableManager(this, db, b.a, b.b); break;
    case 5: manager = new kvnHLCircleBy2PointsAndRadiusDrawableManager(this, db, b.a, b.b); break;
    case 6: manager = new kvnHLCircleBy1PointsAndRadiusDrawableManager(this, db, b.a, b.normal); break;
    case 7: manager = new kvnHLCircleBy2TangentLinesAndRadiusDrawableManager(this, db, b.lines, b.circles); break;
    case 8: manager = new kvnHLCircleBy3TangentDrawableManager(this, db, b.lines); break;
    // Only sub-kind 9 arrives here, since the range was tested above.
    default: manager = new kvnHLCircleBy2TangentAndPointDrawableManager(this, db, b.lines); break;
    }
    break;
  }
  case TrackerLine:
  {
    const auto* r = as<kvnHLLineDrawableManagerInfo>(info);
    if (!r)
      return OdEdPointTrackerPtr();
    // The division variant starts from the record's start point and leaves its offset direction
    // and multiple flag unused.
    if (r->division)
      manager = new kvnHLLineDSDrawableManager(this, r->direction, r->startPoint, r->fixedLineMode);
    else
      manager = new kvnHLLineDrawableManager(this, r->direction, r->offsetDirection, r->multiple, r->fixedLineMode);
    break;
  }
  case TrackerOver:
    manager = new kvnHLOverDrawableManager(this, db);
    break;
  case TrackerTangent:
  {
    const auto* r = as<kvnHLTangentDrawableManagerInfo>(info);
    if (!r)
      return OdEdPointTrackerPtr();
    manager = new kvnHLTangentDrawableManager(this, r->arc);
    break;
  }
  case TrackerAngle:
  {
    const auto* r = as<kvnHLAngleDrawableManagerInfo>(info);
    if (!r)
      return OdEdPointTrackerPtr();
    manager = new kvnHLAngleDrawableManager(this, db, r->normal);
    break;
  }
  case TrackerArc:
  {
    const auto* r = as<kvnHLCreateArcDrawableManagerInfo>(info);
    if (!r)
      return OdEdPointTrackerPtr();
    manager = new kvnHLCreateArcDrawableManager(this, r->first, r->second, r->mode);
    break;
  }
  case TrackerBisector:
  {
    const auto* r = as<kvnHLBisectorDrawableManagerInfo>(info);
    if (!r)
      return OdEdPointTrackerPtr();
    manager = new kvnHLBisectorDrawableManager(this, db, r->firstLine);
    break;
  }
  default:
    return OdEdPointTrackerPtr();
  }
  // The returned pointer takes its own reference before the temporary one lets go, so the tracker
  // outlives this line.
  return OdEdPointTrackerPtr(kvnHLLinearPointTrackerBase::create(manager).get());
}

OdSmartPtr<kvnHLLinearPointTrackerBase> kvnHLLinearPointTrackerBase::create(IkvnHLLinearDrawableManager* manager)
{
  OdSmartPtr<kvnHLLinearPointTrackerBase> tracker = OdRxObjectImpl<kvnHLLinearPointTrackerBase>::createObject();
  tracker->m_manager = manager;
  return tracker;
}

// The tracker is the manager's only owner, so a manager handed to create() must not be deleted
// elsewhere or given to a second tracker.
kvnHLLinearPointTrackerBase::~kvnHLLinearPointTrackerBase() { delete m_manager; }

int kvnHLLinearPointTrackerBase::addDrawables(OdGsView* pView)
{
  // The manager is asked again on removal, and the view erases the very drawable it is given. The
  // manager therefore has to answer with the same object for as long as it is shown.
  OdGiDrawable* drawable = m_manager ? m_manager->drawable() : nullptr;
  if (!drawable || !pView)
    return 0;
  pView->add(drawable, nullptr);
  return 1;
}

void kvnHLLinearPointTrackerBase::removeDrawables(OdGsView* pView)
{
  OdGiDrawable* drawable = m_manager ? m_manager->drawable() : nullptr;
  if (drawable && pView)
    pView->erase(drawable);
}

void kvnHLLinearPointTrackerBase::setValue(const OdGePoint3d& point)
{
  // Each new point goes straight to the manager, which brings its drawable up to date; a tracker
  // without a manager ignores it.
  if (m_manager)
    m_manager->update(point);
}

} // namespace HL
