// The page of one pool edge record: its rows by edge type, the setter with
// the "Add Object" action through the content catalog, and the combo choices.
// The pool's Edges page and the edge command's panel both write it.
#include "kvnSwimPoolRecords.h"

#include "IkvnConsole.h"
#include "kvnCommandStrings.h"
#include "kvnContentLibraryPath.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnTerrainCommandSupport.h"
#include "OdDbXmlPropSwimPool.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdVariant.h"

#include <QObject>

#include <cmath>
#include <initializer_list>

namespace {

// Decides both how a number is shown ("distance" or "angle") and which reader parses the typed
// text.
enum class Kind
{
  Length,
  Angle
};

// Ties a property key to a number of the record through a member pointer, so the page and the
// setter share one table and a new number needs no code in the setter.
struct EdgeField
{
  const char* key;
  const char* label;
  double SSwimPoolEdge::*field;
  Kind kind;
};

// Every number of the page, in the order the setter tries them.
const EdgeField kFields[] = {
  {"StartParam", QT_TRANSLATE_NOOP("QObject", "Start"), &SSwimPoolEdge::StartParam, Kind::Length},
  {"EndParam", QT_TRANSLATE_NOOP("QObject", "End"), &SSwimPoolEdge::EndParam, Kind::Length},
  {"StepWidth", QT_TRANSLATE_NOOP("QObject", "Step Width"), &SSwimPoolEdge::StepWidth, Kind::Length},
  {"StepDepth", QT_TRANSLATE_NOOP("QObject", "Step Depth"), &SSwimPoolEdge::StepDepth, Kind::Length},
  {"egGlassHeight", QT_TRANSLATE_NOOP("QObject", "Glass Height"), &SSwimPoolEdge::egGlassHeight, Kind::Length},
  {"egGlassThickness", QT_TRANSLATE_NOOP("QObject", "Glass Thickness"), &SSwimPoolEdge::egGlassThickness,
   Kind::Length},
  {"egWaterFallDepth", QT_TRANSLATE_NOOP("QObject", "Water Fall Depth"), &SSwimPoolEdge::egWaterFallDepth,
   Kind::Length},
  {"eiSlopeAngle", QT_TRANSLATE_NOOP("QObject", "Slope Angle"), &SSwimPoolEdge::eiSlopeAngle, Kind::Angle},
  {"eiTileThikness", QT_TRANSLATE_NOOP("QObject", "Tile Thikness"), &SSwimPoolEdge::eiTileThikness, Kind::Length},
  {"eiTileExternalOverang", QT_TRANSLATE_NOOP("QObject", "Tile External Overang"),
   &SSwimPoolEdge::eiTileExternalOverang, Kind::Length},
  {"eiWaterFallDepth", QT_TRANSLATE_NOOP("QObject", "Water Fall Depth"), &SSwimPoolEdge::eiWaterFallDepth,
   Kind::Length},
  {"eiWedgeDepth", QT_TRANSLATE_NOOP("QObject", "Wedge Depth"), &SSwimPoolEdge::eiWedgeDepth, Kind::Length},
  {"eiWedgeWidth", QT_TRANSLATE_NOOP("QObject", "Wedge Width"), &SSwimPoolEdge::eiWedgeWidth, Kind::Length},
  {"erExtrnalRayFillet", QT_TRANSLATE_NOOP("QObject", "Extrnal Radius Fillet"), &SSwimPoolEdge::erExtrnalRayFillet,
   Kind::Length},
  {"erInternalRayFillet", QT_TRANSLATE_NOOP("QObject", "Internal Radius Fillet"),
   &SSwimPoolEdge::erInternalRayFillet, Kind::Length},
  {"erWaterFallDepth", QT_TRANSLATE_NOOP("QObject", "Water Fall Depth"), &SSwimPoolEdge::erWaterFallDepth,
   Kind::Length},
  {"erWedgeDepth", QT_TRANSLATE_NOOP("QObject", "Wedge Depth"), &SSwimPoolEdge::erWedgeDepth, Kind::Length},
  {"erWedgeWidth", QT_TRANSLATE_NOOP("QObject", "Wedge Width"), &SSwimPoolEdge::erWedgeWidth, Kind::Length},
  {"epDeephness", QT_TRANSLATE_NOOP("QObject", "Deephness"), &SSwimPoolEdge::epDeephness, Kind::Length},
  {"epWidth", QT_TRANSLATE_NOOP("QObject", "Width"), &SSwimPoolEdge::epWidth, Kind::Length},
  {"epWallHeight", QT_TRANSLATE_NOOP("QObject", "Wall Height"), &SSwimPoolEdge::epWallHeight, Kind::Length},
  {"epWallThickness", QT_TRANSLATE_NOOP("QObject", "Wall Thickness"), &SSwimPoolEdge::epWallThickness,
   Kind::Length},
  {"epBottomThickness", QT_TRANSLATE_NOOP("QObject", "Bottom Thickness"), &SSwimPoolEdge::epBottomThickness,
   Kind::Length},
  {"epTopHeight", QT_TRANSLATE_NOOP("QObject", "Top Height"), &SSwimPoolEdge::epTopHeight, Kind::Length},
  {"epTopOverhang", QT_TRANSLATE_NOOP("QObject", "Top Overhang"), &SSwimPoolEdge::epTopOverhang, Kind::Length},
  {"epWaterLevel", QT_TRANSLATE_NOOP("QObject", "WaterLevel"), &SSwimPoolEdge::epWaterLevel, Kind::Length},
  {"toLinearIn", QT_TRANSLATE_NOOP("QObject", "Linear In"), &SSwimPoolEdge::toLinearIn, Kind::Length},
  {"toLinearOut", QT_TRANSLATE_NOOP("QObject", "Linear Out"), &SSwimPoolEdge::toLinearOut, Kind::Length},
  {"toTransactionIn", QT_TRANSLATE_NOOP("QObject", "Transaction In"), &SSwimPoolEdge::toTransactionIn,
   Kind::Length},
  {"toTransactionOut", QT_TRANSLATE_NOOP("QObject", "Transaction Out"), &SSwimPoolEdge::toTransactionOut,
   Kind::Length},
  {"toOffsetZ", QT_TRANSLATE_NOOP("QObject", "Offset Vert"), &SSwimPoolEdge::toOffsetZ, Kind::Length},
  {"toOffsetP", QT_TRANSLATE_NOOP("QObject", "Offset Hor"), &SSwimPoolEdge::toOffsetP, Kind::Length},
  {"opSpacing", QT_TRANSLATE_NOOP("QObject", "Spacing"), &SSwimPoolEdge::opSpacing, Kind::Length},
  {"opDistanceFromVertex", QT_TRANSLATE_NOOP("QObject", "Distance From Vertex"),
   &SSwimPoolEdge::opDistanceFromVertex, Kind::Length},
  {"opShift_X", QT_TRANSLATE_NOOP("QObject", "Shift X"), &SSwimPoolEdge::opShift_X, Kind::Length},
  {"opShift_Y", QT_TRANSLATE_NOOP("QObject", "Shift Y"), &SSwimPoolEdge::opShift_Y, Kind::Length},
  {"opShift_Z", QT_TRANSLATE_NOOP("QObject", "Shift Z"), &SSwimPoolEdge::opShift_Z, Kind::Length},
  {"opHRotation", QT_TRANSLATE_NOOP("QObject", "Rotation"), &SSwimPoolEdge::opHRotation, Kind::Angle},
};

// These four keys have no entry in kFields, as they stand for no plain number; the page and the
// setter handle each in a branch of its own.
const char* const kClosureKey = "epClosureType";
const char* const kContentKey = "epContent";
const char* const kEdgeTypeKey = "EdgeType";
const char* const kAddObjectKey = "AddObject";

// The rows of each edge type after the head, in page order; the two combos
// of the "Pool" edge stand where they are shown.
const std::initializer_list<const char*> kRowsOfType[] = {
  {"StepWidth", "StepDepth"},
  {"egGlassHeight", "egGlassThickness"},
  {"egGlassHeight", "egGlassThickness", "egWaterFallDepth"},
  {},
  {"eiSlopeAngle", "eiTileThikness", "eiTileExternalOverang", "eiWaterFallDepth", "eiWedgeDepth", "eiWedgeWidth"},
  {"erExtrnalRayFillet", "erInternalRayFillet", "erWaterFallDepth", "erWedgeDepth", "erWedgeWidth"},
  {kClosureKey, "epDeephness", "epWidth", "epWallHeight", "epWallThickness", "epBottomThickness", "epTopHeight",
   "epTopOverhang", kContentKey, "epWaterLevel"},
  {"toLinearIn", "toLinearOut", "toTransactionIn", "toTransactionOut", "toOffsetZ", "toOffsetP"},
  {"opSpacing", "opDistanceFromVertex", "opShift_X", "opShift_Y", "opShift_Z", "opHRotation"},
};

OdString latin(const char* text) { return OdString::fromQString(QLatin1String(text)); }
OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }
// Property names carry the prefix, as in "SPE_StepWidth"; designates depends on it to keep similar
// keys apart.
OdString nameOf(const char* key) { return latin("SPE_") + latin(key); }

