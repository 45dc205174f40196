/*
 * Turns the events of an input source into typed answers for command prompts. Each single-value
 * prompt builds an OdEdPromptInfo and gives run() an accept function that reads one event; run()
 * loops until a value is accepted or an exception carries a keyword, an empty answer, other input
 * or a cancel to the caller. select() has a loop of its own, because its answers add up in a set
 * until an empty answer or a single-pass option ends it. The prompts share m_lastPoint: getPoint()
 * and the picks in select() move it, and relative points, distances and angles start from it.
 */
#include "ExDbUserIO.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdEdException.h"
#include "OdEdKeywordList.h"
#include "OdGeExtents3d.h"
#include "OdRxObjectImpl.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
constexpr double kPi = 3.14159265358979323846;

bool hasOption(int options, OdUInt32 bit)
{
  return (static_cast<OdUInt32>(options) & bit) != 0;
}

// addDrawables when the prompt starts, removeDrawables however it ends.
class TrackerScope
{
public:
  // The source must not be null, while a null tracker or a source without an active view makes the
  // scope do nothing. The view is read once and kept, so the drawables leave the view they were
  // added to even if another becomes active meanwhile.
  TrackerScope(OdEdInputTracker* pTracker, OdEdInputSource* pSource)
    : m_pTracker(pTracker), m_pSource(pSource), m_pView(pSource->activeView())
  {
    if (m_pTracker && m_pView)
    {
      m_pTracker->addDrawables(m_pView);
      m_added = true;
    }
  }
  ~TrackerScope()
  {
    if (!m_added)
      return;
    // A destructor must not let an exception out: this one can run while OdEdCancel or OdEdKeyword
    // unwinds the stack, and a second exception would then end the program. A failure is shown as
    // an error line instead.
    try
    {
      m_pTracker->removeDrawables(m_pView);
    }
    catch (const OdError& e)
    {
      m_pSource->putString(e.description(), true);
    }
    catch (...)
    {
      m_pSource->putString(OD_T("The tracker failed to remove its drawables"), true);
    }
  }
  TrackerScope(const TrackerScope&) = delete;
  TrackerScope& operator=(const TrackerScope&) = delete;

private:
  OdEdInputTracker* m_pTracker;
  OdEdInputSource* m_pSource;
  OdGsView* m_pView;
  bool m_added = false;
};

// The selection modes a selection prompt takes as typed words.
enum class SelectionMode
{
  None,
  All,      // every entity of the current space
  Window,   // entities wholly inside a box in plan
  Crossing  // entities inside or touching it
};

SelectionMode selectionModeOf(const OdString& word)
{
  struct Row
  {
    const OdChar* a;
    const OdChar* b;
    SelectionMode mode;
  };
  // Words are compared whole and without regard to case: "w" and "Window" match, "Win" does not.
  // ALL has no short form, so it stands in both columns.
  static const Row rows[] = {{OD_T("ALL"), OD_T("ALL"), SelectionMode::All},
                             {OD_T("W"), OD_T("WINDOW"), SelectionMode::Window},
                             {OD_T("C"), OD_T("CROSSING"), SelectionMode::Crossing}};
  for (const Row& row : rows)
    if (word.iCompare(row.a) == 0 || word.iCompare(row.b) == 0)
      return row.mode;
  return SelectionMode::None;
}

// Whether the entity is shown: visible itself, on a layer neither off nor
// frozen (each layer read once).
bool shownEntity(const OdDbEntity* entity, std::unordered_map<OdDbStub*, bool>& shownLayers)
{
  if (entity->visibility() != OdDb::kVisible)
    return false;
  const OdDbObjectId layerId = entity->layerId();
  auto found = shownLayers.find(layerId);
  if (found == shownLayers.end())
  {
    // A layer that cannot be opened counts as shown. The answer is stored under the layer's id, so
    // later entities on it skip the open.
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(layerId.openObject());
    found = shownLayers.emplace(layerId, layer.isNull() || (!layer->isOff() && !layer->isFrozen())).first;
  }
  return found->second;
}

