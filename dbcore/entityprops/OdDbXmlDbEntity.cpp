/*
 * Presents the general properties of a drawing entity as a page of fields and writes edited values
 * back. getPropertyValues builds the page, and the names it gives to toolbar, categories and
 * fields return as slash-separated paths in setPropertyValue and getPropertyPossibleValues, so a
 * renamed field must be changed there too. These methods open the entity anew for reading through
 * describedEntity, and a setter upgrades that open just before it changes the entity directly.
 * isEditable decides both whether the fields are shown enabled and whether a write is accepted.
 */
#include "OdDbXmlDbEntity.h"
#include "kvnPropSourceRegistration.h"
#include "kvnPropEditRefusal.h"

#include "IkvnPlotStyles.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "OdPropServices.h"

#include "OdDbBaseDatabasePE.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbEntity.h"
#include "OdDbEntityHyperlinkPE.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdResBuf.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QObject>

#include <cmath>

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

OdString boolText(bool b) { return b ? OdString(OD_T("true")) : OdString(OD_T("false")); }

bool refuse(const QString& text) { return kvnRefusePropertyEdit(text); }

// An object that does not open gives a null pointer, which the callers test for. An object that is
// no entity throws instead, and the callers here let that exception pass.
OdDbEntityPtr describedEntity(const OdPropBase& source, OdDb::OpenMode mode)
{
  OdDbObjectPtr object = source.openObject(mode);
  if (object.isNull())
    return OdDbEntityPtr();
  if (!object->isKindOf(OdDbEntity::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
  return OdDbEntityPtr(static_cast<OdDbEntity*>(object.get()));
}

// Only an entity of the drawing the console works on can be edited.
bool isEditable(const OdDbEntity* entity)
{
  // An entity outside a database has nothing to compare with the console's drawing, so it counts
  // as not editable.
  OdDbDatabase* db = entity->objectId().database();
  if (!db)
    return false;
  IkvnConsole* console = kvnFindService<IkvnConsole>();
  return console && console->currentDatabase() == db;
}

} // namespace

OdPropBasePtr OdDbXmlDbEntity::createSource()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlDbEntity>::createObject());
}

