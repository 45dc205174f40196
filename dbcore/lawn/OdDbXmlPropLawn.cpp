/*
 * Builds the property pages of a lawn and writes edited texts back into it. Three page classes
 * share one implementation, and getPageIndex picks what getPropertyValues shows: 20 goes to the
 * base class, 30 gives the report page, other values the lawn page. Each call first asks lawnOf
 * for its lawn, which is the tool panel's own object when one is set and the described drawing
 * object otherwise. Property names are encoded with a letter when a page is written, and
 * setPropertyValue parses the path with the same letters to find the group and the item. An edit
 * to a lawn of the drawing ends in a new layout, while a panel lawn just keeps the value.
 */
#include "OdDbXmlPropLawn.h"
#include "kvnDescribedObject.h"
#include "kvnXmlPropNResEntity.h"

#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "OdPropContext.h"
#include "OdPropServices.h"
#include "kvnEncodedPropertyNames.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnLawnReport.h"

#include "OdDbTextStyleTable.h"
#include "OdDbTextStyleTableRecord.h"
#include "OdError.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

#include <cmath>

namespace
{
typedef kvnFieldEntityUnitTransform Units;

// The English text is the lookup key in the translation context kvnDbLawn, so changing a literal
// here also cuts it off from its translation.
OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("kvnDbLawn", text)); }

const OdString kSource(OD_T("LAWN"));

// Items carry the letter 0; setPropertyValue and getPropertyPossibleValues parse with that same
// letter. The groups use C, R and P, so one path can be asked for its group and for its item
// separately.
OdString item(const char* name) { return encodePropertyName(OdString(name), L'0'); }

OdString number(double v)
{
  // %g keeps six significant digits and drops trailing zeros: 12.0 is shown as 12 and 0.25 as
  // 0.25.
  OdString s;
  s.format(OD_T("%g"), v);
  return s;
}

// A plain number; false for text that is none.
bool plainNumber(const OdString& text, double& value)
{
  bool ok = false;
  const double v = text.toQString().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v))
    return false;
  value = v;
  return true;
}

// The position in this table is the row number used by getAddInReport and setAddInReport, by the
// values array in writeReportPage and by the flags filed with the lawn. Reordering it would attach
// stored flags to other rows; the strings themselves are the property names setReportRow compares
// with.
const char* const kReportItems[kvnDbLawn::kReportRows] = {"LawnRolls", "TapeLength", "GlueWeight", "PGJTapeLength",
                                                          "Staples",   "AntiWeed",   "Sand",       "Edging"};
// Runs parallel to kReportItems: the title at index 5, Anti-Weed, belongs to the item AntiWeed.
const char* const kReportTitles[kvnDbLawn::kReportRows] = {"Lawn Rolls",        "Joint tape packs", "Glue buckets",
                                                           "Pre-glued Joint Tape", "Staples per packs", "Anti-Weed",
                                                           "Infill packs",      "Edgings"};
} // namespace

OdPropBasePtr OdDbXmlPropLawn::create() { return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropLawn>::createObject().get()); }
OdPropBasePtr OdDbXmlPropLawnHatch::create()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropLawnHatch>::createObject().get());
}
OdPropBasePtr OdDbXmlPropLawnReport::create()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropLawnReport>::createObject().get());
}

const OdString& OdDbXmlPropLawn::getDisplayName() const
{
  // Translated on the first call and then kept, because the method returns a reference that must
  // outlive the call.
  static const OdString name = tr("Lawn");
  return name;
}
const OdString& OdDbXmlPropLawnHatch::getDisplayName() const
{
  static const OdString name = tr("Hatch");
  return name;
}
const OdString& OdDbXmlPropLawnReport::getDisplayName() const
{
  static const OdString name = tr("Report");
  return name;
}

// Gives the combo text for an algorithm id: 0 and 1 have one, any other id gives an empty string.
// stringToAlgorithm is the way back, and both compare translated texts, so the literals must be
// spelled alike in the two methods and in getPropertyPossibleValues.
OdString OdDbXmlPropLawn::algorithmToString(int alg)
{
  return alg == 0 ? tr("Optimized") : alg == 1 ? tr("Continuos") : OdString();
}

