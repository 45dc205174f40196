/*
 * Gives the palette the pages of poly shapes: a report, the hatch, one page per source entity and,
 * for the boolean shape, operation and result type. Paths are split into a head and a rest; names
 * with the hatch prefix are handled here, and paths below a source shape go on to that source's
 * own provider. Hatch edits read the full set of values, change one and write the set back. The
 * derived source answers its own prefixed names first and leaves the others to the base. Edits of
 * an engine, a source or an operation make the results be computed anew.
 */
#include "OdDbXmlPropPolyShape.h"
#include "kvnPropSourceRegistration.h"
#include "kvnDescribedObject.h"

#include "IkvnConsole.h"
#include "kvnHatchPropHelpers.h"
#include "kvnPageNumbers.h"
#include "kvnXmlPropNResEntity.h"

#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"
#include "OdPropServices.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"
#include "OdVariant.h"

#include <QObject>

#include <cmath>
#include <cstdio>

namespace {

// The two prefixes keep the base source's names apart from the boolean shape's, so the derived
// source can tell which paths are its own.
const OdChar* const kBasePrefix = OD_T("PLSHBS_");
const OdChar* const kBoolPrefix = OD_T("PLSHS_");
const OdChar* const kSourceShape = OD_T("SourceShape");

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }
OdString base(const OdChar* name) { return OdString(kBasePrefix) + name; }

bool startsWith(const OdString& text, const OdString& prefix)
{
  return text.getLength() >= prefix.getLength() && text.left(prefix.getLength()) == prefix;
}

OdString scaleText(double value) { return kvnPageNumberText(value); }

// False without a console or for a shape outside a database, so callers need not test for these
// first.
bool inWorkingSelection(const kvnDbPolyShapeBase* shape)
{
  IkvnConsole* console = getConsole();
  if (!console || !shape->database())
    return false;
  OdDbSelectionSetPtr set = console->workingSelectionSet(shape->database());
  return !set.isNull() && set->isMember(shape->objectId());
}

// Holds everything that the shape's hatch getter and setter take in one call. Since the setter has
// no form for a single value, an edit must read the record first, or the defaults here would
// replace the other values.
struct HatchRecord
{
  OdCmColor background, line, gradient1, gradient2;
  double transparency = 1, patternAngle = 0, patternScale = 1, patternSpacing = 1, gradientAngle = 0,
         gradientShift = 0;
  OdDbHatch::HatchStyle style = OdDbHatch::kNormal;
  OdDbHatch::HatchObjectType objectType = OdDbHatch::kHatchObject;
  OdDbHatch::HatchPatternType patternType = OdDbHatch::kPreDefined;
  OdDbHatch::GradientPatternType gradientType = OdDbHatch::kPreDefinedGradient;
  OdString patternName, gradientName;

  // The argument order must match the one in write; several neighbours share a type, so a swap
  // would still compile.
  void read(const kvnDbPolyShapeBase* s)
  {
    s->hatchProperties(background, line, transparency, style, objectType, patternType, gradientType, patternName,
                       patternAngle, patternScale, patternSpacing, gradientName, gradientAngle, gradientShift,
                       gradient1, gradient2);
  }
  void write(kvnDbPolyShapeBase* s) const
  {
    s->setHatchProperties(background, line, transparency, style, objectType, patternType, gradientType,
                          patternName, patternAngle, patternScale, patternSpacing, gradientName, gradientAngle,
                          gradientShift, gradient1, gradient2);
  }
};

// Serves both as the list offered and as the check on edits, so each name offered is accepted.
const char* const kGradientNames[] = {"LINEAR",   "INVLINEAR",   "CYLINDER",      "INVCYLINDER",
                                      "SPHERICAL", "INVSPHERICAL", "CURVED",        "INVCURVED",
                                      "HEMISPHERICAL", "INVHEMISPHERICAL"};

} // namespace

// Strings ------------------------------------------------------------------------