bool OdDbXmlDbEntity::getPropertyValues(OdPropContext& page) const
{
  OdDbEntityPtr entity = describedEntity(*this, OdDb::kForRead);
  if (entity.isNull())
    return false;
  const bool editable = isEditable(entity);
  const OdString enabled = boolText(editable);
  OdDbDatabase* db = entity->database();
  OdPropServices* services = getPropServices();

  OdPropContext style = page.addToolbar(OD_T("EntityStyle"));
  style.setImageSize(16).attr(OD_T("alignment"), OD_T("fill")).attr(OD_T("Merge"), OD_T("true"));
  style.setExpanded(true).attr(OD_T("Enabled"), enabled);
  // Returns the new item so that a call can add attributes of its own, as the lineweight does with
  // its image size.
  auto tool = [&](const OdChar* name, const OdString& value, const OdChar* type, const char* comment) {
    OdPropContext item = style.addProperty(name, value, type);
    item.setVisibleName(OdString()).attr(OD_T("Comment"), tr(comment)).attr(OD_T("Merge"), OD_T("true"));
    return item;
  };
  OdString text;
  if (services)
    services->formatColor(text, entity->color());
  tool(OD_T("Color"), text, OD_T("odcolor"), "Color").attr(OD_T("Enabled"), enabled);
  tool(OD_T("LineType"), entity->linetype(), OD_T("linetype"), "Line Type").attr(OD_T("Enabled"), enabled);
  // The text is shared by several fields and still holds the colour here. Emptying it keeps the
  // colour from showing up as a lineweight if the formatter writes nothing.
  text.empty();
  if (services)
    services->formatLineweight(text, int(entity->lineWeight()), false);
  tool(OD_T("LineWeight"), text, OD_T("lineweight"), "Line Weight")
    .setImageWidth(50)
    .setImageHeight(16)
    .attr(OD_T("Enabled"), enabled);
  tool(OD_T("Layer"), entity->layer(), OD_T("layer"), "Layer").attr(OD_T("Enabled"), enabled);
  text.empty();
  if (services)
    services->formatTransparency(text, db, entity->transparency());
  tool(OD_T("Transparency"), text, OD_T("transparency"), "Transparency").attr(OD_T("Enabled"), enabled);

  OdPropContext general = page.addCategory(OD_T("General"));
  general.setVisibleName(tr("General")).attr(OD_T("Merge"), OD_T("true")).setExpandable(true).setExpanded(true);
  if (db)
  {
    QString kind;
    if (IkvnPropSystem* props = kvnFindService<IkvnPropSystem>())
      kind = props->objectKindName(entity->objectId(), true);
    // Without the property system, or when it has no name for the entity, the class name stands
    // in.
    if (kind.isEmpty())
      kind = entity->isA()->name().toQString();
    const OdString id = OdString::fromQString(kind) + OD_T(" ") +
                        OdString().format(L"%llu", (unsigned long long)(OdUInt64)entity->objectId().getHandle());
    general.addProperty(OD_T("EntityId"), id, OD_T("string"))
      .setVisibleName(tr("Id"))
      .attr(OD_T("Enabled"), OD_T("false"));
  }
  // The limits given here are attributes of the field; setPropertyValue tests the number it
  // receives by itself.
  general.addProperty(OD_T("LinetypeScale"),
                      OdPropContext::valueToString(this, OdVariant(entity->linetypeScale()), OD_T("double")),
                      OD_T("double"))
    .setVisibleName(tr("Linetype Scale"))
    .attr(OD_T("Merge"), OD_T("true"))
    .attr(OD_T("Min"), OD_T("0"))
    .attr(OD_T("Max"), OD_T("10000"))
    .attr(OD_T("step"), OD_T("0.1"))
    .attr(OD_T("Enabled"), enabled);
  // This nested group adds a level to the path, so its fields arrive as
  // General/PlotStyleHor/PlotStyle and the like. The methods that take a path also accept the form
  // without the group.
  OdPropContext plot = general.addCategory(OD_T("PlotStyleHor"));
  plot.setVisibleName(OdString()).setExpandable(false).setLayout(1).attr(OD_T("Merge"), OD_T("true"));
  // PSTYLEMODE is false in a drawing that uses named plot styles. In one with colour-dependent
  // styles the name follows from the colour, so the field is disabled even if the entity can be
  // edited.
  const bool namedStyles = db && !db->getPSTYLEMODE();
  plot.addProperty(OD_T("PlotStyle"), entity->plotStyleName(), OD_T("combo"))
    .setVisibleName(tr("Plot Style"))
    .attr(OD_T("Merge"), OD_T("true"))
    .attr(OD_T("Enabled"), boolText(editable && namedStyles));
  plot.addProperty(OD_T("EditPlotStyle"), OdString(), OD_T("boolpictured"))
    .attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/shape_points_edit.png"))
    .attr(OD_T("ButtonText"), OdString())
    .setImageHeight(16)
    .attr(OD_T("Merge"), OD_T("false"))
    .attr(OD_T("Enabled"), enabled);
  general.addProperty(OD_T("Hyperlink"), kvn::db::props::getEntityHyperLink(entity), OD_T("string"))
    .setVisibleName(tr("Hyperlink"))
    .attr(OD_T("Merge"), OD_T("true"))
    .attr(OD_T("Enabled"), enabled);

  OdPropContext xdata = page.addCategory(OD_T("ExtendedData"));
  xdata.setVisibleName(tr("xData")).attr(OD_T("Merge"), OD_T("true")).setExpandable(true);
  xdata.attr(OD_T("Expanded"), OD_T("false"));
  int i = 1;
  // The running number keeps the names apart when a type code occurs more than once: a third item
  // of type 1040 is named <3-1040>.
  for (OdResBufPtr item = entity->xData(OdString()); !item.isNull(); item = item->next(), ++i)
    kvn::db::props::addXDataProperty(this, xdata, OdString().format(L"<%d-%d>", i, item->restype()), *item);

  if (!editable)
  {
    OdPropContext warning = page.addCategory(OD_T("EntityWarning"));
    warning.setVisibleName(tr("Warning"));
    warning.addProperty(OD_T("infoA"), tr("This entity is defined in an external reference!"), OD_T("label"))
      .attr(OD_T("Enabled"), OD_T("false"))
      .attr(OD_T("alignment"), OD_T("center"));
    warning.addProperty(OD_T("infoB"), tr("Please, edit it from the original file."), OD_T("label"))
      .attr(OD_T("Enabled"), OD_T("false"))
      .attr(OD_T("alignment"), OD_T("center"));
  }
  return true;
}