// The fallback is returned for a text that matches neither choice. setLawnProperty passes the
// current id, so an unknown text counts as no change.
int OdDbXmlPropLawn::stringToAlgorithm(const OdString& text, int fallback)
{
  if (text == tr("Optimized"))
    return 0;
  if (text == tr("Continuos"))
    return 1;
  return fallback;
}

// Creates a lawn that belongs to no drawing space and hands it to SetLocalLawn. Without a database
// it keeps the constructor's values.
void OdDbXmlPropLawn::CreateLocalObject(OdDbDatabase* db)
{
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  if (db)
    lawn->setDatabaseDefaults(db);
  SetLocalLawn(lawn, db);
}

// From here on lawnOf returns this lawn instead of the described object. The pointer is shared,
// not cloned, so several pages given the same lawn all edit one object. Both fold states start
// closed again for the new lawn.
void OdDbXmlPropLawn::SetLocalLawn(const kvnDbLawnPtr& lawn, OdDbDatabase* db)
{
  m_reportExpanded = m_reportPropsExpanded = false;
  m_temp = lawn;
  setDatabase(db);
  // The base class gets the same object under its own type, so the hatch page and the lawn page
  // work on one lawn.
  SetLocalObject(OdSmartPtr<kvnDbPolyShapeBase>(m_temp.get()));
}

kvnDbLawnPtr OdDbXmlPropLawn::lawnOf(OdDb::OpenMode mode) const
{
  // The panel's lawn wins and is returned as it stands; mode counts only for the described object.
  // A caller that writes must therefore check isWriteEnabled itself.
  if (!m_temp.isNull())
    return m_temp;
  return kvnDescribedObject<kvnDbLawn>(*this, mode);
}

void OdDbXmlPropLawn::writeLawnPage(OdPropContext& root, const kvnDbLawn* lawn) const
{
  // A panel lawn may have no database of its own; the page's database then supplies the units for
  // the suffixes.
  OdDbDatabase* db = lawn->database() ? lawn->database() : OdDbDatabase::cast(database()).get();
  OdPropContext cat = root.addCategory(encodePropertyName(OD_T("LawnProperties"), L'C'));
  cat.setVisibleName(tr("Lawn Properties"));
  // The two helpers differ in how the value becomes text: distance formats it as a length through
  // valueToString, real writes the bare number and shows its unit as a suffix.
  auto distance = [&](const char* name, double v, const char* title) {
    cat.addProperty(item(name), OdPropContext::valueToString(this, OdVariant(v), OD_T("distance")), OD_T("distance"))
      .setVisibleName(tr(title));
  };
  auto real = [&](const char* name, double v, const char* title, const OdString& suffix) {
    cat.addProperty(item(name), number(v), OD_T("double")).setVisibleName(tr(title)).attr(OD_T("suffix"), suffix);
  };
  distance("Width", lawn->getWidth(), "Roll Width");
  distance("Length", lawn->getLength(), "Roll Length");
  cat.addProperty(item("Angle"), OdPropContext::valueToString(this, OdVariant(lawn->getAngle()), OD_T("angle")),
                  OD_T("angle"))
    .setVisibleName(tr("Roll Direction"))
    .attr(OD_T("Min"), OD_T("0"))
    .attr(OD_T("Max"), OD_T("360"))
    .attr(OD_T("decimals"), OD_T("2"))
    .attr(OD_T("step"), OD_T("1"));
  distance("ExtraLength", lawn->getExtraLength(), "Extra length");
  distance("TapeLengthPack", lawn->getTapeLengthPack(), "Joint tape per pack");
  real("GlueWeightPack", lawn->getGlueWeightPack(), "Glue weight per pack", Units::getWeightSuffix(db));
  distance("PGJTapeLengthPack", lawn->getPGJTapeLengthPack(), "Pre-glued joint tape per pack");
  distance("StaplesDistance", lawn->getStapleDistance(), "Staple Distance");
  cat.addProperty(item("StaplesPack"), number(lawn->getStaplesPack()), OD_T("int"))
    .setVisibleName(tr("Staples per pack"))
    .attr(OD_T("suffix"), tr("pcs"));
  real("AntiWeedExtra", lawn->getAntiWeedExtra(), "Anti-Weed-Extra", OD_T("%"));
  real("SandDencity", lawn->getSandDencity(), "Infill per unit", Units::getAreaDensitySuffix(db));
  real("SandPack", lawn->getSandPack(), "Infill weight per package", Units::getWeightSuffix(db));
  real("EdgingExtra", lawn->getEdgingExtra(), "Edging extra", OD_T("%"));
  cat.addProperty(item("Alg"), algorithmToString(lawn->getAlgId()), OD_T("combo")).setVisibleName(tr("Algorithm"));
  // The minimum cutting length can be edited just for algorithm 1; with algorithm 0 the field is
  // shown but disabled.
  cat.addProperty(item("MinLength"), OdPropContext::valueToString(this, OdVariant(lawn->getMinLength()), OD_T("distance")),
                  OD_T("distance"))
    .setVisibleName(tr("Minimum cutting length"))
    .setEnabled(lawn->getAlgId() == 1);
}