CPolyShapeBaseResourceStrings::CPolyShapeBaseResourceStrings()
{
  // The position in this list is the id, counted from 1: "PLSHBS_" is 1, "Entity" 2 and the
  // letters "A" to "J" are 9 to 18. Code below reads ids 1, 2 and index + 9, so a text inserted
  // before the letters would shift them; add new ones at the end.
  const char* const texts[] = {"PLSHBS_", "Entity", "PolyShape", "PolyShape Properties", "Results", "Results:",
                               "SourceShape", "Shape ", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
                               "Engine", "Geom Engine", "Clipper", "OpenCascade"};
  OdInt32 id = 1;
  for (const char* t : texts)
    m_texts[id++] = OdString(t);
}

OdString CPolyShapeBaseResourceStrings::text(OdInt32 id, const OdString& fallback) const
{
  auto it = m_texts.find(id);
  return it == m_texts.end() ? fallback : it->second;
}

OdString CPolyShapeBaseResourceStrings::text(OdInt32 id) const { return text(id, OdString()); }

OdString CPolyShapeBaseStringManager::sourceKey(OdUInt64 index) const
{
  // Index 0 gives "SourceShapeA" and 9 gives "SourceShapeJ"; there are letters for ten sources.
  return OdString(kSourceShape) + (index < 10 ? text(OdInt32(index) + 9) : OdString());
}

OdString CPolyShapeBaseStringManager::sourceVisibleName(OdUInt64 index) const
{
  return tr("Shape") + OD_T(" ") + (index < 10 ? text(OdInt32(index) + 9) : OdString());
}

// The way back from the letter to the index: "C" gives 2. On false the index is left untouched.
bool CPolyShapeBaseStringManager::sourceIndex(const OdString& letter, OdUInt64& index) const
{
  if (letter.isEmpty())
    return false;
  for (OdInt32 i = 0; i < 10; ++i)
    if (text(i + 9) == letter)
    {
      index = OdUInt64(i);
      return true;
    }
  return false;
}

OdString CPolyShapeBaseStringManager::engineName(kvnDbPolyShapeBase::GeomEngine engine) const
{
  return engine == kvnDbPolyShapeBase::kClipper ? tr("Clipper") : tr("OpenCascade");
}

kvnDbPolyShapeBase::GeomEngine CPolyShapeBaseStringManager::engineFromName(const OdString& text) const
{
  // Compares with the translated name; any other text selects Clipper.
  return text == tr("OpenCascade") ? kvnDbPolyShapeBase::kOpenCascade : kvnDbPolyShapeBase::kClipper;
}

IPolyShapeBaseStringManager* polyShapeBaseStringManager()
{
  // The strings come first because the manager keeps a pointer to them. Both live until the
  // program ends and are shared by all shapes, so callers must not delete the result.
  static CPolyShapeBaseResourceStrings strings;
  static CPolyShapeBaseStringManager manager(&strings);
  return &manager;
}

IPolyShapeBaseStringManager* kvnDbPolyShapeBase::getPolyShapeBaseStringManager() const
{
  return polyShapeBaseStringManager();
}

// The base source -------------------------------------------------------------------

OdPropBasePtr OdDbXmlPropPolyShapeBase::create()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPolyShapeBase>::createObject().get());
}

OdDbXmlPropPolyShapeBase::~OdDbXmlPropPolyShapeBase() = default;

// From here on the source describes this shape instead of the object it was opened for. The report
// and source pages are then left out, and the hatch page no longer depends on the selection.
void OdDbXmlPropPolyShapeBase::SetLocalObject(OdSmartPtr<kvnDbPolyShapeBase> shape) { m_local = shape; }

// Returns to the described object, with the hatch page collapsed.
void OdDbXmlPropPolyShapeBase::InitExtra()
{
  m_local.release();
  m_hatchExpanded = false;
}