// The shown entities of the drawing's current space the mode takes (what a
// user cannot see is never selected); a box mode compares each entity's
// extents with the box of the two corners in plan.
OdDbObjectIdArray entitiesOfMode(OdDbDatabase* pDb, SelectionMode mode, const OdGePoint3d& a, const OdGePoint3d& b)
{
  OdDbObjectIdArray ids;
  if (!pDb)
    return ids;
  const OdDbObjectId spaceId = pDb->getTILEMODE() ? pDb->getModelSpaceId() : pDb->getPaperSpaceId();
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(spaceId.openObject());
  if (space.isNull())
    return ids;
  // The corners may come in any order: (10,2) and (0,8) give x 0 to 10 and y 2 to 8. For
  // SelectionMode::All these values are not used.
  const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  std::unordered_map<OdDbStub*, bool> shownLayers;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    const OdDbObjectId id = it->objectId();
    if (id.isErased())
      continue;
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject());
    if (entity.isNull() || !shownEntity(entity.get(), shownLayers))
      continue;
    if (mode != SelectionMode::All)
    {
      OdGeExtents3d box;
      if (entity->getGeomExtents(box) != eOk || !box.isValidExtents())
        continue;
      const OdGePoint3d lo = box.minPoint(), hi = box.maxPoint();
      // With a box from 0 to 10 both ways, an entity with x 8 to 12 and y 2 to 4 fails inside,
      // since 12 > 10, and passes touching, since 8 <= 10 and 12 >= 0. Shared edges count in both
      // tests. Only extents are compared, so a slanted line can count as touching though it passes
      // the box by.
      const bool inside = lo.x >= x0 && hi.x <= x1 && lo.y >= y0 && hi.y <= y1;
      const bool touching = lo.x <= x1 && hi.x >= x0 && lo.y <= y1 && hi.y >= y0;
      if (!(mode == SelectionMode::Window ? inside : touching))
        continue;
    }
    ids.append(id);
  }
  return ids;
}

OdString trimmed(const OdString& text)
{
  OdString t = text;
  t.trim();
  return t;
}

bool checkSign(double value, int options, OdString& error)
{
  if (hasOption(options, OdEd::kGdsPositive) && value < 0.0)
  {
    error = OD_T("Value must be positive.");
    return false;
  }
  if (hasOption(options, OdEd::kGdsNonZero) && value == 0.0)
  {
    error = OD_T("Value must be nonzero.");
    return false;
  }
  return true;
}

// A prompt of that kind with its text, keywords and options, and the base
// point where one is given.
OdEdPromptInfo promptInfo(OdEdInputKind kind, const OdString& prompt, const OdString& keywords, int options,
                          const OdGePoint3d* pBase = nullptr)
{
  OdEdPromptInfo info;
  info.kind = kind;
  info.prompt = prompt;
  info.keywords = keywords;
  info.options = options;
  if (pBase)
  {
    info.hasBasePoint = true;
    info.basePoint = *pBase;
  }
  return info;
}

// What the cursor shows a tracker of a value measured from the point it hovers.
template <class Tracker, class Measure>
std::function<void(const OdEdInputEvent&)> measuredHover(Tracker* pTracker, Measure measure)
{
  // The tracker pointer and measure are copied into the function, but measure may itself refer to
  // locals of its caller, as in getDist() and getAngle(). The result must therefore not outlive
  // the prompt it was made for.
  return [=](const OdEdInputEvent& e) {
    if (pTracker && e.type == OdEdInputEvent::kHoverPoint)
      pTracker->setValue(measure(e.point));
  };
}

// The answer to a prompt for a number: a text that parse reads, within the
// sign the options ask for; else the error named.
template <class T>
std::function<bool(const OdEdInputEvent&, T&, OdString&)> numberAnswer(bool (*parse)(const OdString&, T&), int options,
                                                                       const OdChar* message)
{
  return [=](const OdEdInputEvent& e, T& value, OdString& error) {
    if (e.type != OdEdInputEvent::kText || !parse(e.text, value))
    {
      error = message;
      return false;
    }
    return checkSign(double(value), options, error);
  };
}