void OdDbXmlPropLawn::writeReportPage(OdPropContext& root, const kvnDbLawn* lawn) const
{
  OdDbDatabase* db = lawn->database() ? lawn->database() : OdDbDatabase::cast(database()).get();
  // With a panel lawn the page shows the check boxes and the report settings. Figures and measures
  // are left out, and the fold states remembered by setPropertyValue are applied.
  const bool panel = !m_temp.isNull();
  OdPropContext report = root.addCategory(encodePropertyName(OD_T("Report"), L'R'));
  report.setVisibleName(tr("Report"));
  if (panel)
    report.setExpanded(m_reportExpanded);
  // One figure per row, in the order of kReportItems. The first five are whole counts already; the
  // last three are rounded half up, so an area of 12.5 becomes 13.
  const double values[kvnDbLawn::kReportRows] = {double(lawn->getCountRolls()),
                                                 double(lawn->getTapePiece()),
                                                 double(lawn->getGluePiece()),
                                                 double(lawn->getPgjTapePiece()),
                                                 double(lawn->getStaplePiece()),
                                                 std::floor(lawn->getFixedAntiWeedArea() + 0.5),
                                                 std::floor(lawn->getSandPiece() + 0.5),
                                                 std::floor(lawn->getFixEdgingLength() + 0.5)};
  for (int i = 0; i < kvnDbLawn::kReportRows; ++i)
  {
    // Each row is a small toolbar of its own that holds the check box and, outside the panel, the
    // figure beside it.
    OdPropContext bar = report.addCategory(OdString(kReportItems[i]) + OD_T("Toolbar"));
    bar.setExpandable(false).setLayout(1).setVisibleName(OdString());
    OdPropContext box = bar.addProperty(encodePropertyName(OdString(kReportItems[i]), L'0'),
                                        lawn->getAddInReport(i) ? OD_T("true") : OD_T("false"), OD_T("bool"));
    box.attr(OD_T("label_align"), OD_T("left"));
    if (panel)
    {
      // Here the box carries the title itself. In the drawing's page the title goes to the figure
      // and the box stays without a name.
      box.setVisibleName(tr(kReportTitles[i]));
      continue;
    }
    box.setVisibleName(OdString()).attr(OD_T("alignment"), OD_T("left"));
    // Row 5 is an area and row 7 a length, so they take the unit suffixes that fit the converted
    // figures from getFixedAntiWeedArea and getFixEdgingLength; the other rows count pieces.
    const OdString suffix = i == 5   ? Units::getAreaSuffix(db, true)
                            : i == 7 ? Units::getDistanceSuffix(db, Units::kDisplayMeters)
                                     : tr("pcs");
    bar.addProperty(OdString(kReportItems[i]) + OD_T("Val"), number(values[i]), OD_T("int"))
      .setVisibleName(tr(kReportTitles[i]))
      .attr(OD_T("label_align"), OD_T("left"))
      .attr(OD_T("alignment"), OD_T("right"))
      .setEnabled(false)
      .attr(OD_T("suffix"), suffix);
  }
  if (!panel)
  {
    report.addProperty(item("PerimeterLawn"), number(lawn->getFixedLawnPerimeter()), OD_T("double"))
      .setVisibleName(tr("Perimeter Lawn"))
      .setEnabled(false)
      .attr(OD_T("suffix"), Units::getDistanceSuffix(db, Units::kDisplayMeters));
    report.addProperty(item("LawnArea"), number(lawn->getFixedLawnArea()), OD_T("double"))
      .setVisibleName(tr("Area Lawn"))
      .setEnabled(false)
      .attr(OD_T("suffix"), Units::getAreaSuffix(db, true));
  }
  OdPropContext props = root.addCategory(encodePropertyName(OD_T("RepProp"), L'P'));
  props.setVisibleName(tr("Report properties"));
  if (panel)
    props.setExpanded(m_reportPropsExpanded);
  OdPropContext style = props.addProperty(OD_T("TextStyleCat"), OdString(), OD_T("toolbar"));
  style.attr(OD_T("alignment"), OD_T("fill"));
  // getTextStyle is not const: with an empty style name it picks the drawing's first style and
  // stores it, opening the lawn for write if needed. Showing this page can therefore modify the
  // lawn.
  style.addProperty(item("TextStyle"), const_cast<kvnDbLawn*>(lawn)->getTextStyle(), OD_T("combo"))
    .setVisibleName(tr("TextStyle"));
  style.addProperty(item("TextSize"), OdPropContext::valueToString(this, OdVariant(lawn->getTextSize()), OD_T("distance")),
                    OD_T("distance"))
    .setVisibleName(tr("Size"));
  style.addProperty(item("TextStyleDialog"), OdString(), OD_T("button"))
    .attr(OD_T("ButtonText"), OdString())
    .setVisibleName(OdString())
    .setImageHeight(16)
    .attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/img_043.png"))
    .attr(OD_T("alignment"), OD_T("right"));
  props.addProperty(item("Name"), lawn->getName(), OD_T("string")).setVisibleName(tr("Report Name"));
  props.addProperty(item("Dx"), OdPropContext::valueToString(this, OdVariant(lawn->getOffset().x), OD_T("distance")),
                    OD_T("distance"))
    .setVisibleName(tr("DX Report"));
  props.addProperty(item("Dy"), OdPropContext::valueToString(this, OdVariant(lawn->getOffset().y), OD_T("distance")),
                    OD_T("distance"))
    .setVisibleName(tr("DY Report"));
  props.addProperty(item("RollDistance"),
                    OdPropContext::valueToString(this, OdVariant(lawn->getDistanceBetweenRoll()), OD_T("distance")),
                    OD_T("distance"))
    .setVisibleName(tr("Row/Column spacing"));
  props.addProperty(item("MaxRollRows"), number(lawn->getCountRollsInColumn()), OD_T("int"))
    .setVisibleName(tr("Max Roll rows"))
    .attr(OD_T("suffix"), tr("pcs"));
}