// Gives null for a key outside kFields. The page uses the result unchecked, so every number key
// listed in kRowsOfType has to stand in kFields as well.
const EdgeField* fieldOf(const char* key)
{
  for (const EdgeField& f : kFields)
    if (qstrcmp(f.key, key) == 0)
      return &f;
  return nullptr;
}

// A case-sensitive search for the prefixed key anywhere in the name, so a full path matches too.
// The prefix matters: "StepWidth" contains "epWidth", but "SPE_StepWidth" does not contain
// "SPE_epWidth". For the same reason no key may be the beginning of another: a key "epWall" tried
// first would also catch "SPE_epWallHeight".
bool designates(const OdString& name, const char* key)
{
  return name.toQString().contains(nameOf(key).toQString());
}

// An empty filter lets every name through; otherwise the name has to contain it, as a path does
// that starts with the edge command's root name.
bool passesFilter(const OdString& categoryFilter, const OdString& name)
{
  return categoryFilter.isEmpty() || name.toQString().contains(categoryFilter.toQString());
}

// The same type text formats the value and declares the property, so the two cannot disagree. The
// new row is returned for the caller to label.
OdPropContext addRow(OdPropContext& parent, const char* key, const OdVariant& value, const char* type)
{
  const OdString typeText = latin(type);
  return parent.addProperty(nameOf(key), OdPropContext::valueToString(parent.source(), value, typeText), typeText);
}