// "PLSHBS_SourceProps/SourceShapeB/Color" first gives the head "PLSHBS_SourceProps", then, after
// the second split, the head "SourceShapeB" and the rest "Color".
void OdDbXmlPropPolyShapeBase::splitPath(const OdString& path, OdString& head, OdString& rest)
{
  splitAtFirstSlash(path, head, rest);
  // A source's page stands one level down: its name is the head.
  if (startsWith(rest, kSourceShape))
  {
    // A copy, because rest is the input and also an output of the next call.
    const OdString inner = rest;
    splitAtFirstSlash(inner, head, rest);
  }
}

// Returns null when there is no shape, so callers test the manager alone and may then use the
// shape.
IPolyShapeBaseStringManager* OdDbXmlPropPolyShapeBase::shapeWithStrings(OdDb::OpenMode mode,
                                                                        OdSmartPtr<kvnDbPolyShapeBase>& shape) const
{
  shape = shapeOf(mode);
  return shape.isNull() ? nullptr : shape->getPolyShapeBaseStringManager();
}

OdSmartPtr<kvnDbPolyShapeBase> OdDbXmlPropPolyShapeBase::shapeOf(OdDb::OpenMode mode) const
{
  if (!m_local.isNull())
  {
    // Only a local shape that is in a database and not yet open for write needs upgrading; one
    // outside a database is used as it is.
    if (mode == OdDb::kForWrite && m_local->objectId().isValid() && !m_local->isWriteEnabled())
      m_local->upgradeOpen();
    return m_local;
  }
  return kvnDescribedObject<kvnDbPolyShapeBase>(*this, mode);
}

kvnXmlPropNResEntity* OdDbXmlPropPolyShapeBase::sourceShapeProvider(IPolyShapeBaseStringManager* strings,
                                                                    const OdString& head) const
{
  OdUInt64 index = 0;
  // Cuts off "SourceShape" and looks up what remains: "SourceShapeC" leaves "C", which is index 2.
  // Unknown letters give no provider.
  if (!strings->sourceIndex(head.mid(OdString(kSourceShape).getLength()), index))
    return nullptr;
  return shapePropsProviderAt(index);
}

// Makes a source's provider on first use and keeps it in m_providers, which owns it; callers only
// borrow the pointer. Returns null when the object is no poly shape or the index is past its
// sources.
kvnXmlPropNResEntity* OdDbXmlPropPolyShapeBase::shapePropsProviderAt(OdUInt64 index) const
{
  OdDbObjectPtr object = openObject();
  if (object.isNull() || !object->isKindOf(kvnDbPolyShapeBase::desc()))
    return nullptr;
  const kvnDbPolyShapeBase* shape = static_cast<const kvnDbPolyShapeBase*>(object.get());
  IPolyShapeBaseStringManager* strings = shape->getPolyShapeBaseStringManager();
  if (!strings || index >= shape->sourceEntitySize())
    return nullptr;
  // Sources may be asked for in any order: index 2 on an empty list grows it to three, with the
  // first two slots left empty until they are needed.
  if (m_providers.size() <= index)
    m_providers.resize(size_t(index) + 1);
  if (!m_providers[size_t(index)])
  {
    // The full path of the source's page, for the first source
    // "Entity/PLSHBS_SourceProps/SourceShapeA/". It has to follow the category names that
    // getPropertyValues builds.
    const OdString prefix = strings->text(2) + OD_T("/") + strings->text(1) + OD_T("SourceProps/")
                            + strings->sourceKey(index) + OD_T("/");
    m_providers[size_t(index)].reset(
      new kvnXmlPropNResEntity(shape->database(), prefix, shape->sourceEntityAt(index)));
  }
  return m_providers[size_t(index)].get();
}

