/*
 * Presents a hatch as a page of named text values and turns one edited text back into a change of
 * the hatch. Reading opens the hatch, works on a normalised clone when needed, and adds either
 * pattern rows or gradient rows by hatch type. Writing sends the property name through the steps
 * of HatchEdit, which work on a clone, and the original is opened for write only after an edit has
 * succeeded. Parsers throw RefusedValue on bad numbers, which the setter turns into a refusal
 * text. Property names link rows, choice lists and edit steps, so a rename must reach each of
 * them.
 */
#include "OdDbXmlPropHatch.h"
#include "kvnColorUtils.h"

#include "IkvnAppSettings.h"
#include "IkvnConsole.h"
#include "kvnPropSourceRegistration.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnHatchPropHelpers.h"
#include "kvnPropEditRefusal.h"

#include "OdDbDatabase.h"
#include "OdDbHatch.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QObject>

#include <cmath>

namespace {

// Category part of the paths on this page, as in HatchProperties/PatternName. The readers of a
// path compare the text before the first slash with it.
const OdChar* const kCategory = OD_T("HatchProperties");

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// placement() and pattern() compare with exactly this lower-case "true" and take other text as
// false, so the spelling must stay in step with them.
OdString boolText(bool b) { return b ? OdString(OD_T("true")) : OdString(OD_T("false")); }

// The described hatch and its drawing; both null when either is missing.
bool hatchAndDrawing(const OdPropBase& source, OdDbHatchPtr& hatch, OdDbDatabase*& db)
{
  // An object of another kind throws, while a missing object or a hatch outside a drawing just
  // gives false, which the callers pass on as their own result.
  OdDbObjectPtr object = source.openObject(OdDb::kForRead);
  if (!object.isNull() && !object->isKindOf(OdDbHatch::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbHatch::desc());
  // Without an object the source's own database is still checked for its kind, so a foreign
  // database throws before the false return is reached.
  OdRxObject* base = object.isNull() ? source.database() : static_cast<OdRxObject*>(object->database());
  if (base && !base->isKindOf(OdDbDatabase::desc()))
    throw OdError_NotThatKindOfClass(base->isA(), OdDbDatabase::desc());
  if (object.isNull() || !base)
    return false;
  hatch = OdDbHatchPtr(static_cast<OdDbHatch*>(object.get()));
  db = static_cast<OdDbDatabase*>(base);
  return true;
}

// Formats the pattern scale with at most four decimals, independent of the drawing's unit
// formatter.
OdString scaleText(double scale)
{
  const double magnitude = std::fabs(scale);
  // Such small scales would otherwise print as a row of zeros, perhaps with a minus sign: 0.00003
  // gives 0, while 0.00006 passes this test and prints 0.0001.
  if (magnitude < 5.1e-5)
    return OD_T("0");
  // Large scales switch to exponent form, so 1500000 becomes 1.5000E+06. The sign survives because
  // scale is printed, not magnitude.
  if (magnitude >= 1000000.0)
    return OdString().format(L"%.4E", scale);
  QString text = QString::asprintf("%.4f", scale);
  // Trailing zeros go, but one digit stays after the point: 2.5000 becomes 2.5 and 1.0000 becomes
  // 1.0.
  while (text.size() > 2 && text.endsWith(QLatin1Char('0')) && text.at(text.size() - 2) != QLatin1Char('.'))
    text.chop(1);
  return OdString::fromQString(text);
}

// Flattens small components of the normal before they are printed with one decimal. Without it
// -0.03 would appear as -0.0.
double shown(double c) { return std::fabs(c) <= 0.051 ? 0.0 : c; }

// The decimal number after the prefix (0 without digits).
unsigned indexAfter(const OdString& name, int prefixLength)
{
  // Reading stops at the first character that is no digit. GradientColor12 with a prefix of 13
  // gives 12, and plain GradientColor gives 0, which addresses the first stop.
  const QString digits = name.toQString().mid(prefixLength);
  unsigned value = 0;
  for (QChar c : digits)
  {
    if (!c.isDigit())
      break;
    value = value * 10 + unsigned(c.digitValue());
  }
  return value;
}

using kvn::utils::color::aciColor;

// A working copy of the colour stops: colors[i] and values[i] describe the same stop. Changes to
// the arrays reach the hatch only through applyTo().
struct Gradient
{
  OdCmColorArray colors;
  OdGeDoubleArray values;
  explicit Gradient(const OdDbHatch* hatch)
  {
    unsigned count = 0;
    hatch->getGradientColors(count, colors, values);
  }
  void applyTo(OdDbHatch* hatch) const
  {
    // One count serves both arrays, so values needs at least as many entries as colors. Code that
    // appends to one must append to the other.
    hatch->setGradientColors(colors.size(), colors.asArrayPtr(), values.asArrayPtr());
  }
};

// Numbers that do not parse leave the hatch as it was.
class RefusedValue
{
};

// Parses with the static formatter, whatever formatter the source has. OdError is turned into
// RefusedValue because the setter catches only that type; errors thrown by the hatch itself pass
// on to the caller.
double linear(const OdString& value)
{
  try
  {
    return OdUnitsFormatter::unformatL(value);
  }
  catch (const OdError&)
  {
    throw RefusedValue();
  }
}

// Like linear(), but prefers the source's own formatter and falls back to the static parser when
// the source has none.
double drawingLinear(const OdPropBase* source, const OdString& value)
{
  try
  {
    OdDbUnitsFormatter* formatter = source->formatter();
    return formatter ? formatter->unformatLinear(value) : OdUnitsFormatter::unformatL(value);
  }
  catch (const OdError&)
  {
    throw RefusedValue();
  }
}

// The angle counterpart of drawingLinear(), with the same fallback and the same refusal. It serves
// both the pattern angle and the gradient angle.
double drawingAngle(const OdPropBase* source, const OdString& value)
{
  try
  {
    OdDbUnitsFormatter* formatter = source->formatter();
    return formatter ? formatter->unformatAngle(value) : OdUnitsFormatter::unformatA(value);
  }
  catch (const OdError&)
  {
    throw RefusedValue();
  }
}

// Result of one step. kNone lets the next step try the name, whereas kDone and kRefused both end
// the search.
enum class Edit
{
  kNone,
  kDone,
  kRefused
};

} // namespace

OdPropBasePtr OdDbXmlPropHatch::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropHatch>::createObject());
}