// Returns false when there is no lawn to show. Otherwise it fills root with the one page that
// belongs to this object's page index.
bool OdDbXmlPropLawn::getPropertyValues(OdPropContext& root) const
{
  setCurrentPropertySourceName(kSource);
  kvnDbLawnPtr lawn = lawnOf(OdDb::kForRead);
  if (lawn.isNull())
    return false;
  switch (getPageIndex())
  {
  case 20:
  {
    const bool written = OdDbXmlPropPolyShapeBase::getPropertyValues(root);
    // Set again because the base call may have put its own source name in place of LAWN.
    setCurrentPropertySourceName(kSource);
    return written;
  }
  case 30: writeReportPage(root, lawn); return true;
  default: writeLawnPage(root, lawn); return true;
  }
}

bool OdDbXmlPropLawn::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const
{
  setCurrentPropertySourceName(kSource);
  const OdString name = parsePropertyName(path, L'0');
  if (name == OD_T("Alg"))
  {
    values.append(tr("Optimized"));
    values.append(tr("Continuos"));
    return true;
  }
  // The style list is offered just inside the report settings group, whose letter is P; the same
  // name elsewhere goes to the base class.
  if (name == OD_T("TextStyle") && !parsePropertyName(path, L'P').isEmpty())
  {
    kvnDbLawnPtr lawn = lawnOf(OdDb::kForRead);
    OdDbDatabase* db = lawn.isNull() ? nullptr : lawn->database();
    // The lawn's database comes first and the page's second, as in writeLawnPage. With neither
    // there is no style table to list, and the call returns false.
    if (!db)
      db = OdDbDatabase::cast(database()).get();
    if (!db)
      return false;
    OdDbTextStyleTablePtr table = db->getTextStyleTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
      values.append(it->getRecord()->getName());
    return true;
  }
  return OdDbXmlPropPolyShapeBase::getPropertyPossibleValues(path, values, icons);
}