bool OdDbXmlPropPolyShapeBase::getPropertyValues(OdPropContext& root) const
{
  OdSmartPtr<kvnDbPolyShapeBase> shape;
  IPolyShapeBaseStringManager* strings = shapeWithStrings(OdDb::kForRead, shape);
  if (!strings)
    return false;
  const bool local = !m_local.isNull();
  if (!local)
  {
    OdPropContext category = root.addCategory(OD_T("PolyShape"));
    category.setVisibleName(tr("PolyShape Properties"));
    category.addProperty(base(OD_T("Results")), shape->lastReport(), OD_T("string"))
      .setVisibleName(tr("Results:"))
      .attr(OD_T("Enabled"), OD_T("false"));
  }
  // The hatch page needs a shape in a database and a console; for a described object the shape
  // must also be in the working selection.
  if (shape->showsHatchPage() && shape->objectId().isValid() && getConsole()
      && (local || inWorkingSelection(shape)))
  {
    HatchRecord h;
    h.read(shape);
    OdPropContext page = root.addCategory(base(OD_T("HatchProps")));
    page.setVisibleName(tr("Hatch Properties"));
    if (local)
      page.attr(OD_T("expanded"), m_hatchExpanded ? OD_T("true") : OD_T("false"));
    // Turns the fraction into 0 to 255, so 0.5 becomes 127. The limits are tested first because
    // converting a double outside the range of the byte is undefined.
    OdUInt8 alpha = h.transparency < 0 ? 0 : h.transparency > 1 ? 255 : OdUInt8(h.transparency * 255);
    OdString transparency;
    // Without the services the text stays empty, but the row is still shown.
    if (OdPropServices* services = getPropServices())
      services->formatTransparency(transparency, shape->database(), OdCmTransparency(alpha));
    page.addProperty(base(OD_T("HatchTransparency")), transparency, OD_T("transparency"))
      .setVisibleName(tr("Hatch Transparency"));
    page.addProperty(base(OD_T("HatchStyle")), hatchStyleName(h.style), OD_T("combo"))
      .setVisibleName(tr("Hatch Style"));
    page.addProperty(base(OD_T("HatchType")), hatchTypeName(h.objectType), OD_T("combo"))
      .setVisibleName(tr("Hatch Type"));
    auto text = [this](double v, const OdChar* type) { return OdPropContext::valueToString(this, OdVariant(v), type); };
    // The object type decides which fields follow: gradient fields or line and pattern fields,
    // never both.
    if (h.objectType != OdDbHatch::kHatchObject)
    {
      page.addProperty(base(OD_T("GradientType")), gradientTypeName(h.gradientType), OD_T("combo"))
        .setVisibleName(tr("Gradient Type"));
      page.addProperty(base(OD_T("GradientName")), h.gradientName, OD_T("combo")).setVisibleName(tr("Gradient Name"));
      page.addProperty(base(OD_T("GradientAngle")), text(h.gradientAngle, OD_T("angle")), OD_T("angle"))
        .setVisibleName(tr("Gradient Angle"));
      page.addProperty(base(OD_T("GradientShift")), text(h.gradientShift, OD_T("distance")), OD_T("distance"))
        .setVisibleName(tr("Gradient Shift"));
      page.addProperty(base(OD_T("GradientColor1")), hatchColorText(h.gradient1), OD_T("odcolor"))
        .setVisibleName(tr("Color 1"));
      page.addProperty(base(OD_T("GradientColor2")), hatchColorText(h.gradient2), OD_T("odcolor"))
        .setVisibleName(tr("Color 2"));
    }
    else
    {
      page.addProperty(base(OD_T("HatchLineColor")), hatchColorText(h.line), OD_T("odcolor"))
        .setVisibleName(tr("Hatch Lines Color"));
      // A solid fill has no gaps for a background to show through, so the colour is disabled for
      // "SOLID".
      page.addProperty(base(OD_T("HatchBgColor")), hatchColorText(h.background), OD_T("odcolor"))
        .setVisibleName(tr("Hatch BgColor"))
        .attr(OD_T("Enabled"), h.patternName == OD_T("SOLID") ? OD_T("false") : OD_T("true"))
        .attr(OD_T("allow_null"), OD_T("true"));
      page.addProperty(base(OD_T("PatternName")), h.patternName, OD_T("combo")).setVisibleName(tr("Pattern Name"));
      page.addProperty(base(OD_T("PatternAngle")), text(h.patternAngle, OD_T("Angle")), OD_T("Angle"))
        .setVisibleName(tr("Pattern Angle"));
      page.addProperty(base(OD_T("PatternScaling")), scaleText(h.patternScale), OD_T("double"))
        .setVisibleName(tr("Pattern Scale"));
      page.addProperty(base(OD_T("PatternSpacing")), text(h.patternSpacing, OD_T("distance")), OD_T("distance"))
        .setVisibleName(tr("Pattern Space"));
    }
  }
  if (!local)
  {
    OdPropContext sources = root.addCategory(base(OD_T("SourceProps")));
    sources.setVisibleName(tr("Source Entities")).attr(OD_T("expanded"), OD_T("false"));
    for (OdUInt64 i = 0; i < shape->sourceEntitySize(); ++i)
    {
      OdSmartPtr<OdDbEntity> source = shape->sourceEntityAt(i);
      OdString visible = strings->sourceVisibleName(i);
      OdDbFullSubentPath path;
      if (!source.isNull() && source->objectId().isValid())
      {
        // Parts count from 1 here, while the sources count from 0.
        path = kvnDbPolyShapeBase::pathOfPart(source->objectId(), int(i) + 1);
        // The marker without its last digit: 23 gives 2, which turns "Shape A" into "Shape A2".
        // Markers below 10 add nothing.
        const OdGsMarker level = path.subentId().index() / 10;
        if (level != 0)
          visible += OdString().format(OD_T("%d"), int(level));
      }
      OdPropContext page = sources.addCategory(strings->sourceKey(i));
      page.setVisibleName(visible);
      if (!path.objectIds().isEmpty())
        page.setSubEntPath(path);
      // The provider writes straight into this source's page, so its names end up one level below
      // the source key.
      if (kvnXmlPropNResEntity* provider = shapePropsProviderAt(i))
        provider->getPropertyValues(page);
    }
  }
  return true;
}