bool OdDbXmlPropHatch::getPropertyValues(OdPropContext& root) const
{
  OdDbHatchPtr hatch;
  OdDbDatabase* db = nullptr;
  if (!hatchAndDrawing(*this, hatch, db))
    return false;
  // Shown as the combos can show it, without changing the hatch: a copy
  // takes what the page would fill in.
  if (hatchNeedsNormalizing(hatch))
  {
    OdDbHatchPtr shown = OdDbHatch::cast(hatch->clone());
    if (!shown.isNull())
    {
      // The drawing is passed along separately because a fresh clone does not belong to one yet.
      normalizeHatch(shown, db);
      hatch = shown;
    }
  }
  double area = 0.0;
  hatch->getArea(area);
  area = kvnFieldEntityUnitTransform::fixArea(db, area);

  OdPropContext page = root.addCategory(kCategory);
  page.setVisibleName(tr("Hatch Properties"));
  // Adds a row under an internal name, which the choice lists and edit steps look up, and a
  // translated label, which is for display only. The item is returned so that attributes can be
  // chained to it.
  auto row = [&](const OdChar* name, const OdString& value, const OdChar* type, const char* visible) {
    OdPropContext item = page.addProperty(name, value, type);
    item.setVisibleName(tr(visible));
    return item;
  };
  auto number = [this](double value, const OdChar* type) {
    return OdPropContext::valueToString(this, OdVariant(value), type);
  };
  // The area is worked out from the hatch and has no edit step, so besides being disabled here it
  // makes setPropertyValue return false. The same holds for Normal.
  row(OD_T("Area"), number(area, OD_T("distance")), OD_T("distance"), "Area")
    .attr(OD_T("Enabled"), OD_T("false"))
    .attr(OD_T("suffix"), kvnFieldEntityUnitTransform::getAreaSuffix(db, true));
  row(OD_T("Elevation"), number(hatch->elevation(), OD_T("distance")), OD_T("distance"), "Elevation");
  const OdGeVector3d n = hatch->normal();
  row(OD_T("Normal"), OdString().format(L"[%.1f %.1f %.1f]", shown(n.x), shown(n.y), shown(n.z)), OD_T("string"),
      "Normal")
    .attr(OD_T("Enabled"), OD_T("false"));
  const OdGePoint2d origin = hatch->originPoint();
  row(OD_T("OriginX"), number(origin.x, OD_T("distance")), OD_T("distance"), "Origin X");
  row(OD_T("OriginY"), number(origin.y, OD_T("distance")), OD_T("distance"), "Origin Y");
  row(OD_T("Associative"), boolText(hatch->associative()), OD_T("bool"), "Associative");
  row(OD_T("HatchStyle"), hatchStyleName(hatch->hatchStyle()), OD_T("combo"), "Hatch Style");
  row(OD_T("HatchType"), hatchTypeName(hatch->hatchObjectType()), OD_T("combo"), "Hatch Type");
  // Pattern rows and gradient rows exclude each other. A change of HatchType therefore needs the
  // page to be built again, not just its values renewed.
  if (hatch->hatchObjectType() != OdDbHatch::kHatchObject)
  {
    row(OD_T("GradientType"), gradientTypeName(hatch->gradientType()), OD_T("combo"), "Gradient Type");
    row(OD_T("GradientName"), hatch->gradientName(), OD_T("combo"), "Gradient Name");
    row(OD_T("GradientAngle"), number(hatch->gradientAngle(), OD_T("angle")), OD_T("angle"), "Gradient Angle");
    row(OD_T("GradientShift"), number(hatch->gradientShift(), OD_T("distance")), OD_T("distance"), "Gradient Shift");
    const Gradient gradient(hatch);
    for (unsigned i = 0; i < gradient.colors.size(); ++i)
    {
      // The internal name counts from 0 and the label from 1, so GradientColor0 is labelled as
      // colour 1. gradient() uses the number in the internal name as the array index.
      OdPropContext item = page.addProperty(OdString().format(L"GradientColor%u", i), hatchColorText(gradient.colors[i]),
                                            OD_T("odcolor"));
      item.setVisibleName(tr("Color ") + OdString().format(L" %u", i + 1));
    }
  }
  else
  {
    row(OD_T("PatternType"), patternTypeName(hatch->patternType()), OD_T("combo"), "Pattern Type");
    row(OD_T("PatternName"), hatch->patternName(), OD_T("combo"), "Pattern Name");
    row(OD_T("PatternAngle"), number(hatch->patternAngle(), OD_T("angle")), OD_T("angle"), "Pattern Angle");
    row(OD_T("PatternScaling"), scaleText(hatch->patternScale()), OD_T("double"), "Pattern Scale");
    row(OD_T("PatternSpacing"), number(hatch->patternSpace(), OD_T("distance")), OD_T("distance"), "Pattern Space");
    row(OD_T("PatternDoubled"), boolText(hatch->patternDouble()), OD_T("bool"), "Doubled");
  }
  row(OD_T("HatchBgColor"), hatchColorText(hatch->backgroundColor()), OD_T("odcolor"), "Background Color")
    .attr(OD_T("allow_null"), OD_T("true"));
  return true;
}