// An unknown path, or an entity that does not open, returns false without a message, while a known
// field with an unusable value goes through refuse with a reason. A new field needs its branch
// here under the same name as on the page.
bool OdDbXmlDbEntity::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbEntityPtr entity = describedEntity(*this, OdDb::kForRead);
  if (entity.isNull())
    return false;
  const QString p = path.toQString();
  // Only the first slash splits the path: General/PlotStyleHor/PlotStyle gives the category
  // General and the name PlotStyleHor/PlotStyle.
  const int slash = p.indexOf(QLatin1Char('/'));
  const QString category = slash < 0 ? p : p.left(slash);
  const QString name = slash < 0 ? QString() : p.mid(slash + 1);
  if (category != QLatin1String("EntityStyle") && category != QLatin1String("General"))
    return false;
  // The page already shows the fields of such an entity as disabled, but a write is tested again
  // here and does not depend on that.
  if (!isEditable(entity))
    return refuse(QObject::tr("The entity is defined in an external reference and cannot be edited here."));
  // An entity without a database was turned away by isEditable, which is why the layer branch can
  // use db untested.
  OdDbDatabase* db = entity->database();
  OdPropServices* services = getPropServices();
  const QString v = value.toQString();
  // Turns the result of a setter into this method's answer. The setter runs first, as the
  // argument, so the entity must be open for writing by then. The three texts go into one arg
  // call, so a percent sign with a digit in the user's value is not taken for a placeholder.
  auto done = [&](OdResult res, const QString& what) {
    if (res != eOk)
      return refuse(QObject::tr("%1 \"%2\" was not set: %3").arg(what, v, OdString(odResultText(res)).toQString()));
    return true;
  };

  if (category == QLatin1String("EntityStyle"))
  {
    if (name == QLatin1String("Color"))
    {
      OdCmColor color = entity->color();
      if (!services || !services->parseColor(nullptr, value, color))
        return refuse(QObject::tr("\"%1\" is no colour.").arg(v));
      // The upgrade waits until the text has been parsed, so a refused value leaves the entity
      // open for reading only and unchanged. The branches below keep the same order wherever they
      // check a value.
      entity->upgradeOpen();
      return done(entity->setColor(color, true), QObject::tr("The colour"));
    }
    if (name == QLatin1String("Layer"))
    {
      // Looking the name up first lets the message say that the layer is missing; setLayer is then
      // called only with a layer the table has.
      OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject();
      if (!layers->has(value))
        return refuse(QObject::tr("The drawing has no layer \"%1\".").arg(v));
      entity->upgradeOpen();
      return done(entity->setLayer(value, true, false), QObject::tr("The layer"));
    }
    if (name == QLatin1String("LineType"))
    {
      // The id stays null both when there are no services and when the parser sets none, so one
      // test covers both.
      OdDbObjectId linetype;
      if (services)
        services->parseLinetype(db, value, linetype);
      if (linetype.isNull())
        return refuse(QObject::tr("The drawing has no linetype \"%1\".").arg(v));
      entity->upgradeOpen();
      return done(entity->setLinetype(linetype, true), QObject::tr("The linetype"));
    }
    if (name == QLatin1String("LineWeight"))
    {
      // The value -100 marks that nothing was parsed. Zero or -1 could not serve, because 0 is a
      // real lineweight and -1 means ByLayer.
      int weight = -100;
      if (services)
        services->parseLineweight(db, value, weight);
      if (weight == -100)
        return refuse(QObject::tr("\"%1\" is no lineweight.").arg(v));
      entity->upgradeOpen();
      return done(entity->setLineWeight(OdDb::LineWeight(weight), true), QObject::tr("The lineweight"));
    }
    if (name == QLatin1String("Transparency"))
    {
      OdCmTransparency transparency = entity->transparency();
      if (services)
        services->parseTransparency(db, value, transparency);
      if (!services || transparency.isInvalid())
        return refuse(QObject::tr("\"%1\" is no transparency.").arg(v));
      entity->upgradeOpen();
      return done(entity->setTransparency(transparency, true), QObject::tr("The transparency"));
    }
    return false;
  }

  if (name == QLatin1String("LinetypeScale"))
  {
    double scale = 0.0;
    try
    {
      scale = OdUnitsFormatter::unformatL(value);
    }
    catch (const OdError&)
    {
      // A text that cannot be read becomes 0, which the range test below refuses with the same
      // message as a typed 0.
      scale = 0.0;
    }
    // Written as a negated comparison so that NaN, which is not above 0, is refused too; isfinite
    // then catches infinity. A scale of 0.5 passes, while 0 and -2 do not.
    if (!(scale > 0.0) || !std::isfinite(scale))
      return refuse(QObject::tr("The linetype scale must be a number above 0, not \"%1\".").arg(v));
    entity->upgradeOpen();
    return done(entity->setLinetypeScale(scale, true), QObject::tr("The linetype scale"));
  }
  if (name == QLatin1String("PlotStyle") || name == QLatin1String("PlotStyleHor/PlotStyle"))
  {
    entity->upgradeOpen();
    return done(entity->setPlotStyleName(value, true), QObject::tr("The plot style"));
  }
  if (name == QLatin1String("Hyperlink"))
  {
    const OdDbObjectId id = entity->objectId();
    // The helper gets the id, not the open entity. The read open is let go first, since an object
    // still open for reading cannot be opened for writing through its id.
    entity = nullptr;
    if (!kvn::db::props::setEntityHyperLink(id, value))
      return refuse(QObject::tr("The hyperlink \"%1\" was not set.").arg(v));
    return true;
  }
  // Setting this field starts an editor, so the value passed in is not read.
  if (name == QLatin1String("EditPlotStyle") || name == QLatin1String("PlotStyleHor/EditPlotStyle"))
  {
    // The editor is modal and may write the drawing's layout: the entity is not held open meanwhile.
    entity = nullptr;
    IkvnPlotStyles* app = kvnFindService<IkvnPlotStyles>();
    if (!app || !db)
      return false;
    app->editLayoutPlotStyleTable(OdDbDatabasePtr(db));
    // This is the one branch that sets the action; the others leave it as the caller passed it.
    action = Action_t(12);
    return true;
  }
  return false;
}