bool OdDbXmlPropPolyShapeBase::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                         OdStringArray& icons) const
{
  OdSmartPtr<kvnDbPolyShapeBase> shape;
  IPolyShapeBaseStringManager* strings = shapeWithStrings(OdDb::kForRead, shape);
  if (!strings)
    return false;
  OdString head, rest;
  splitPath(path, head, rest);
  auto add = [&values](std::initializer_list<const char*> list) {
    for (const char* t : list)
      values.append(tr(t));
  };
  if (rest == base(OD_T("PatternName")))
  {
    HatchRecord h;
    // The names offered depend on the pattern type the shape has now, so the record is read first.
    h.read(shape);
    values = hatchPatternNames(OdDbDatabasePtr(shape->database()), h.patternType);
    // One picture path per name, empty where there is none.
    for (const OdString& name : values)
      icons.append(patternIconName(name));
    return true;
  }
  if (rest == base(OD_T("PatternType")))
  {
    for (int t : {1, 0, 2})
      values.append(patternTypeName(t));
    return true;
  }
  if (rest == base(OD_T("HatchStyle")))
  {
    add({"Normal", "Outer", "Ignore"});
    return true;
  }
  if (rest == base(OD_T("HatchType")))
  {
    add({"Pattern", "Gradient"});
    return true;
  }
  if (rest == base(OD_T("GradientType")))
  {
    add({"Predefined Gradient", "Custom Gradient"});
    return true;
  }
  if (rest == base(OD_T("GradientName")))
  {
    for (const char* name : kGradientNames)
      values.append(OdString(name));
    return true;
  }
  // The prefix test covers both gradient colours in one go.
  if (startsWith(rest, base(OD_T("GradientColor"))) || rest == base(OD_T("HatchBgColor")))
  {
    hatchColorChoices(false, values);
    return true;
  }
  if (rest == base(OD_T("Engine")))
  {
    values.append(strings->engineName(kvnDbPolyShapeBase::kOpenCascade));
    values.append(strings->engineName(kvnDbPolyShapeBase::kClipper));
    return true;
  }
  if (startsWith(head, kSourceShape))
  {
    // The provider knows its properties without the page name, so only the rest of the path is
    // passed on.
    kvnXmlPropNResEntity* provider = sourceShapeProvider(strings, head);
    return provider && provider->getPropertyPossibleValues(rest, values, icons);
  }
  return false;
}