bool OdDbXmlPropHatch::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                 OdStringArray& icons) const
{
  OdString category, name;
  splitAtFirstSlash(path, category, name);
  OdDbHatchPtr hatch;
  OdDbDatabase* db = nullptr;
  if (!hatchAndDrawing(*this, hatch, db) || category != kCategory)
    return false;
  auto append = [&values](std::initializer_list<const char*> texts) {
    for (const char* text : texts)
      values.append(tr(text));
    return true;
  };
  if (name == OD_T("PatternName"))
  {
    // The names depend on the hatch's current pattern type, so this list has to be asked for again
    // after PatternType has changed.
    values = hatchPatternNames(OdDbDatabasePtr(db), hatch->patternType());
    // The hatch's own pattern first when the drawing lists it not, so that the combo shows it.
    const OdString own = hatch->patternName();
    if (!own.isEmpty() && !values.contains(own))
      values.insertAt(0, own);
    // One picture path a name (empty where there is none), so that the combo
    // pairs each name with its own picture.
    for (const OdString& pattern : values)
      icons.append(patternIconName(pattern));
    // This entry is a command and no pattern: picking it makes pattern() run the import. It is
    // offered for custom patterns only.
    if (hatch->patternType() == OdDbHatch::kCustomDefined)
      values.append(morePatternsText());
    icons.append(OdString());
    return true;
  }
  if (name == OD_T("PatternType"))
    return append({"Predefined", "Custom"});
  if (name == OD_T("HatchStyle"))
    return append({"Normal", "Outer", "Ignore"});
  if (name == OD_T("HatchType"))
    return append({"Pattern", "Gradient"});
  if (name == OD_T("GradientType"))
    return append({"Predefined Gradient", "Custom Gradient"});
  if (name == OD_T("GradientName"))
  {
    // These names stay untranslated because the picked text goes to setGradient() as it is.
    for (const OdChar* gradient : {OD_T("LINEAR"), OD_T("INVLINEAR"), OD_T("CYLINDER"), OD_T("INVCYLINDER"),
                                   OD_T("SPHERICAL"), OD_T("INVSPHERICAL"), OD_T("CURVED"), OD_T("INVCURVED"),
                                   OD_T("HEMISPHERICAL"), OD_T("INVHEMISPHERICAL")})
      values.append(gradient);
    return true;
  }
  // The prefix test covers the colour rows of all stops, however many the gradient has.
  if (name.find(OD_T("GradientColor")) == 0 || name == OD_T("HatchBgColor"))
    return hatchColorChoices(false, values);
  return false;
}