namespace
{
// A typed value written into the lawn through its setter when it differs;
// changed tells whether any was. Texts that are no number change nothing.
struct LawnValueWriter
{
  kvnDbLawn* lawn;
  // value and changed are references to the locals of setPropertyValue, so a writer must not
  // outlive that call. The helpers take the writer as const and can still set changed through the
  // reference.
  const OdString& value;
  OdDbUnitsFormatter* units;
  bool& changed;

  void write(double current, double next, void (kvnDbLawn::*setter)(double)) const
  {
    // Typing the value already in place writes nothing and leaves changed alone, which spares the
    // lawn a new layout.
    if (next != current)
    {
      (lawn->*setter)(next);
      changed = true;
    }
  }
  void linear(double current, void (kvnDbLawn::*setter)(double)) const
  {
    // The formatter reports a text it can't read by throwing OdError. It is swallowed here, so the
    // lawn keeps its value and the edit counts as handled without a change.
    try
    {
      if (units)
        write(current, units->unformatLinear(value), setter);
    }
    catch (const OdError&)
    {
    }
  }
  void plain(double current, void (kvnDbLawn::*setter)(double)) const
  {
    double v = 0.0;
    if (plainNumber(value, v))
      write(current, v, setter);
  }
};

bool isReportPropertyName(const OdString& name)
{
  return name == OD_T("Dx") || name == OD_T("Dy") || name == OD_T("Name") || name == OD_T("RollDistance")
         || name == OD_T("MaxRollRows") || name == OD_T("TextStyle") || name == OD_T("TextSize")
         || name == OD_T("TextStyleDialog");
}

// A report row's check box; false for a name that is no row.
bool setReportRow(kvnDbLawn* lawn, const OdString& name, const OdString& value, bool& changed)
{
  bool handled = false;
  for (int i = 0; i < kvnDbLawn::kReportRows; ++i)
    if (name == OdString(kReportItems[i]))
    {
      // Any text other than true clears the box.
      const bool on = value == OD_T("true");
      if (lawn->getAddInReport(i) != on)
      {
        lawn->setAddInReport(i, on);
        changed = true;
      }
      // Set even when the flag already had that value, so that the caller can tell a known row
      // without a change from an unknown name.
      handled = true;
    }
  return handled;
}

// One of the report's own properties (isReportPropertyName).
void setReportProperty(const LawnValueWriter& w, OdDbDatabase* db, const OdString& name)
{
  kvnDbLawn* lawn = w.lawn;
  const OdString& value = w.value;
  if (name == OD_T("Dx") || name == OD_T("Dy"))
  {
    try
    {
      if (w.units)
      {
        // The offset is changed on a copy, because Dx and Dy are two properties of one point:
        // editing Dx must write the old y back with it. isEqualTo compares with a tolerance, so a
        // shift too small to matter is not stored.
        OdGePoint2d offset = lawn->getOffset();
        (name == OD_T("Dx") ? offset.x : offset.y) = w.units->unformatLinear(value);
        if (!offset.isEqualTo(lawn->getOffset()))
        {
          lawn->setOffset(offset);
          w.changed = true;
        }
      }
    }
    catch (const OdError&)
    {
    }
  }
  else if (name == OD_T("Name"))
  {
    if (value != lawn->getName())
    {
      lawn->setName(value);
      w.changed = true;
    }
  }
  else if (name == OD_T("RollDistance"))
    w.linear(lawn->getDistanceBetweenRoll(), &kvnDbLawn::setDistanceBetweenRoll);
  else if (name == OD_T("MaxRollRows"))
  {
    bool ok = false;
    // toUInt rejects a sign or a fraction, so -3 and 2.5 change nothing.
    const unsigned rows = value.toQString().trimmed().toUInt(&ok);
    if (ok)
    {
      // A row count below 1 would divide the roll number by 0.
      const int next = rows < 1 ? 1 : int(std::min(rows, 100000u));
      if (next != lawn->getCountRollsInColumn())
      {
        lawn->setCountRollsInColumn(next);
        w.changed = true;
      }
    }
  }
  else if (name == OD_T("TextStyle"))
  {
    if (value != lawn->getTextStyle())
    {
      lawn->setTextStyle(value);
      w.changed = true;
    }
  }
  else if (name == OD_T("TextSize"))
    w.plain(lawn->getTextSize(), &kvnDbLawn::setTextSize);
  else if (name == OD_T("TextStyleDialog"))
  {
    // The chooser sets the drawing's current style; the lawn takes it.
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      app->showTextStyles();
    // The current style is read right after the call, so just a choice made before showTextStyles
    // returns is taken over.
    if (db && db->getTEXTSTYLE() != lawn->getTextStyleId() && db->getTEXTSTYLE().isValid())
    {
      lawn->setTextStyleId(db->getTEXTSTYLE());
      w.changed = true;
    }
  }
}

// One of the layout's and the materials' properties; false for a name that
// is none of them (the shape's own page then takes it).
bool setLawnProperty(const LawnValueWriter& w, const OdString& name)
{
  kvnDbLawn* lawn = w.lawn;
  const OdString& value = w.value;
  // A name that matches returns true at the end even if its text was no number and nothing was
  // written. False is kept for unknown names, since it sends the edit on to the base class.
  if (name == OD_T("Width"))
    w.linear(lawn->getWidth(), &kvnDbLawn::setWidth);
  else if (name == OD_T("Length"))
    w.linear(lawn->getLength(), &kvnDbLawn::setLength);
  else if (name == OD_T("ExtraLength"))
    w.linear(lawn->getExtraLength(), &kvnDbLawn::setExtraLength);
  else if (name == OD_T("Angle"))
  {
    try
    {
      if (w.units)
        w.write(lawn->getAngle(), w.units->unformatAngle(value), &kvnDbLawn::setAngle);
    }
    catch (const OdError&)
    {
    }
  }
  else if (name == OD_T("TapeLengthPack"))
    w.plain(lawn->getTapeLengthPack(), &kvnDbLawn::setTapeLengthPack);
  else if (name == OD_T("GlueWeightPack"))
    w.plain(lawn->getGlueWeightPack(), &kvnDbLawn::setGlueWeightPack);
  else if (name == OD_T("PGJTapeLengthPack"))
    w.plain(lawn->getPGJTapeLengthPack(), &kvnDbLawn::setPGJTapeLengthPack);
  else if (name == OD_T("StaplesDistance"))
    w.plain(lawn->getStapleDistance(), &kvnDbLawn::setStapleDistance);
  else if (name == OD_T("SandDencity"))
    w.plain(lawn->getSandDencity(), &kvnDbLawn::setSandDencity);
  else if (name == OD_T("SandPack"))
    w.plain(lawn->getSandPack(), &kvnDbLawn::setSandPack);
  else if (name == OD_T("MinLength"))
    w.plain(lawn->getMinLength(), &kvnDbLawn::setMinLength);
  else if (name == OD_T("StaplesPack") || name == OD_T("AntiWeedExtra") || name == OD_T("EdgingExtra"))
  {
    double v = 0.0;
    // The bound keeps the conversion to int in range; a larger number would make it undefined. The
    // fraction is cut off, so 7.9 is stored as 7, and with 7 already in place nothing changes.
    if (plainNumber(value, v) && std::fabs(v) < 2e9)
    {
      const int next = int(v);
      if (name == OD_T("StaplesPack") && next != lawn->getStaplesPack())
        lawn->setStaplesPack(next), w.changed = true;
      else if (name == OD_T("AntiWeedExtra") && next != int(lawn->getAntiWeedExtra()))
        lawn->setAntiWeedExtra(next), w.changed = true;
      else if (name == OD_T("EdgingExtra") && next != int(lawn->getEdgingExtra()))
        lawn->setEdgingExtra(next), w.changed = true;
    }
  }
  else if (name == OD_T("Alg"))
  {
    const int next = OdDbXmlPropLawn::stringToAlgorithm(value, lawn->getAlgId());
    if (next != lawn->getAlgId())
    {
      lawn->setAlgId(next);
      w.changed = true;
    }
  }
  else
    return false;
  return true;
}
} // namespace