// What the cursor shows a number tracker: a hovered text that parse reads.
template <class T, class Tracker>
std::function<void(const OdEdInputEvent&)> numberHover(Tracker* pTracker, bool (*parse)(const OdString&, T&))
{
  return [=](const OdEdInputEvent& e) {
    T v = T();
    if (pTracker && e.type == OdEdInputEvent::kHoverText && parse(e.text, v))
      pTracker->setValue(v);
  };
}
} // namespace

ExDbUserIOPtr ExDbUserIO::createObject(OdEdInputSource* pSource, OdDbDatabase* pDb)
{
  // The prompts use m_pSource without testing it, so a null source is refused here. With a null
  // pDb typed points are read in world coordinates and entitiesOfMode() finds nothing.
  if (!pSource)
    throw OdError(eNullPtr);
  ExDbUserIOPtr p = OdRxObjectImpl<ExDbUserIO>::createObject();
  p->m_pSource = pSource;
  p->m_pDb = pDb;
  return p;
}

// The loop behind the single-value prompts. It ends only by returning a value or by an exception;
// a rejected answer shows an error line and starts the prompt again, with the tracker's drawables
// still up.
template <class T>
T ExDbUserIO::run(OdEdPromptInfo info, OdEdInputTracker* pTracker, const T* pDefault, const Accept<T>& accept,
                  const Hover& hover)
{
  const OdEdKeywordList keywords(info.keywords);
  // A keyword normally ends the prompt with an OdEdKeyword exception. In getKeyword() the keyword
  // is the answer itself, so matching is left to its accept function, which returns the index.
  const bool keywordsEnd = info.kind != OdEdInputKind::kKeyword;
  TrackerScope scope(pTracker, m_pSource.get());
  info.tracker = pTracker;
  m_pSource->beginPrompt(info);
  for (;;)
  {
    const OdEdInputEvent event = m_pSource->nextEvent(info);
    OdString error;
    T value{};
    switch (event.type)
    {
    case OdEdInputEvent::kCancel:
      throw OdEdCancel();
    case OdEdInputEvent::kHoverPoint:
    case OdEdInputEvent::kHoverText:
      if (hover)
        hover(event);
      // Here continue reads the next event; a break would leave the switch and report invalid
      // input for a mere cursor move.
      continue;
    case OdEdInputEvent::kText:
    {
      const OdString text = trimmed(event.text);
      if (text.isEmpty())
      {
        // Blank text takes the default without passing through accept. kInpThrowEmpty turns the
        // default off, so the caller can tell an empty answer from a typed value.
        if (pDefault && !hasOption(info.options, OdEd::kInpThrowEmpty))
          return *pDefault;
        throw OdEdEmptyInput();
      }
      int index = -1;
      // Keywords are tried before accept, so a text that is both a keyword and a valid value
      // counts as the keyword. An ambiguous one is still offered to accept: a string prompt takes
      // it as text, and the ambiguity is reported only when accept refuses.
      const OdEdKeywordList::Match match = keywordsEnd ? keywords.match(text, index) : OdEdKeywordList::kNone;
      if (match == OdEdKeywordList::kUnique)
        throw OdEdKeyword(index, keywords.globalKeyword(index));
      if (accept(event, value, error))
        return value;
      if (match == OdEdKeywordList::kAmbiguous)
        error = OdString(OD_T("Ambiguous keyword: ")) + text;
      if (hasOption(info.options, OdEd::kInpThrowOther))
        throw OdEdOtherInput(text);
      break;
    }
    default:
      if (accept(event, value, error))
        return value;
      break;
    }
    // An accept function may refuse without a message, as getKeyword() does for a pick; the
    // general line is shown then.
    putError(error.isEmpty() ? OdString(OD_T("Invalid input.")) : error);
    m_pSource->beginPrompt(info);
  }
}