void tellConsole(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
}

// The content catalog's item becomes the edge's block; nothing chosen,
// nothing imported or a path out of the library leave the record as it was.
void addObject(SSwimPoolEdge& edge, OdDbDatabase* database, const QString& contentCategory, bool& pageChanged)
{
  // Without a category the plain command is run; with one, the category goes along as its path.
  const QString command = contentCategory.isEmpty()
                            ? QString::fromLatin1(kvnCmdSetObject)
                            : kvnCommandWithPath(QString::fromLatin1(kvnCmdSetObject), contentCategory);
  const QString chosen = kvnRunContentCatalog(database, command);
  if (chosen.isEmpty())
    return;
  QString full, error;
  kvnLibraryBlock block;
  if (!kvnImportLibraryBlock(database, chosen, full, block, error))
  {
    // An import can fail without a message, and then nothing is printed; the record is unchanged
    // either way.
    if (!error.isEmpty())
      tellConsole(QObject::tr("Add Object: %1").arg(error));
    return;
  }
  // Name and id change together: kvnSwimPoolEdgeObjects::resolve later looks the block up by name,
  // so an id set alone could be replaced by the old name's block. The page is reported as changed
  // because its thumbnail depends on the block.
  edge.opBlockName = block.name;
  edge.opBlockId = block.blockRecord;
  pageChanged = true;
}

} // namespace

// Builds the page from the type row, the range unless omitted, the rows listed for the type and,
// for an "Object" edge, the button and thumbnail. It is not a pure read: the object part can renew
// opBlockId.
bool SSwimPoolEdge::getPropertyValues(OdDbDatabase* database, OdPropContext& parent, bool omitRange)
{
  addRow(parent, kEdgeTypeKey, OdVariant(OdDbXmlPropSwimPoolEnums::EdgeType2String(SWIMPOOL_EDGE_TYPE(EdgeType))),
         "combo")
    .setVisibleName(tr("Edge Type"));
  // The edge command omits these two, as it shows the range in rows of its own.
  if (!omitRange)
    for (const char* key : {"StartParam", "EndParam"})
    {
      const EdgeField* f = fieldOf(key);
      addRow(parent, key, OdVariant(this->*(f->field)), "distance").setVisibleName(tr(f->label));
    }
  // Guards the index into kRowsOfType, which has one entry per edge type in the enum's order. A
  // type outside the range still gets its combo, so a valid one can be chosen.
  if (EdgeType < SWIMPOOL_EDGE_SAFETY_STEP || EdgeType > SWIMPOOL_EDGE_OBJECT)
    return true;
  for (const char* key : kRowsOfType[EdgeType])
  {
    // The combos need their enum turned into text, so they are picked out before fieldOf, which
    // would give null for them.
    if (qstrcmp(key, kClosureKey) == 0)
      addRow(parent, key,
             OdVariant(OdDbXmlPropSwimPoolEnums::ClosureType2String(SWIMPOOL_EDGE_CLOSURE_TYPE(epClosureType))),
             "combo")
        .setVisibleName(tr("Closure Type"));
    else if (qstrcmp(key, kContentKey) == 0)
      addRow(parent, key, OdVariant(OdDbXmlPropSwimPoolEnums::Content2String(SWIMPOOL_EDGE_CONTENT(epContent))),
             "combo")
        .setVisibleName(tr("Content"));
    else
    {
      const EdgeField* f = fieldOf(key);
      // The member pointer fetches the number from this record; the row's type text tells
      // valueToString whether to format an angle or a length.
      addRow(parent, key, OdVariant(this->*(f->field)), f->kind == Kind::Angle ? "angle" : "distance")
        .setVisibleName(tr(f->label));
    }
  }
  if (EdgeType != SWIMPOOL_EDGE_OBJECT)
    return true;

  // The value is a mere placeholder for the button; pressing it arrives in setPropertyValue under
  // the "AddObject" key.
  OdPropContext add = addRow(parent, kAddObjectKey, OdVariant(true), "button");
  add.setVisibleName(tr("Add Object"));
  add.attr(OD_T("ButtonText"), OdString());
  add.attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/add-element.png"));

  // The block is looked up by name again each time the page is built, so the thumbnail follows the
  // drawing's present block. If the name is not found, the id at hand is used.
  if (database)
  {
    const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(database, ' ');
    const auto found = blocks.constFind(opBlockName.toQString());
    if (found != blocks.constEnd())
      opBlockId = found.value();
  }
  // Stays empty when there is no block or its table record gives none; the image row is added all
  // the same, so the page keeps its layout.
  QString image;
  if (opBlockId.isValid())
    if (kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(opBlockId); !block.isNull())
      image = block->localArchivePath().toQString() + QStringLiteral("/thumbnail.jpg");
  OdPropContext thumbnail = addRow(parent, "ObjectImage", OdVariant(OdString::fromQString(image)), "image");
  // The thumbnail is for display only; the setter has no branch for "ObjectImage".
  thumbnail.setEnabled(false);
  thumbnail.attr(OD_T("Comment"), tr("Image"));
  thumbnail.setImageHeight(72);
  return true;
}