// Finds the group and item in the path, writes the value through one of the three helpers and asks
// for a new layout when something changed. The result tells whether the property was known, not
// whether the lawn changed; action is set here just for a change.
bool OdDbXmlPropLawn::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  setCurrentPropertySourceName(kSource);
  const OdString name = parsePropertyName(path, L'0');
  const bool inReport = !parsePropertyName(path, L'R').isEmpty();
  const bool inRepProp = !parsePropertyName(path, L'P').isEmpty();
  kvnDbLawnPtr lawn = lawnOf(OdDb::kForWrite);
  if (lawn.isNull())
    return false;
  // lawnOf ignores the open mode for a panel lawn, so write access is made sure of here before a
  // setter asserts it.
  if (!lawn->isWriteEnabled())
    lawn->upgradeOpen();
  OdDbDatabase* db = lawn->database() ? lawn->database() : OdDbDatabase::cast(database()).get();
  OdDbUnitsFormatter* units = db ? &db->formatter() : nullptr;
  bool changed = false;
  const LawnValueWriter writer{lawn.get(), value, units, changed};
  if (inReport)
  {
    // The group being edited is remembered as open and the other as closed. writeReportPage uses
    // this when the panel's page is built again after the edit.
    m_reportExpanded = true;
    m_reportPropsExpanded = false;
    // PerimeterLawn and LawnArea sit in this group too, but they are no check box rows, so a write
    // to them ends here with false.
    if (!setReportRow(lawn.get(), name, value, changed))
      return false;
  }
  else if (inRepProp && isReportPropertyName(name))
  {
    m_reportPropsExpanded = true;
    m_reportExpanded = false;
    setReportProperty(writer, db, name);
  }
  else if (!setLawnProperty(writer, name))
  {
    // The panel's lawn is handed to the base again before the base takes the edit, so that it
    // writes to this lawn.
    if (!m_temp.isNull())
      SetLocalObject(OdSmartPtr<kvnDbPolyShapeBase>(m_temp.get()));
    return OdDbXmlPropPolyShapeBase::setPropertyValue(path, value, action);
  }
  if (changed)
  {
    if (m_temp.isNull())
    {
      // The old layout is dropped first and then computed anew from the changed values. A panel
      // lawn skips this step.
      lawn->invalidateResults(true);
      lawn->updateResults();
    }
    action = 12;
  }
  return true;
}

void kvnDbLawn::registerPropertySources()
{
  if (OdPropServices* services = getPropServices())
  {
    // Three factories stand under one class name, one for each page of the lawn.
    // unregisterPropertySources has to name the same three pairs, so a page added here must be
    // added there as well.
    services->registerSourceFactory(OD_T("kvnDbLawn"), &OdDbXmlPropLawn::create, -1);
    services->registerSourceFactory(OD_T("kvnDbLawn"), &OdDbXmlPropLawnHatch::create, -1);
    services->registerSourceFactory(OD_T("kvnDbLawn"), &OdDbXmlPropLawnReport::create, -1);
  }
}

void kvnDbLawn::unregisterPropertySources()
{
  if (OdPropServices* services = getPropServices())
  {
    services->unregisterSourceFactory(OD_T("kvnDbLawn"), &OdDbXmlPropLawn::create);
    services->unregisterSourceFactory(OD_T("kvnDbLawn"), &OdDbXmlPropLawnHatch::create);
    services->unregisterSourceFactory(OD_T("kvnDbLawn"), &OdDbXmlPropLawnReport::create);
  }
}