bool ExDbUserIO::parsePoint(const OdString& text, const OdGePoint3d& lastPoint, OdGePoint3d& point,
                            const OdDbDatabase* pUcsOf)
{
  OdString t = trimmed(text);
  bool relative = false;
  if (!t.isEmpty() && t[0] == L'@')
  {
    relative = true;
    t = trimmed(t.mid(1));
    // "@" alone is the last point itself. The output is written only on success, so the caller's
    // value survives text that cannot be read.
    if (t.isEmpty())
    {
      point = lastPoint;
      return true;
    }
  }
  OdGePoint3d origin;
  OdGeVector3d x = OdGeVector3d::kXAxis, y = OdGeVector3d::kYAxis, z = OdGeVector3d::kZAxis;
  if (pUcsOf)
  {
    // Only X and Y are read from the UCS; Z is their cross product. Without a drawing the world
    // axes and origin stay in place.
    origin = pUcsOf->getUCSORG();
    x = pUcsOf->getUCSXDIR();
    y = pUcsOf->getUCSYDIR();
    z = x.crossProduct(y);
  }
  // The last point is already in world coordinates, so the UCS origin must not be added to it
  // again; only the axes turn the offset.
  const OdGePoint3d base = relative ? lastPoint : origin;
  const int lt = t.find(L'<');
  if (lt >= 0)
  {
    double dist = 0.0, degrees = 0.0;
    if (!odedParseReal(t.left(lt), dist) || !odedParseReal(t.mid(lt + 1), degrees))
      return false;
    // "@10<90" from the last point (5,5,0) has distance 10 and angle pi/2, so the X part is 0 and
    // the Y part 10, which gives (5,15,0) with world axes. A polar point has no Z part and stays
    // at the level of its base.
    const double a = degrees * kPi / 180.0;
    point = base + x * (dist * std::cos(a)) + y * (dist * std::sin(a));
    return true;
  }
  OdGePoint3d p;
  if (!odedParsePoint(t, p))
    return false;
  // Each number runs along its own axis. With the origin (100,0,0), X along (0,1,0) and Y along
  // (-1,0,0), the text "3,4" gives (100,0,0) + (0,3,0) + (-4,0,0) = (96,3,0).
  point = base + x * p.x + y * p.y + z * p.z;
  return true;
}

int ExDbUserIO::getKeyword(const OdString& prompt, const OdString& keywords, int defVal, int options,
                           OdEdIntegerTracker* pTracker)
{
  const OdEdKeywordList list(keywords);
  OdEdPromptInfo info = promptInfo(OdEdInputKind::kKeyword, prompt, keywords, options);
  // An index outside the list, such as the declared -1, means there is no default, and an empty
  // answer then throws OdEdEmptyInput. With three keywords 0 to 2 are defaults and 3 is not.
  const bool hasDefault = defVal >= 0 && defVal < list.size();
  return run<int>(info, pTracker, hasDefault ? &defVal : nullptr,
                  [&](const OdEdInputEvent& e, int& value, OdString& error) {
                    if (e.type != OdEdInputEvent::kText)
                      return false;
                    switch (list.match(e.text, value))
                    {
                    case OdEdKeywordList::kUnique:
                      return true;
                    case OdEdKeywordList::kAmbiguous:
                      error = OdString(OD_T("Ambiguous keyword: ")) + trimmed(e.text);
                      return false;
                    default:
                      error = OdString(OD_T("Invalid keyword: ")) + trimmed(e.text);
                      return false;
                    }
                  },
                  nullptr);
}

int ExDbUserIO::getInt(const OdString& prompt, int options, int defVal, const OdString& keywords,
                       OdEdIntegerTracker* pTracker)
{
  OdEdPromptInfo info = promptInfo(OdEdInputKind::kInteger, prompt, keywords, options);
  // A default is passed in each case, so an empty answer gives defVal as it stands, without
  // checkSign(), unless kInpThrowEmpty is set.
  return run<int>(info, pTracker, &defVal, numberAnswer(odedParseInt, options, OD_T("Requires an integer value.")),
                  numberHover(pTracker, odedParseInt));
}

double ExDbUserIO::getReal(const OdString& prompt, int options, double defVal, const OdString& keywords,
                           OdEdRealTracker* pTracker)
{
  OdEdPromptInfo info = promptInfo(OdEdInputKind::kReal, prompt, keywords, options);
  return run<double>(info, pTracker, &defVal, numberAnswer(odedParseReal, options, OD_T("Requires a numeric value.")),
                     numberHover(pTracker, odedParseReal));
}