namespace {

// The colour is overwritten even when the text is not recognised, so callers must test the result
// before they use it.
bool colorOf(const OdString& text, OdCmColor& color)
{
  bool ok = false;
  color = hatchColorFromText(text.toQString(), &ok);
  return ok;
}

// One edit of the hatch page on a copy of the hatch, one topic per step:
// kNone when the topic has no such property; a refusal says why.
struct HatchEdit
{
  // Several members are references to variables of setPropertyValue, so an instance must not
  // outlive that call. A step that returns kRefused itself has to fill refusal first.
  const OdPropBase* source;
  const OdString& name;
  const OdString& value;
  OdDbHatchPtr& copy;
  OdDbDatabase* db;
  QString& refusal;

  Edit placement();
  Edit pattern();
  Edit gradient();
};

// Origin, associativity, style and kind of hatch.
Edit HatchEdit::placement()
{
  if (name == OD_T("OriginX") || name == OD_T("OriginY"))
  {
    // The setter takes a whole point, so the current one is read and just the named coordinate
    // replaced; the other keeps its value.
    OdGePoint2d origin = copy->originPoint();
    (name == OD_T("OriginX") ? origin.x : origin.y) = linear(value);
    copy->setOriginPoint(origin);
    return Edit::kDone;
  }
  if (name == OD_T("Associative"))
  {
    copy->setAssociative(value == OD_T("true"));
    return Edit::kDone;
  }
  if (name == OD_T("HatchStyle"))
  {
    copy->setHatchStyle(OdDbHatch::HatchStyle(hatchStyleFromName(value)));
    return Edit::kDone;
  }
  if (name == OD_T("HatchType"))
  {
    copy->setHatchObjectType(OdDbHatch::HatchObjectType(hatchTypeFromName(value)));
    // Must follow the type change, since the hatch may now lack values that its new kind needs.
    normalizeHatch(copy, db);
    return Edit::kDone;
  }
  return Edit::kNone;
}

// The pattern, its background colour and its regeneration.
Edit HatchEdit::pattern()
{
  if (name == OD_T("PatternType"))
  {
    const int type = patternTypeFromName(value);
    const OdStringArray names = hatchPatternNames(OdDbDatabasePtr(db), type);
    // The current name is kept if the new type also lists it. Otherwise the first listed name
    // takes its place, or an empty one when the type lists no patterns.
    OdString pattern = copy->patternName();
    if (!names.contains(pattern))
      pattern = names.isEmpty() ? OdString() : names.first();
    setHatchPattern(copy, db, type, pattern);
    normalizeHatch(copy, db);
    return Edit::kDone;
  }
  // Must stand before the plain PatternName branch, or the label of the import entry would be set
  // as a pattern name.
  if (name == OD_T("PatternName") && value == morePatternsText())
  {
    IkvnConsole* console = kvnFindService<IkvnConsole>();
    IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
    if (!console || !app)
    {
      refusal = QObject::tr("The pattern import is not available.");
      return Edit::kRefused;
    }
    console->executeCommand(QStringLiteral("patternsload"), true);
    // Read only after the command has run, because the name of the imported pattern is handed over
    // through this setting.
    const OdString imported =
      OdString::fromQString(app->settingWithPathVariables(QStringLiteral("LastImportedPattern"), QString()));
    // With an empty setting the copy keeps its pattern, yet the edit still counts as done.
    if (!imported.isEmpty())
    {
      setHatchPattern(copy, db, copy->patternType(), imported);
      normalizeHatch(copy, db);
    }
    return Edit::kDone;
  }
  if (name == OD_T("PatternName"))
  {
    if (value.isEmpty())
    {
      refusal = QObject::tr("A hatch pattern needs a name.");
      return Edit::kRefused;
    }
    setHatchPattern(copy, db, copy->patternType(), value);
    normalizeHatch(copy, db);
    return Edit::kDone;
  }
  if (name == OD_T("PatternAngle"))
  {
    copy->setPatternAngle(drawingAngle(source, value));
    return Edit::kDone;
  }
  if (name == OD_T("PatternScaling"))
  {
    copy->setPatternScale(drawingLinear(source, value));
    return Edit::kDone;
  }
  if (name == OD_T("PatternSpacing"))
  {
    copy->setPatternSpace(drawingLinear(source, value));
    return Edit::kDone;
  }
  if (name == OD_T("PatternDoubled"))
  {
    copy->setPatternDouble(value == OD_T("true"));
    return Edit::kDone;
  }
  if (name == OD_T("HatchBgColor"))
  {
    OdCmColor color;
    if (!colorOf(value, color))
    {
      refusal = QObject::tr("\"%1\" is no colour.").arg(value.toQString());
      return Edit::kRefused;
    }
    copy->setBackgroundColor(color);
    if (copy->hatchObjectType() == OdDbHatch::kHatchObject)
      setHatchPattern(copy, db, copy->patternType(), copy->patternName());
    return Edit::kDone;
  }
  if (name == OD_T("Regenerate"))
  {
    copy->regeneratePattern(true);
    return Edit::kDone;
  }
  return Edit::kNone;
}

// The gradient: its kind, name, angle, shift and colour stops.
Edit HatchEdit::gradient()
{
  if (name == OD_T("GradientType"))
  {
    // Only the kind changes here; the current gradient name is passed back in because
    // setGradient() takes both together.
    copy->setGradient(OdDbHatch::GradientPatternType(gradientTypeFromName(value)), copy->gradientName());
    normalizeHatch(copy, db);
    return Edit::kDone;
  }
  if (name == OD_T("GradientOneColor"))
  {
    copy->setGradientOneColorMode(value == OD_T("true"));
    return Edit::kDone;
  }
  if (name == OD_T("GradientName"))
  {
    copy->setGradient(copy->gradientType(), value);
    return Edit::kDone;
  }
  if (name == OD_T("GradientAngle"))
  {
    copy->setGradientAngle(drawingAngle(source, value));
    return Edit::kDone;
  }
  if (name == OD_T("GradientShift"))
  {
    copy->setGradientShift(drawingLinear(source, value));
    return Edit::kDone;
  }
  if (name.find(OD_T("GradientColor")) == 0)
  {
    // 13 is the length of "GradientColor", and of "GradientValue" below.
    const unsigned i = indexAfter(name, 13);
    Gradient gradient(copy);
    OdCmColor color;
    const bool recognised = colorOf(value, color);
    // A stop that does not exist is an error of the caller and throws past the handler in
    // setPropertyValue. It is tested before the colour, so a bad index wins over a bad text.
    if (i >= gradient.colors.size())
      throw OdError_InvalidIndex();
    if (!recognised)
    {
      refusal = QObject::tr("\"%1\" is no colour.").arg(value.toQString());
      return Edit::kRefused;
    }
    gradient.colors[i] = color;
    gradient.applyTo(copy);
    return Edit::kDone;
  }
  if (name.find(OD_T("GradientValue")) == 0)
  {
    const unsigned i = indexAfter(name, 13);
    Gradient gradient(copy);
    // Parsed before the index is tested, so here a bad number is refused first, the reverse of the
    // colour branch.
    const double position = linear(value);
    if (i >= gradient.values.size())
      throw OdError_InvalidIndex();
    gradient.values[i] = position;
    gradient.applyTo(copy);
    return Edit::kDone;
  }
  if (name == OD_T("AddColor"))
  {
    Gradient gradient(copy);
    // The new stop takes the colour index one above the old count: with two stops it gets index 3.
    // Its value is 1.0, and the existing stops keep theirs.
    gradient.colors.append(aciColor(OdInt16(gradient.colors.size() + 1)));
    gradient.values.append(1.0);
    gradient.applyTo(copy);
    return Edit::kDone;
  }
  return Edit::kNone;
}

} // namespace