bool OdDbXmlPropPolyShapeBase::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdSmartPtr<kvnDbPolyShapeBase> shape;
  IPolyShapeBaseStringManager* strings = shapeWithStrings(OdDb::kForWrite, shape);
  if (!strings)
    return false;
  if (shape->objectId().isValid() && !shape->isWriteEnabled())
    shape->upgradeOpen();
  OdString head, rest;
  splitPath(path, head, rest);
  if (rest == base(OD_T("Engine")))
  {
    shape->setGeomEngine(strings->engineFromName(value));
    // The stored results came from the previous engine and no longer apply.
    shape->invalidateResults(true);
    if (IkvnConsole* console = getConsole())
      if (inWorkingSelection(shape))
      {
        // The set can be used without a null test because inWorkingSelection has just found the
        // shape in it.
        console->workingSelectionSet(shape->database())->append(shape->objectId());
        console->entityEdited(nullptr);
      }
    return true;
  }
  if (startsWith(head, kSourceShape))
  {
    kvnXmlPropNResEntity* provider = sourceShapeProvider(strings, head);
    if (!provider || !provider->setPropertyValue(rest, value, action))
      return false;
    // The results are built from the sources, so they are dropped once the source has accepted the
    // edit, and kept when it refuses.
    shape->invalidateResults(true);
    return true;
  }
  // One branch below changes one field of this record. The early returns leave before the write at
  // the end, so a refused value never reaches the shape.
  HatchRecord h;
  h.read(shape);
  OdDbUnitsFormatter* units = formatter();
  const QString q = value.toQString();
  bool ok = true;
  // Values the hatch would refuse are refused here and change nothing.
  try
  {
    if (rest == base(OD_T("HatchLineColor")) || rest == base(OD_T("HatchBgColor")))
    {
      const OdCmColor c = hatchColorFromText(q, &ok);
      // A reference to the chosen field, so that comparing and storing serve both colours.
      OdCmColor& target = rest == base(OD_T("HatchLineColor")) ? h.line : h.background;
      if (!ok)
        return false;
      // The same colour counts as done and spares the shape a write.
      if (c == target)
        return true;
      target = c;
    }
    else if (rest == base(OD_T("HatchTransparency")))
    {
      OdUInt8 alpha = h.transparency < 0 ? 0 : h.transparency > 1 ? 255 : OdUInt8(h.transparency * 255);
      // Parsing starts from the current transparency, rounded down to a byte.
      OdCmTransparency t(alpha);
      OdPropServices* services = getPropServices();
      if (!services || !services->parseTransparency(shape->database(), value, t))
        return false;
      // Back from the byte to a fraction: 127 gives about 0.498. A transparency that is not given
      // by its own alpha, such as by layer, is stored as 1.0.
      const double fraction = t.isByAlpha() ? t.alpha() / 255.0 : 1.0;
      if (fraction == h.transparency)
        return true;
      h.transparency = fraction;
    }
    else if (rest == base(OD_T("HatchStyle")))
      h.style = OdDbHatch::HatchStyle(hatchStyleFromName(value));
    else if (rest == base(OD_T("HatchType")))
    {
      h.objectType = OdDbHatch::HatchObjectType(hatchTypeFromName(value));
      action = Action_t(12);
    }
    else if (rest == base(OD_T("PatternType")))
      h.patternType = OdDbHatch::HatchPatternType(patternTypeFromName(value));
    else if (rest == base(OD_T("PatternName")))
    {
      // Only names that belong to the current pattern type are taken, the same list that the
      // palette offers.
      const OdStringArray names = hatchPatternNames(OdDbDatabasePtr(shape->database()), h.patternType);
      if (!names.contains(value))
        return false;
      h.patternName = value;
    }
    else if (rest == base(OD_T("PatternAngle")))
      h.patternAngle = units ? units->unformatAngle(value) : odStrToD(value);
    else if (rest == base(OD_T("PatternScaling")) || rest == base(OD_T("PatternSpacing")))
    {
      const double v = units ? units->unformatLinear(value) : odStrToD(value);
      // Written as a negation so that NaN, for which each comparison is false, is refused along
      // with zero and negative numbers. The second test keeps out infinity.
      if (!(v > 0.0) || !std::isfinite(v))
        return false;
      (rest == base(OD_T("PatternScaling")) ? h.patternScale : h.patternSpacing) = v;
    }
    else if (rest == base(OD_T("GradientType")))
      h.gradientType = OdDbHatch::GradientPatternType(gradientTypeFromName(value));
    else if (rest == base(OD_T("GradientName")))
    {
      bool known = false;
      // The comparison is exact, so "linear" does not match "LINEAR".
      for (const char* name : kGradientNames)
        known = known || value == OdString(name);
      if (!known)
        return false;
      h.gradientName = value;
    }
    else if (rest == base(OD_T("GradientAngle")))
      h.gradientAngle = units ? units->unformatAngle(value) : odStrToD(value);
    else if (rest == base(OD_T("GradientShift")))
      h.gradientShift = units ? units->unformatLinear(value) : odStrToD(value);
    else if (rest == base(OD_T("GradientColor1")) || rest == base(OD_T("GradientColor2")))
    {
      const OdCmColor c = hatchColorFromText(q, &ok);
      if (!ok)
        return false;
      (rest == base(OD_T("GradientColor1")) ? h.gradient1 : h.gradient2) = c;
    }
    else
      return false;
  }
  catch (const OdError&)
  {
    // A text that is no length or angle.
    return false;
  }
  // Reached only when a branch has accepted the value.
  h.write(shape);
  return true;
}