OdString ExDbUserIO::getString(const OdString& prompt, int options, const OdString& defVal,
                               const OdString& keywords, OdEdStringTracker* pTracker)
{
  OdEdPromptInfo info = promptInfo(OdEdInputKind::kString, prompt, keywords, options);
  const bool noEmpty = hasOption(options, OdEd::kGstNoEmpty);
  // run() already turns blank text into the default, so a blank answer here means that the default
  // itself is blank. With kGstNoEmpty the prompt then starts anew, until the user types something,
  // names a keyword or cancels.
  for (;;)
  {
    // The string itself keeps its blanks; only the empty test trims.
    const OdString answer = run<OdString>(info, pTracker, &defVal,
                                          [&](const OdEdInputEvent& e, OdString& value, OdString& error) {
                                            if (e.type != OdEdInputEvent::kText)
                                            {
                                              error = OD_T("Requires a text.");
                                              return false;
                                            }
                                            value = e.text;
                                            return true;
                                          },
                                          [&](const OdEdInputEvent& e) {
                                            if (pTracker && e.type == OdEdInputEvent::kHoverText)
                                              pTracker->setValue(e.text);
                                          });
    if (!noEmpty || !trimmed(answer).isEmpty())
      return answer;
    putError(OD_T("An empty answer is not allowed."));
  }
}

OdGePoint3d ExDbUserIO::getPoint(const OdString& prompt, int options, const OdGePoint3d* pDefVal,
                                 const OdString& keywords, OdEdPointTracker* pTracker)
{
  OdEdPromptInfo info = promptInfo(OdEdInputKind::kPoint, prompt, keywords, options);
  // A tracker with a base point of its own goes before the last point. Otherwise the source gets a
  // base point only when a rubber band or a rectangle is asked for; either bit is enough.
  if (OdEdPointDefTrackerPtr pDef = OdEdPointDefTracker::cast(pTracker))
  {
    info.hasBasePoint = true;
    info.basePoint = pDef->basePoint();
  }
  else if (hasOption(options, OdEd::kGptRubberBand | OdEd::kGptRectFrame))
  {
    info.hasBasePoint = true;
    info.basePoint = m_lastPoint;
  }
  const OdGePoint3d point = run<OdGePoint3d>(
    info, pTracker, pDefVal,
    [&](const OdEdInputEvent& e, OdGePoint3d& value, OdString& error) {
      if (e.type == OdEdInputEvent::kPick)
        value = e.point;
      else if (e.type != OdEdInputEvent::kText || !parsePoint(e.text, m_lastPoint, value, m_pDb))
      {
        error = OD_T("Invalid point.");
        return false;
      }
      // The tracker takes the answer, typed or picked, as it takes the
      // cursor, while its drawables are still shown: a command may keep a
      // point only through its tracker.
      if (pTracker)
        pTracker->setValue(value);
      return true;
    },
    [&](const OdEdInputEvent& e) {
      if (pTracker && e.type == OdEdInputEvent::kHoverPoint)
        pTracker->setValue(e.point);
    });
  // Reached only when run() returns a point: a cancel or a keyword leaves the old last point in
  // place. A default taken by an empty answer moves it too.
  m_lastPoint = point;
  return point;
}