bool OdDbXmlPropHatch::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdString category, name;
  splitAtFirstSlash(path, category, name);
  OdDbHatchPtr hatch;
  OdDbDatabase* db = nullptr;
  if (!hatchAndDrawing(*this, hatch, db))
    return false;
  // The steps may change this clone freely; if one refuses or throws, the clone is dropped and the
  // hatch in the drawing is as before.
  OdDbObjectPtr cloned = OdDbObject::cast(hatch->clone());
  if (cloned.isNull() || !cloned->isKindOf(OdDbHatch::desc()))
    throw OdError_NotThatKindOfClass(cloned.isNull() ? hatch->isA() : cloned->isA(), OdDbHatch::desc());
  OdDbHatchPtr copy(static_cast<OdDbHatch*>(cloned.get()));
  normalizeHatch(copy, db);

  const bool inPage = category == kCategory;
  Edit edit = Edit::kNone;
  QString refusal;
  try
  {
    // The steps run in the order placement, pattern, gradient, and each is called only if the one
    // before returned kNone.
    HatchEdit step{this, name, value, copy, db, refusal};
    // Elevation is also accepted under the Geometry category, so it is handled here, ahead of the
    // test that limits the other names to this page.
    if (name == OD_T("Elevation") && (inPage || category == OD_T("Geometry")))
    {
      copy->setElevation(linear(value));
      edit = Edit::kDone;
    }
    else if (!inPage)
      edit = Edit::kNone;
    else if ((edit = step.placement()) == Edit::kNone && (edit = step.pattern()) == Edit::kNone)
      edit = step.gradient();
  }
  catch (const RefusedValue&)
  {
    edit = Edit::kRefused;
    refusal = QObject::tr("\"%1\" is no value for %2.").arg(value.toQString(), name.toQString());
  }
  // False tells the caller that this source does not know the property; nothing has been opened
  // for write.
  if (edit == Edit::kNone)
    return false;
  if (edit == Edit::kRefused)
    return kvnRefusePropertyEdit(refusal);
  // The hatch was opened for read, and handOverTo() needs it open for write.
  if (!hatch->isWriteEnabled())
    hatch->upgradeOpen();
  // The copy takes over the hatch's identity in the drawing, so references by object id stay
  // valid. The two flags keep the extended data and the extension dictionary.
  hatch->handOverTo(copy, true, true);
  action = kUpdateFlag | kRefreshSource;
  return true;
}

void ExDbHatchProperties::registerEntityPropertiesSource()
{
  // Both class names lead to the same factory. Unregistering lists the same pair, so a name added
  // here must be added there too.
  kvnRegisterSourceFactory({OD_T("OdDbHatch"), OD_T("AcDbHatch")}, &OdDbXmlPropHatch::createObject, -1);
}

void ExDbHatchProperties::unregisterEntityPropertiesSource()
{
  kvnUnregisterSourceFactory({OD_T("OdDbHatch"), OD_T("AcDbHatch")}, &OdDbXmlPropHatch::createObject);
}