bool OdDbXmlDbEntity::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  OdDbEntityPtr entity = describedEntity(*this, OdDb::kForRead);
  if (entity.isNull())
    return false;
  // The plot style is the only field with a list of choices here. The path is compared whole,
  // category included, unlike in setPropertyValue, where the category has been cut off.
  if (path != OD_T("General/PlotStyle") && path != OD_T("General/PlotStyleHor/PlotStyle"))
    return false;
  OdDbDatabase* db = entity->database();
  if (!db)
    return false;
  return kvn::db::props::plotStyleNames(db->getPlotStyleNameDictionaryId(true).stub(), values);
}

namespace kvn {
namespace db {
namespace props {

// Appends to the names already in the array. A null id, an object that does not open or one that
// is no dictionary returns false; an empty dictionary returns true and adds nothing.
bool plotStyleNames(OdDbStub* dictionaryId, OdStringArray& names)
{
  if (!dictionaryId)
    return false;
  OdDbObjectPtr object = OdDbObjectId(dictionaryId).openObject();
  OdDbDictionaryPtr dictionary = OdDbDictionary::cast(object);
  if (dictionary.isNull())
    return false;
  for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(); !it->done(); it->next())
  {
    const OdString name = it->name();
    // The two general choices are put in front just once, while the array is still empty: a
    // dictionary with Normal and Red gives ByLayer, ByBlock, Normal, Red. If its first entry is
    // itself one of the two, the pair is not added and the dictionary's own entries are used.
    if (names.isEmpty() && name != OD_T("ByLayer") && name != OD_T("ByBlock"))
    {
      names.append(tr("ByLayer"));
      names.append(tr("ByBlock"));
    }
    names.append(name);
  }
  return true;
}

// Adds one item of extended data as disabled fields; setPropertyValue has no branch for their
// category either. The type code selects the getter, so a code added to the switch belongs in the
// group whose getter fits the value it stores.
void addXDataProperty(const OdPropBase* source, OdPropContext& parent, const OdString& name, const OdResBuf& item)
{
  auto add = [&](const OdString& value, const OdChar* type) {
    parent.addProperty(name, value, type).attr(OD_T("Enabled"), OD_T("false"));
  };
  auto real = [&](double d) { return OdPropContext::valueToString(source, OdVariant(d), OD_T("double")); };
  const int r = item.restype();
  switch (r)
  {
  case 1: case 300: case 1000: case 1001: case 1002: case 5005:
    add(item.getString(), OD_T("string"));
    break;
  case 40: case 140: case 1040:
    add(real(item.getDouble()), OD_T("double"));
    break;
  case 70: case 170: case 270: case 400: case 1070:
    add(OdString().format(L"%d", int(item.getInt16())), OD_T("int"));
    break;
  case 90: case 1071: case 5010:
    add(OdString().format(L"%d", int(item.getInt32())), OD_T("int"));
    break;
  case 290:
    add(boolText(item.getBool()), OD_T("bool"));
    break;
  case 5002:
    // A point becomes one field per coordinate, all under the same name, and the field type X, Y
    // or Z tells them apart.
    add(real(item.getPoint2d().x), OD_T("X"));
    add(real(item.getPoint2d().y), OD_T("Y"));
    break;
  case 5009:
    add(real(item.getPoint3d().x), OD_T("X"));
    add(real(item.getPoint3d().y), OD_T("Y"));
    add(real(item.getPoint3d().z), OD_T("Z"));
    break;
  default:
    // A code without a case still gets a line, so the numbering has no gaps: 330 shows "restype
    // 330 unknown."
    add(OdString().format(L"restype %d unknown.", r), OD_T("string"));
  }
}

} // namespace props
} // namespace db
} // namespace kvn

void kvnDbEntityPropertiesExtension::registerPropertyProviders()
{
  // Both class names lead to the same factory. Unregistering passes the same names and the same
  // function, so a change to one list must be made in the other.
  kvnRegisterSourceFactory({OD_T("AcDbEntity"), OD_T("OdDbEntity")}, &OdDbXmlDbEntity::createSource, -1);
}

void kvnDbEntityPropertiesExtension::unregisterPropertyProviders()
{
  kvnUnregisterSourceFactory({OD_T("AcDbEntity"), OD_T("OdDbEntity")}, &OdDbXmlDbEntity::createSource);
}