double ExDbUserIO::getDist(const OdString& prompt, int options, double defVal, const OdString& keywords,
                           OdEdRealTracker* pTracker)
{
  const OdEdPromptInfo info = promptInfo(OdEdInputKind::kDistance, prompt, keywords, options, &m_lastPoint);
  const OdGePoint3d base = m_lastPoint;
  auto distanceTo = [&](const OdGePoint3d& p) {
    const double dx = p.x - base.x, dy = p.y - base.y;
    // From (0,0,0) to (3,4,12) the distance is 13; with kGdsNoZ the height is dropped and it is 5.
    const double dz = hasOption(options, OdEd::kGdsNoZ) ? 0.0 : p.z - base.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  return run<double>(
    info, pTracker, &defVal,
    [&](const OdEdInputEvent& e, double& value, OdString& error) {
      // A plain number is the distance itself, and only text that is no number is tried as a
      // point. Each way ends in checkSign(), so picking the base point is refused under
      // kGdsNonZero.
      OdGePoint3d p;
      if (e.type == OdEdInputEvent::kPick)
        value = distanceTo(e.point);
      else if (e.type == OdEdInputEvent::kText && odedParseReal(e.text, value))
        ;
      else if (e.type == OdEdInputEvent::kText && parsePoint(e.text, base, p, m_pDb))
        value = distanceTo(p);
      else
      {
        error = OD_T("Requires a distance or a point.");
        return false;
      }
      return checkSign(value, options, error);
    },
    measuredHover(pTracker, distanceTo));
}

double ExDbUserIO::getAngle(const OdString& prompt, int options, double defVal, const OdString& keywords,
                            OdEdRealTracker* pTracker)
{
  const OdEdPromptInfo info = promptInfo(OdEdInputKind::kAngle, prompt, keywords, options, &m_lastPoint);
  const OdGePoint3d base = m_lastPoint;
  // The angle is in radians from the world X axis, between -pi and pi, and height plays no part. A
  // point straight up in Y gives pi/2.
  auto angleTo = [&](const OdGePoint3d& p) { return std::atan2(p.y - base.y, p.x - base.x); };
  return run<double>(
    info, pTracker, &defVal,
    [&](const OdEdInputEvent& e, double& value, OdString& error) {
      OdGePoint3d p;
      if (e.type == OdEdInputEvent::kPick)
      {
        value = angleTo(e.point);
        return true;
      }
      if (e.type == OdEdInputEvent::kText && odedParseReal(e.text, value))
      {
        // A typed number is in degrees and becomes radians, as picks are: 90 gives 1.5708. It is
        // not brought into one turn, so 270 gives 4.7124. The default is returned unconverted and
        // so must already be in radians.
        value = value * kPi / 180.0;
        return true;
      }
      if (e.type == OdEdInputEvent::kText && parsePoint(e.text, base, p, m_pDb))
      {
        value = angleTo(p);
        return true;
      }
      error = OD_T("Requires an angle or a point.");
      return false;
    },
    measuredHover(pTracker, angleTo));
}

OdString ExDbUserIO::getFilePath(const OdString& prompt, int options, const OdString& /*dialogCaption*/,
                                 const OdString& defExt, const OdString& fileName, const OdString& /*filter*/,
                                 const OdString& keywords, OdEdStringTracker* pTracker)
{
  OdEdPromptInfo info = promptInfo(OdEdInputKind::kFilePath, prompt, keywords, options);
  const bool forSave = hasOption(options, OdEd::kGfpForSave);
  OdString extension = trimmed(defExt);
  if (!extension.isEmpty() && extension[0] == L'.')
    extension = extension.mid(1);
  // An empty fileName means there is no default, so an empty answer throws OdEdEmptyInput rather
  // than returning an empty path.
  return run<OdString>(
    info, pTracker, fileName.isEmpty() ? nullptr : &fileName,
    [&](const OdEdInputEvent& e, OdString& value, OdString& error) {
      if (e.type != OdEdInputEvent::kText)
      {
        error = OD_T("Requires a file name.");
        return false;
      }
      // The length test below keeps a lone quote from serving as both the opening and the closing
      // one. Two quotes with nothing between them leave an empty name, which is refused.
      value = trimmed(e.text);
      // Quotes protect blanks on the command line.
      if (value.getLength() >= 2 && value[0] == L'"' && value[value.getLength() - 1] == L'"')
        value = value.mid(1, value.getLength() - 2);
      if (value.isEmpty())
      {
        error = OD_T("Requires a file name.");
        return false;
      }
      // Both are -1 when the character is absent. For "plan.v2/part" the dot is at 4 and the slash
      // at 7, so the dot belongs to the folder and the extension is added; for "part.dwg" the dot
      // at 4 lies after the slash at -1 and the name stays as typed.
      const int slash = value.reverseFind(L'/');
      const int dot = value.reverseFind(L'.');
      // A name that ends in a separator is a folder: nothing is saved as ".dwg" inside it.
      if (forSave && slash == value.getLength() - 1)
      {
        error = OD_T("Requires a file name: \"") + value + OD_T("\" is a folder.");
        return false;
      }
      if (forSave && !extension.isEmpty() && dot <= slash)
        value += OdString(OD_T(".")) + extension;
      return true;
    },
    [&](const OdEdInputEvent& e) {
      if (pTracker && e.type == OdEdInputEvent::kHoverText)
        pTracker->setValue(e.text);
    });
}

OdCmColor ExDbUserIO::getColor(const OdString& prompt, int options, const OdCmColor* pDefVal,
                               const OdString& keywords, OdEdColorTracker* pTracker)
{
  OdEdPromptInfo info = promptInfo(OdEdInputKind::kColor, prompt, keywords, options);
  auto parseColor = [](const OdString& text, OdCmColor& color) {
    const OdString t = trimmed(text);
    int index = 0;
    if (t.iCompare(OD_T("ByLayer")) == 0)
      index = 256;
    else if (t.iCompare(OD_T("ByBlock")) == 0)
      index = 0;
    else if (!odedParseInt(t, index))
    {
      OdGePoint3d rgb;
      const auto isByte = [](double v) { return v >= 0.0 && v <= 255.0 && v == std::floor(v); };
      // The first and the last comma differ only when there are at least two, so "10,20" is
      // refused even though it reads as a point. Each part must be a whole number from 0 to 255 to
      // fit the casts below.
      if (!odedParsePoint(t, rgb) || t.find(L',') == t.reverseFind(L',') || !isByte(rgb.x) || !isByte(rgb.y) ||
          !isByte(rgb.z))
        return false;
      color.setRGB(static_cast<OdUInt8>(rgb.x), static_cast<OdUInt8>(rgb.y), static_cast<OdUInt8>(rgb.z));
      return true;
    }
    // The range is checked before the cast to OdInt16, which could turn a large number into a
    // valid index: 65537 would become 1.
    if (index < 0 || index > 256)
      return false;
    color.setColorIndex(static_cast<OdInt16>(index));
    return true;
  };
  return run<OdCmColor>(
    info, pTracker, pDefVal,
    [&](const OdEdInputEvent& e, OdCmColor& value, OdString& error) {
      if (e.type == OdEdInputEvent::kText && parseColor(e.text, value))
        return true;
      error = OD_T("Requires a colour index 0-256, ByLayer, ByBlock or r,g,b.");
      return false;
    },
    [&](const OdEdInputEvent& e) {
      OdCmColor c;
      if (pTracker && e.type == OdEdInputEvent::kHoverText && parseColor(e.text, c))
        pTracker->setValue(c);
    });
}

void ExDbUserIO::putString(const OdString& text)
{
  m_pSource->putString(text, false);
}

void ExDbUserIO::putError(const OdString& text)
{
  m_pSource->putString(text, true);
}

OdDbSelectionSetPtr ExDbUserIO::select(const OdString& prompt, int options, const OdDbSelectionSet* pDefVal,
                                       const OdString& keywords, OdSSetTracker* pTracker, OdGePoint3dArray* pPoints)
{
  OdEdPromptInfo info = promptInfo(OdEdInputKind::kSelection, prompt, keywords, options);
  const OdEdKeywordList list(keywords);
  const bool singleEntity = hasOption(options, OdEd::kSelSingleEntity);
  const bool singlePass = singleEntity || hasOption(options, OdEd::kSelSinglePass);
  OdDbSelectionSetPtr result = OdDbSelectionSet::createObject(m_pDb);
  if (pPoints)
    pPoints->clear();

  // Decides what an empty answer means. Collected objects win; then kInpThrowEmpty throws even if
  // there is a default; then the default is copied into the result; then kSelAllowEmpty lets the
  // empty set through; failing that, OdEdEmptyInput is thrown.
  auto finish = [&]() -> OdDbSelectionSetPtr {
    if (result->numEntities() > 0)
      return result;
    if (hasOption(options, OdEd::kInpThrowEmpty))
      throw OdEdEmptyInput();
    if (pDefVal)
    {
      result->append(pDefVal);
      return result;
    }
    if (hasOption(options, OdEd::kSelAllowEmpty))
      return result;
    throw OdEdEmptyInput();
  };

  // The objects of one answer that join the set; true when one did.
  auto accept = [&](const OdDbObjectIdArray& ids, const OdDbFullSubentPathArray& paths) {
    bool accepted = false;
    for (unsigned i = 0; i < ids.size(); ++i)
    {
      const OdDbObjectId& id = ids[i];
      if (id.isNull() || result->isMember(id))
        continue;
      // The tracker is not asked about objects already in the set, and it can keep a new one out
      // by returning false.
      if (pTracker && !pTracker->append(id, nullptr))
        continue;
      result->append(id);
      accepted = true;
      if (singleEntity)
        break;
    }
    // append() stands left of the || so that it runs even after an earlier path was accepted. With
    // kSelSingleEntity a path is taken only if no id was, and the loop stops at the first one that
    // is new.
    for (unsigned i = 0; i < paths.size() && !(singleEntity && accepted); ++i)
      accepted = result->append(paths[i]) || accepted;
    return accepted;
  };

  TrackerScope scope(pTracker, m_pSource.get());
  m_pSource->beginPrompt(info);
  for (;;)
  {
    const OdEdInputEvent event = m_pSource->nextEvent(info);
    switch (event.type)
    {
    case OdEdInputEvent::kCancel:
      throw OdEdCancel();
    case OdEdInputEvent::kHoverPoint:
    case OdEdInputEvent::kHoverText:
      continue;
    case OdEdInputEvent::kText:
    {
      const OdString text = trimmed(event.text);
      if (text.isEmpty())
        return finish();
      int index = -1;
      const OdEdKeywordList::Match match = list.match(text, index);
      if (match == OdEdKeywordList::kUnique)
        throw OdEdKeyword(index, list.globalKeyword(index));
      // The mode words are a fallback: a keyword of the command goes first, and an ambiguous one
      // is reported rather than taken as W or C.
      const SelectionMode mode = match == OdEdKeywordList::kNone ? selectionModeOf(text) : SelectionMode::None;
      if (mode != SelectionMode::None)
      {
        OdGePoint3d first, second;
        if (mode != SelectionMode::All)
        {
          // These are whole prompts inside this one. A cancel in them also ends select(), and each
          // corner becomes the last point, so the second can be typed relative to the first, as
          // "@5,5".
          first = getPoint(OD_T("Specify first corner:"));
          second = getPoint(OD_T("Specify opposite corner:"));
        }
        OdDbObjectIdArray ids;
        // A box goes to the source first, and the drawing is searched by extents only when the
        // source returns false. For All the left side is already true, so the source is not asked.
        if (mode == SelectionMode::All || !m_pSource->selectInBox(mode == SelectionMode::Window, first, second, ids))
          ids = entitiesOfMode(m_pDb, mode, first, second);
        const bool accepted = accept(ids, OdDbFullSubentPathArray());
        if (singlePass && accepted)
          return result;
        if (ids.isEmpty())
          putString(OD_T("No objects found."));
        // The corner prompts have begun prompts of their own, so this one is started again before
        // the next event is read.
        m_pSource->beginPrompt(info);
        continue;
      }
      if (hasOption(options, OdEd::kInpThrowOther))
        throw OdEdOtherInput(text);
      putError(match == OdEdKeywordList::kAmbiguous ? OdString(OD_T("Ambiguous keyword: ")) + text
                                                     : OdString(OD_T("Invalid selection.")));
      m_pSource->beginPrompt(info);
      continue;
    }
    case OdEdInputEvent::kPick:
      // Points pick objects only through a view; without one they are kept for the caller.
      if (pPoints)
        pPoints->append(event.point);
      m_lastPoint = event.point;
      continue;
    case OdEdInputEvent::kSelect:
    {
      const bool accepted = accept(event.ids, event.paths);
      if (singlePass && accepted)
        return result;
      continue;
    }
    case OdEdInputEvent::kDeselect:
      for (unsigned i = 0; i < event.ids.size(); ++i)
      {
        const OdDbObjectId& id = event.ids[i];
        // The tracker is asked only about members and can keep an object in the set by returning
        // false.
        if (result->isMember(id) && (!pTracker || pTracker->remove(id, nullptr)))
          result->remove(id);
      }
      continue;
    }
  }
}