// Finds the one member the name designates and writes it. True means that the name was taken; for
// a number it is the reader's own result, so text that cannot be read counts as not taken. The
// edge type is not consulted: a number whose row is not shown for the current type can still be
// set by its name.
bool SSwimPoolEdge::setPropertyValue(OdDbDatabase* database, const QString& contentCategory,
                                     const OdString& categoryFilter, const OdString& name, const OdString& value,
                                     bool& pageChanged)
{
  // Cleared first, so that callers can rely on it after any return, including a name the filter
  // turns away.
  pageChanged = false;
  if (!passesFilter(categoryFilter, name))
    return false;
  // Another type means other rows, so the page has to be built again. The numbers of the former
  // type stay in the record and show again when that type is chosen back.
  if (designates(name, kEdgeTypeKey))
  {
    EdgeType = OdDbXmlPropSwimPoolEnums::String2EdgeType(value);
    pageChanged = true;
    return true;
  }
  // The keys in the setter's order: the numbers up to the pool's, its two
  // combos, the rest of the numbers with "AddObject" before the object's.
  const auto setNumber = [&](const EdgeField& f) {
    // The reader writes straight into the record's member, chosen by the table entry.
    return f.kind == Kind::Angle ? kvnReadDrawingAngle(database, value, this->*(f.field))
                                 : kvnReadDrawingLength(database, value, this->*(f.field));
  };
  for (const EdgeField& f : kFields)
  {
    // Comparing member pointers marks a place in the table: the two combos are tested once, when
    // the loop reaches the first number of the "Pool" edge. Removing epDeephness from kFields
    // would leave both combos without a setter.
    if (f.field == &SSwimPoolEdge::epDeephness)
    {
      if (designates(name, kClosureKey))
      {
        epClosureType = OdDbXmlPropSwimPoolEnums::String2ClosureType(value);
        return true;
      }
      if (designates(name, kContentKey))
      {
        epContent = OdDbXmlPropSwimPoolEnums::String2Content(value);
        return true;
      }
    }
    // Placed in the same way before the first number of the "Object" edge. The button counts as
    // handled even if nothing was chosen in the catalog; whether the page changed is told by
    // pageChanged alone.
    if (f.field == &SSwimPoolEdge::opSpacing && designates(name, kAddObjectKey))
    {
      addObject(*this, database, contentCategory, pageChanged);
      return true;
    }
    // The first key that matches ends the search, which is why the table's order counts if two
    // keys could match one name.
    if (designates(name, f.key))
      return setNumber(f);
  }
  return false;
}

// Needs no record, as the choices depend on the property's name alone. They are appended to what
// the array already holds, and false tells the caller that the name is not one of the three
// combos.
bool SSwimPoolEdge::getPropertyPossibleValues(const OdString& categoryFilter, const OdString& name,
                                              OdStringArray& values)
{
  if (!passesFilter(categoryFilter, name))
    return false;
  if (designates(name, kEdgeTypeKey))
    values.append(OdDbXmlPropSwimPoolEnums::edgeTypeChoices());
  else if (designates(name, kClosureKey))
    values.append(OdDbXmlPropSwimPoolEnums::closureTypeChoices());
  else if (designates(name, kContentKey))
    values.append(OdDbXmlPropSwimPoolEnums::contentChoices());
  else
    return false;
  return true;
}