// The boolean shape's source -------------------------------------------------------------

OdPropBasePtr OdDbXmlPropPolyShape::create()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPolyShape>::createObject().get());
}

OdString OdDbXmlPropPolyShape::opTypeToString(kvnDbPolyShape::kvnPolyShapeOperation op)
{
  // The order must follow the values of the operation enum, which serve as the index: 0 gives
  // "Fuse" and 3 "Intersect". Values outside 0 to 6 give an empty text.
  const char* const names[] = {"Fuse", "Substract A-B", "Substract B-A", "Intersect", "Append", "SourceACopy",
                               "SourceBCopy"};
  return op >= 0 && op <= 6 ? tr(names[op]) : OdString();
}

// Tries the seven operations and compares their translated names, so it stays in step with
// opTypeToString. An unknown text gives kSourceACopy.
kvnDbPolyShape::kvnPolyShapeOperation OdDbXmlPropPolyShape::stringToOpType(const OdString& text)
{
  for (int op = 0; op <= 6; ++op)
    if (opTypeToString(kvnDbPolyShape::kvnPolyShapeOperation(op)) == text)
      return kvnDbPolyShape::kvnPolyShapeOperation(op);
  return kvnDbPolyShape::kSourceACopy;
}

OdString OdDbXmlPropPolyShape::resultTypeToString(kvnDbPolyShape::EResultType type)
{
  if (type == kvnDbPolyShape::kSurface)
    return tr("Surface");
  if (type == kvnDbPolyShape::kContour)
    return tr("Contour");
  return OdString();
}

