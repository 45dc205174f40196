/*
 * Keeps the attributes for new polylines and drives the dialogue that collects their vertices. An
 * attribute setter stores the value for later polylines and also passes it to the wrapper while a
 * polyline is attached. Loading and saving share one routine, so both directions use the same keys
 * and the same option mask. During a run the activity manager says which input it wants, the view
 * model asks for it with a prompt built from the current vertex count, and the answer goes back to
 * the manager. Keywords, Enter and cancel leave that loop as exceptions, which the command catches
 * before it runs the activities again.
 */
#include "kvnPolyLineViewModel.h"

#include "kvnEditOptionsGroup.h"
#include "kvnDraftToolsTexts.h"
#include "kvnHLPrompt.h"
#include "kvnHLViewModel.h"
#include "kvnPolylineAttributeTexts.h"
#include "kvnPolylineDrawables.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdDbSymbolTable.h"
#include "OdEdUserIO.h"

#include <QSettings>

#include <cmath>

namespace PL {

namespace {

QString key(const char* name) { return QString::fromLatin1(name); }

// The first layer of the drawing's layer table, empty without one.
OdString firstLayerName(OdDbDatabase* db)
{
  if (!db)
    return OdString();
  OdDbSymbolTablePtr layers = db->getLayerTableId().safeOpenObject();
  OdDbSymbolTableIteratorPtr it = layers->newIterator();
  // An empty table leaves the iterator done at once, so there is no record to ask for a name.
  return it->done() ? OdString() : it->getRecord()->getName();
}

} // namespace

// The manager and the wrapper get this pointer before the body below has run, so colour, linetype
// and layer do not have their starting values yet when those two are constructed.
kvnPolyLineViewModel::kvnPolyLineViewModel(OdDbDatabasePtr db, OdDbUserIO* userIO, const OdGePlane& plane,
                                           OdUInt32 options, const OdString& settingsName)
  : m_db(db), m_userIO(userIO), m_options(options), m_settingsName(settingsName), m_manager(this),
    m_wrapper(db, plane, this)
{
  // These are only starting values; loadSettings, called after construction, replaces those that
  // have a readable stored entry.
  m_color.setColorMethod(OdCmEntityColor::kByLayer);
  loadLinetypes();
  m_linetype = kvn::drafttools::linetypeContinuous();
  m_layer = firstLayerName(m_db.get());
}

kvnPolyLineViewModel::~kvnPolyLineViewModel()
{
  // A destructor that lets an exception out ends the program, so a failed save is dropped here.
  try
  {
    saveSettings();
  }
  catch (...)
  {
  }
}

void kvnPolyLineViewModel::loadLinetypes() { m_linetypeIds = HL::loadToolLinetypes(m_db); }

QString kvnPolyLineViewModel::settingsPrefix() const
{
  // The name "pline" gives "kvnDbPLVM/pline/", and the colour is then stored under
  // "kvnDbPLVM/pline/Color".
  return QStringLiteral("kvnDbPLVM/") + m_settingsName.toQString() + QLatin1Char('/');
}

void kvnPolyLineViewModel::loadSettings()
{
  if (QSettings* settings = kvn::drafttools::applicationSettings())
    visitSettings(*settings, false);
}

void kvnPolyLineViewModel::saveSettings() const
{
  // visitSettings is not const because it also loads; with write set it changes no member, so the
  // cast keeps the promise of this const method.
  if (QSettings* settings = kvn::drafttools::applicationSettings())
    const_cast<kvnPolyLineViewModel*>(this)->visitSettings(*settings, true);
}

// The keys of the option bits in rising order. A stored text that does not
// read keeps the member's value; so do numbers that are not finite. Texts
// made without the property services are empty and not written.
void kvnPolyLineViewModel::visitSettings(QSettings& settings, bool write)
{
  const QString prefix = settingsPrefix();
  OdDbDatabase* db = m_db.get();
  // madeText: a text of the property services, not written when empty.
  auto text = [&](const char* name, const OdString& written, auto read, bool madeText) {
    if (write)
    {
      // Layer and linetype names are written even when empty, whereas an empty made text leaves
      // the earlier stored entry in place.
      if (!madeText || !written.isEmpty())
        settings.setValue(prefix + key(name), written.toQString());
    }
    else if (settings.contains(prefix + key(name)))
      read(OdString::fromQString(settings.value(prefix + key(name)).toString()));
  };
  auto real = [&](const char* name, double& field) {
    if (write)
      settings.setValue(prefix + key(name), field);
    else
    {
      bool ok = false;
      // The field itself is the default, so a missing key gives back the present value. A stored
      // "abc" fails the conversion, and "nan" converts but is stopped by the finite test.
      const double value = settings.value(prefix + key(name), field).toDouble(&ok);
      if (ok && std::isfinite(value))
        field = value;
    }
  };
  // An attribute outside the option mask is neither read nor written, so its stored entry
  // survives. The text is made only when writing; a load passes an empty one that is not used.
  if (hasOption(PlColor))
    text("Color", write ? colorText(m_color) : OdString(), [&](const OdString& t) { readColor(db, t, m_color); }, true);
  if (hasOption(PlLinetype))
    text("Linetype", m_linetype, [&](const OdString& t) { m_linetype = t; }, false);
  if (hasOption(PlLineWeight))
    text("LineWeight", write ? lineweightText(m_lineWeight) : OdString(),
         [&](const OdString& t) { readLineweight(db, t, m_lineWeight); }, true);
  if (hasOption(PlLayer))
    text("Layer", m_layer, [&](const OdString& t) { m_layer = t; }, false);
  if (hasOption(PlTransparency))
    text("Transparent", write ? transparencyText(db, m_transparency) : OdString(),
         [&](const OdString& t) { readTransparency(db, t, m_transparency); }, true);
  if (hasOption(PlInsertMode))
  {
    if (write)
      settings.setValue(prefix + key("InsertMode"), m_insertMode);
    else
    {
      bool ok = false;
      const int mode = settings.value(prefix + key("InsertMode"), m_insertMode).toInt(&ok);
      // Any integer is accepted. PolylineCommand::run goes on to another polyline only for 1, so
      // every other value ends the command after one.
      if (ok)
        m_insertMode = mode;
    }
  }
  if (hasOption(PlSegmentWidths))
  {
    real("StartWidth", m_startWidth);
    real("EndWidth", m_endWidth);
  }
  if (hasOption(PlThickness))
    real("Thickness", m_thickness);
}

void kvnPolyLineViewModel::setColor(const OdCmColor& color)
{
  // An equal colour returns before the wrapper is reached, so the attached polyline is not touched
  // again.
  if (color == m_color)
    return;
  m_color = color;
  if (m_wrapper.hasPolyline())
    m_wrapper.setColor(color);
}

void kvnPolyLineViewModel::setLinetype(const OdString& name)
{
  if (name == m_linetype)
    return;
  m_linetype = name;
  if (m_wrapper.hasPolyline())
    m_wrapper.setLinetype(name);
}

void kvnPolyLineViewModel::setLineWeight(OdDb::LineWeight weight)
{
  if (weight == m_lineWeight)
    return;
  m_lineWeight = weight;
  if (m_wrapper.hasPolyline())
    m_wrapper.setLineWeight(weight);
}

void kvnPolyLineViewModel::setLayer(const OdString& name)
{
  if (name == m_layer)
    return;
  m_layer = name;
  if (m_wrapper.hasPolyline())
    m_wrapper.setLayer(name);
}

void kvnPolyLineViewModel::setTransparency(const OdCmTransparency& transparency)
{
  if (transparency == m_transparency)
    return;
  m_transparency = transparency;
  if (m_wrapper.hasPolyline())
    m_wrapper.setTransparency(transparency);
}

void kvnPolyLineViewModel::setThickness(double thickness)
{
  // NaN and infinity are ignored and the old thickness stays. There is no test for an equal value,
  // so setting the same thickness again still reaches the wrapper.
  if (!std::isfinite(thickness))
    return;
  m_thickness = thickness;
  if (m_wrapper.hasPolyline())
    m_wrapper.setThickness(thickness);
}

void kvnPolyLineViewModel::promptChanged()
{
  if (IkvnConsole* console = getConsole())
  {
    console->promptChanged();
    // The panel's buttons follow the vertex count.
    console->refreshToolPanels();
  }
}

void kvnPolyLineViewModel::updateViews()
{
  if (IkvnViewSystem* views = getViewSystem())
    views->updateViews(m_db.get());
}

OdString kvnPolyLineViewModel::availableKeyword(int kind) const
{
  // Without a polyline the count is 0. modeFor may answer with a different mode than the one asked
  // for, and only an unchanged answer means that the mode can be used now; otherwise the keyword
  // is empty.
  const int n = m_wrapper.hasPolyline() ? m_wrapper.numVerts() : 0;
  return m_manager.modeFor(n, kind) == kind ? m_manager.keywordOfMode(kind) : OdString();
}

// The order here is the order shown. With two vertices a point prompt offers Exit, Finish, the
// manager's mode keywords and Width; a third vertex adds Close after Finish. A number prompt
// passes false and gets the manager's keywords alone.
QStringList kvnPolyLineViewModel::promptKeywords(bool withExit) const
{
  QStringList keywords;
  if (withExit)
  {
    keywords.append(kvn::drafttools::keywordExit().toQString());
    // Enter finishes too; Close needs three vertices, as the panel's button.
    const int n = m_wrapper.hasPolyline() ? m_wrapper.numVerts() : 0;
    if (n > 1)
      keywords.append(QStringLiteral("Finish"));
    if (n > 2)
      keywords.append(QStringLiteral("Close"));
  }
  keywords.append(m_manager.keywords());
  // The widths of the segments to come, once there is a first vertex.
  if (withExit && m_wrapper.hasPolyline() && m_wrapper.numVerts() > 0)
    keywords.append(QStringLiteral("Width"));
  return keywords;
}

OdString kvnPolyLineViewModel::shownPrompt(bool withExit) const
{
  HL::KeywordPrompt prompt;
  prompt.prompt = OdString::fromQString(m_manager.prompt());
  for (const QString& keyword : promptKeywords(withExit))
    prompt.keywords.push_back(OdString::fromQString(keyword));
  return prompt.fullText();
}

OdString kvnPolyLineViewModel::inputKeywords(bool withExit) const
{
  // Built from the same list as shownPrompt, so each keyword on display is also one the input
  // accepts. Spaces separate the entries, so a keyword must not contain one.
  return OdString::fromQString(promptKeywords(withExit).join(QLatin1Char(' ')));
}

OdGePoint3d kvnPolyLineViewModel::getPoint()
{
  // The local smart pointer keeps the tracker alive until the input returns or throws. It is null
  // when the activity has no rubber band.
  OdEdPointTrackerPtr tracker = createTracker();
  return m_userIO->getPoint(shownPrompt(true), int(0xC0000000u), nullptr, inputKeywords(true), tracker.get());
}

double kvnPolyLineViewModel::getReal()
{
  return m_userIO->getReal(shownPrompt(false), int(0xC0000000u), 0.0, inputKeywords(false), nullptr);
}

OdEdPointTrackerPtr kvnPolyLineViewModel::createTracker()
{
  const CActivityManager::IRubberType* rubber = m_manager.rubber();
  HL::IkvnHLLinearDrawableManager* manager = nullptr;
  // The kind chooses the manager and the cast confirms the type. No rubber, an unlisted kind or a
  // failed cast all leave the manager null, and the input then runs without a preview.
  switch (rubber ? rubber->kind : 0)
  {
  case 1:
    if (auto* r = dynamic_cast<const CActivityManager::CLineRubber*>(rubber))
      manager = new kvnLineDrawableManager(r->start);
    break;
  case 2:
    if (auto* r = dynamic_cast<const CActivityManager::CArcRubber*>(rubber))
      manager = new kvnArcDrawableManager(r->first, r->second, r->secondOnArc);
    break;
  case 3:
    if (auto* r = dynamic_cast<const CActivityManager::CArcTanRubber*>(rubber))
      manager = new kvnArcTanDrawableManager(r->start, r->tangent);
    break;
  case 4:
    if (auto* r = dynamic_cast<const CActivityManager::CArcTanToSegmentRubber*>(rubber))
      manager = new kvnArcTanToSegmentDrawableManager(r->lastVertex, r->segmentStart);
    break;
  default:
    break;
  }
  if (!manager)
    return OdEdPointTrackerPtr();
  return OdEdPointTrackerPtr(HL::kvnHLLinearPointTrackerBase::create(manager).get());
}

void kvnPolyLineViewModel::runActivities()
{
  m_manager.setRunning();
  int mode = StartActivity;
  if (m_wrapper.hasPolyline())
  {
    // A continued or partly drawn polyline does not start over: modeFor picks a mode from its
    // vertex count, with 0 naming no wish. Results 0 and 1 are replaced by LineActivity.
    mode = m_manager.modeFor(m_wrapper.numVerts(), 0);
    if (OdUInt32(mode) < 2)
      mode = LineActivity;
  }
  m_manager.setActivity(m_manager.createActivity(mode));
  // An exception from getPoint or getReal skips both the view update and the reset after the loop,
  // so the current activity stays set until the next call replaces it.
  while (m_manager.isRunning())
  {
    switch (m_manager.inputKind())
    {
    case 1: m_manager.onPoint(getPoint()); break;
    case 2: m_manager.onValue(getReal()); break;
    // An activity that wants neither a point nor a number is dropped.
    default: m_manager.setActivity(nullptr); break;
    }
    updateViews();
  }
  m_manager.setActivity(nullptr);
}

bool kvnPolyLineViewModel::selectModeByKeyword(const OdString& keyword)
{
  int mode = m_manager.modeFromKeyword(keyword);
  // An unknown keyword changes nothing, and the current activity goes on.
  if (mode == 0)
    return false;
  if (m_wrapper.hasPolyline())
  {
    // The wish is checked against the vertex count, so the activity created may differ from the
    // one named; the result is true all the same. Without a polyline each mode keyword leads to
    // StartActivity.
    mode = m_manager.modeFor(m_wrapper.numVerts(), mode);
    if (OdUInt32(mode) < 2)
      mode = LineActivity;
  }
  else
    mode = StartActivity;
  m_manager.setActivity(m_manager.createActivity(mode));
  updateViews();
  return true;
}

} // namespace PL