// The caller passes the current type as the fallback, so an unknown text means no change.
kvnDbPolyShape::EResultType OdDbXmlPropPolyShape::stringToResultType(const OdString& text,
                                                                     kvnDbPolyShape::EResultType fallback)
{
  if (text == tr("Surface"))
    return kvnDbPolyShape::kSurface;
  if (text == tr("Contour"))
    return kvnDbPolyShape::kContour;
  return fallback;
}

bool OdDbXmlPropPolyShape::getPropertyValues(OdPropContext& root) const
{
  kvnDbPolyShapePtr shape = kvnDescribedObject<kvnDbPolyShape>(*this);
  if (shape.isNull())
    return false;
  // The base writes its pages first; the operation and result rows follow in a category with the
  // same name as the base's report.
  OdDbXmlPropPolyShapeBase::getPropertyValues(root);
  OdPropContext category = root.addChild(OD_T("PolyShape"));
  category.attr(OD_T("Type"), OD_T("category")).setVisibleName(tr("PolyShape Properties"));
  category.addProperty(OdString(kBoolPrefix) + OD_T("OpType"), opTypeToString(shape->operation()), OD_T("combo"))
    .setVisibleName(tr("Operation Type"));
  category.addProperty(OdString(kBoolPrefix) + OD_T("ResultType"), resultTypeToString(shape->getResultType()),
                       OD_T("combo"))
    .setVisibleName(tr("Type"));
  return true;
}

bool OdDbXmlPropPolyShape::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                     OdStringArray& icons) const
{
  OdString head, rest;
  splitPath(path, head, rest);
  // The boolean shape's own names are tested first, and the remaining paths go to the base with
  // the path unsplit, since it splits again.
  if (rest == OdString(kBoolPrefix) + OD_T("OpType"))
  {
    for (int op = 0; op <= 6; ++op)
      values.append(opTypeToString(kvnDbPolyShape::kvnPolyShapeOperation(op)));
    return true;
  }
  if (rest == OdString(kBoolPrefix) + OD_T("ResultType"))
  {
    values.append(OD_T("Surface"));
    values.append(OD_T("Contour"));
    return true;
  }
  return OdDbXmlPropPolyShapeBase::getPropertyPossibleValues(path, values, icons);
}

bool OdDbXmlPropPolyShape::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  kvnDbPolyShapePtr shape = kvnDescribedObject<kvnDbPolyShape>(*this, OdDb::kForWrite);
  if (shape.isNull())
    return false;
  OdString head, rest;
  splitPath(path, head, rest);
  if (rest == OdString(kBoolPrefix) + OD_T("OpType"))
  {
    // The operation is set together with the sources, so both are read back and passed in
    // unchanged. The results are computed at once, before the console hears of the edit.
    shape->setArguments(shape->sourceEntityA(), shape->sourceEntityB(), stringToOpType(value));
    shape->updateResults();
    if (IkvnConsole* console = getConsole())
      if (inWorkingSelection(shape))
        console->entityEdited(nullptr);
    return true;
  }
  if (rest == OdString(kBoolPrefix) + OD_T("ResultType"))
  {
    const kvnDbPolyShape::EResultType t = stringToResultType(value, shape->getResultType());
    if (t != shape->getResultType())
    {
      // Runs only for a real change, so choosing the current type again does not discard the
      // results.
      shape->setResultType(t);
      shape->invalidateResults(true);
      return true;
    }
  }
  return OdDbXmlPropPolyShapeBase::setPropertyValue(path, value, action);
}

void kvnDbPolyShape::registerPropertySources()
{
  kvnRegisterSourceFactory({OD_T("kvnDbPolyShape")}, &OdDbXmlPropPolyShape::create, -1);
}

void kvnDbPolyShape::unregisterPropertySources()
{
  // Undoes the registration above and must name the same class and factory.
  kvnUnregisterSourceFactory({OD_T("kvnDbPolyShape")}, &OdDbXmlPropPolyShape::create);
}
