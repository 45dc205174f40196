/*
 * Builds the tool panel for inserting an entity, applies the values edited in it, and carries an
 * entity's style from one insertion to the next through the application settings. The panel writer
 * and the value handler are tied by item names: what one writes, the other searches for. The
 * remember and apply functions are tied in the same way by keys made of a prefix and a "/DUD_"
 * suffix. Colours, lineweights and transparencies travel as text and become values again through
 * the property services, so an unreadable text changes nothing.
 */
#include "kvnEntityStylePanel.h"

#include "kvnDrawingHelpers.h"
#include "kvnEntityStyleToolbar.h"

#include "IkvnAppSettings.h"
#include "IkvnConsole.h"
#include "OdPropServices.h"

#include "OdDbSymbolTable.h"
#include "OdRxClass.h"
#include "OdVariant.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>

#include <cmath>

namespace {

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("kvnEntityStylePanel", text)); }

OdString numberText(double value) { return OdPropContext::valueToString(nullptr, OdVariant(value), OD_T("string")); }

// The name is the key by which applyInsertToolPanelValue() recognises the button, so the two must
// change together. The comment is passed untranslated and translated here.
void addButton(OdPropContext& toolbar, const OdChar* name, const OdChar* image, const char* comment)
{
  OdPropContext b = toolbar.addProperty(name, OD_T("false"), OD_T("button"));
  b.setVisibleName(tr(""));
  b.attr(OD_T("Enabled"), OD_T("true"));
  b.attr(OD_T("Image"), image);
  b.attr(OD_T("Comment"), tr(comment));
}

// Null when no settings service is found; callers then neither restore nor store anything. The
// settings object belongs to the service.
QSettings* appSettings()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? &app->settings() : nullptr;
}

// The layer or linetype record of the name, null when the drawing has none.
OdDbObjectId recordOf(const OdDbObjectId& tableId, const OdString& name)
{
  OdDbSymbolTablePtr table = OdDbSymbolTable::cast(tableId.openObject());
  return table.isNull() || name.isEmpty() ? OdDbObjectId() : table->getAt(name);
}

} // namespace

// Both pointers are optional: without an entity the style toolbar is left out, without repeat the
// insert button. The cancel button is added in either case.
bool writeInsertToolPanel(OdDbEntity* entity, OdDbDatabasePtr db, OdPropContext& parent, const bool* repeat)
{
  if (entity)
  {
    kvnEntityStyleToolbar made = kvnAddEntityStyleToolbar(parent, tr("General"));
    OdPropContext& toolbar = made.toolbar;
    toolbar.setVisibleName(OdString());
    const kvnEntityStyleTexts style = kvnEntityStyleTextsOf(*entity, db.get());
    OdPropContext c = toolbar.addProperty(OD_T("TB_Color"), style.color, OD_T("odcolor"));
    c.setVisibleName(OdString()).setMinWidth(70).setMaxWidth(70).attr(OD_T("Comment"), tr("Color"));
    OdPropContext lt = toolbar.addProperty(OD_T("TB_LineType"), entity->linetype(), OD_T("linetype"));
    lt.setVisibleName(OdString()).attr(OD_T("Comment"), tr("Line Type")).setMinWidth(80).setMaxWidth(80);
    OdPropContext scale = toolbar.addProperty(
      OD_T("TB_ScaleLineType"), OdPropContext::valueToString(nullptr, OdVariant(entity->linetypeScale()), OD_T("double")),
      OD_T("double"));
    scale.setVisibleName(OdString()).attr(OD_T("Comment"), tr("Linetype Scale"));
    // These limits belong to the panel item only; applyInsertToolPanelValue() makes its own test
    // for a finite scale above 0.
    scale.attr(OD_T("Min"), numberText(1e-5)).attr(OD_T("Max"), numberText(10000000)).attr(OD_T("step"), numberText(0.1));
    OdPropContext lw = toolbar.addProperty(OD_T("TB_LineWeight"), style.lineweight, OD_T("lineweight"));
    lw.setVisibleName(OdString()).attr(OD_T("Comment"), tr("Line Weight"));
    lw.setImageWidth(50).setImageHeight(16).setMinWidth(90).setMaxWidth(90);
    OdPropContext layer = toolbar.addProperty(OD_T("TB_Layer"), entity->layer(), OD_T("layer"));
    layer.setVisibleName(OdString()).attr(OD_T("Comment"), tr("Layer")).setMinWidth(80).setMaxWidth(80);
    // The percent sign is added for the panel; rememberEntityAttributes() stores the same text
    // without it.
    OdPropContext t = toolbar.addProperty(OD_T("TB_Transparency"), style.transparency + OD_T("%"), OD_T("transparency"));
    t.setVisibleName(OdString()).setMinWidth(70).setMaxWidth(70).attr(OD_T("Comment"), tr("Transparency"));
  }
  OdPropContext category = parent.addCategory(OD_T("FindEntityOptions"));
  category.setVisibleName(tr("Edit Options"));
  category.setExpandable(false);
  OdPropContext toolbar = category.addProperty(OD_T("FindEnityToolbar"), OdString(), OD_T("toolbar"));
  toolbar.setImageSize(32);
  if (repeat)
  {
    // The button stands for the mode in force, and pressing it selects the other one.
    if (*repeat)
      addButton(toolbar, OD_T("TB_MultiInsert"), OD_T(":/data/images/command_toolbars/multi-insert.png"), "Multi insert");
    else
      addButton(toolbar, OD_T("TB_SingleInsert"), OD_T(":/data/images/command_toolbars/single-insert.png"),
                "Single insert");
  }
  addButton(toolbar, OD_T("Exit"), OD_T(":/data/images/command_toolbars/Exit.png"), "Cancel Command");
  return true;
}

// True means the value was taken. An unreadable value, a layer or linetype name the drawing lacks,
// a missing entity or an unknown item gives false before anything is set.
bool applyInsertToolPanelValue(OdDbEntity* entity, OdDbDatabasePtr db, const OdString& name, const OdString& value,
                               OdPropSource::Action_t& action, bool* repeat)
{
  // A whole path matches by the item inside it; "TB_LineType" is no part of
  // "TB_ScaleLineType".
  auto is = [&name](const OdChar* key) { return name.find(key) >= 0; };
  // Cancel and insert mode come ahead of the entity check, because the panel offers them without
  // an entity too.
  if (is(OD_T("Exit")))
  {
    if (IkvnConsole* console = getConsole())
      console->cancelRunningCommand(db.get());
    return true;
  }
  if (is(OD_T("TB_MultiInsert")) || is(OD_T("TB_SingleInsert")))
  {
    if (!repeat)
      return false;
    *repeat = is(OD_T("TB_SingleInsert"));
    // A press on "TB_MultiInsert" has just set repeat to false, one on "TB_SingleInsert" to true.
    // The panel must be read again to show the button for the new mode.
    action = kvnRereadPanelAction;
    return true;
  }
  if (!entity)
    return false;
  OdPropServices* services = getPropServices();
  if (is(OD_T("TB_Color")))
  {
    OdCmColor color;
    if (!services || !services->parseColor(db.get(), value, color))
      return false;
    return entity->setColor(color, true) == eOk;
  }
  if (is(OD_T("TB_Layer")))
  {
    const OdDbObjectId layer = db.isNull() ? OdDbObjectId() : recordOf(db->getLayerTableId(), value);
    return !layer.isNull() && entity->setLayer(layer, true, false) == eOk;
  }
  if (is(OD_T("TB_ScaleLineType")))
  {
    bool ok = false;
    const double scale = value.toQString().toDouble(&ok);
    if (!ok || !std::isfinite(scale) || !(scale > 0.0))
      return false;
    return entity->setLinetypeScale(scale, true) == eOk;
  }
  if (is(OD_T("TB_LineType")))
  {
    const OdDbObjectId linetype = db.isNull() ? OdDbObjectId() : recordOf(db->getLinetypeTableId(), value);
    return !linetype.isNull() && entity->setLinetype(linetype, true) == eOk;
  }
  if (is(OD_T("TB_LineWeight")))
  {
    // The start value -100 marks a weight that was not set, so a parse that reports success yet
    // leaves it there is refused too.
    int weight = -100;
    if (!services || !services->parseLineweight(db.get(), value, weight) || weight == -100)
      return false;
    return entity->setLineWeight(static_cast<OdDb::LineWeight>(weight), true) == eOk;
  }
  if (is(OD_T("TB_Transparency")))
  {
    OdCmTransparency transparency;
    if (!services || !services->parseTransparency(db.get(), value, transparency) || transparency.isInvalid())
      return false;
    return entity->setTransparency(transparency, true) == eOk;
  }
  return false;
}

// The class name groups the settings, giving keys such as "AcDbLine/DUD_Color".
QString rememberedAttributesPrefix(const OdDbEntity* entity)
{
  if (!entity)
    return QString();
  // Standard classes are remembered under their "AcDb" spelling.
  return kvn::utils::standardClassName(entity->isA()->name()).toQString();
}

// Each attribute stands alone: an absent key leaves the current value, an unusable one is logged
// and passed over, and the rest still apply. Without an entity the caller's prefix is used and
// only multiInsert can change.
void applyRememberedAttributes(OdDbDatabasePtr db, OdDbEntity* entity, bool& multiInsert, const QString* prefix)
{
  QSettings* settings = appSettings();
  if (!settings || (!entity && !prefix))
    return;
  const QString p = entity ? rememberedAttributesPrefix(entity) : *prefix;
  // The present flag tells a missing key, which is passed over silently, from a stored text that
  // cannot be used, which is logged.
  auto text = [&](const char* suffix, bool& present) {
    const QString key = p + QLatin1String(suffix);
    present = settings->contains(key);
    return present ? OdString::fromQString(settings->value(key).toString()) : OdString();
  };
  auto skipped = [&](const char* suffix) { qDebug() << "remembered attribute skipped:" << p + QLatin1String(suffix); };
  if (entity)
  {
    OdPropServices* services = getPropServices();
    bool present = false;
    OdString value = text("/DUD_Color", present);
    if (present)
    {
      OdCmColor color;
      if (services && services->parseColor(db.get(), value, color))
        entity->setColor(color, true);
      else
        skipped("/DUD_Color");
    }
    value = text("/DUD_Layer", present);
    if (present)
    {
      // The layer is remembered by name, and the drawing at hand may have no such layer; the
      // entity then keeps the one it has.
      const OdDbObjectId layer = db.isNull() ? OdDbObjectId() : recordOf(db->getLayerTableId(), value);
      if (layer.isNull() || entity->setLayer(layer, true, false) != eOk)
        skipped("/DUD_Layer");
    }
    value = text("/DUD_Linetype", present);
    if (present)
    {
      const OdDbObjectId linetype = db.isNull() ? OdDbObjectId() : recordOf(db->getLinetypeTableId(), value);
      if (linetype.isNull() || entity->setLinetype(linetype, true) != eOk)
        skipped("/DUD_Linetype");
    }
    value = text("/DUD_Lineweight", present);
    if (present)
    {
      int weight = -100;
      if (services && services->parseLineweight(db.get(), value, weight) && weight != -100)
        entity->setLineWeight(static_cast<OdDb::LineWeight>(weight), true);
      else
        skipped("/DUD_Lineweight");
    }
    value = text("/DUD_Transparency", present);
    if (present)
    {
      OdCmTransparency transparency;
      if (services && services->parseTransparency(db.get(), value, transparency) && !transparency.isInvalid())
        entity->setTransparency(transparency, true);
      else
        skipped("/DUD_Transparency");
    }
  }
  const QString multiKey = p + QStringLiteral("/DUD_MultiInsert");
  if (settings->contains(multiKey))
  {
    const QVariant v = settings->value(multiKey);
    const QString t = v.toString().trimmed().toLower();
    // A settings file can hand a boolean back as text, and QVariant::toBool() takes nearly any
    // nonempty text as true, "abc" included. Hence only "true" and "false" are let through.
    if (v.type() == QVariant::Bool || t == QLatin1String("true") || t == QLatin1String("false"))
      multiInsert = v.toBool();
    else
      skipped("/DUD_MultiInsert");
  }
  if (entity)
  {
    const QString scaleKey = p + QStringLiteral("/DUD_LinetypeScale");
    if (settings->contains(scaleKey))
    {
      bool ok = false;
      const double scale = settings->value(scaleKey).toDouble(&ok);
      // The same rule as for a scale typed in the panel, since a settings file may hold any text.
      if (ok && std::isfinite(scale) && scale > 0.0)
        entity->setLinetypeScale(scale, true);
      else
        skipped("/DUD_LinetypeScale");
    }
  }
}

// Counterpart of applyRememberedAttributes(): suffixes and text forms must stay alike in both, or
// a stored value is no longer found or parsed. An entity takes precedence over a given prefix;
// without one only the multi-insert flag is written.
void rememberEntityAttributes(OdDbDatabasePtr db, OdDbEntity* entity, bool multiInsert, const QString* prefix)
{
  QSettings* settings = appSettings();
  if (!settings || (!entity && !prefix))
    return;
  const QString p = entity ? rememberedAttributesPrefix(entity) : *prefix;
  if (entity)
  {
    const kvnEntityStyleTexts style = kvnEntityStyleTextsOf(*entity, db.get());
    settings->setValue(p + QStringLiteral("/DUD_Color"), style.color.toQString());
    settings->setValue(p + QStringLiteral("/DUD_Layer"), entity->layer().toQString());
    settings->setValue(p + QStringLiteral("/DUD_Linetype"), entity->linetype().toQString());
    settings->setValue(p + QStringLiteral("/DUD_Lineweight"), style.lineweight.toQString());
    settings->setValue(p + QStringLiteral("/DUD_Transparency"), style.transparency.toQString());
  }
  settings->setValue(p + QStringLiteral("/DUD_MultiInsert"), multiInsert);
  if (entity)
    settings->setValue(p + QStringLiteral("/DUD_LinetypeScale"), entity->linetypeScale());
}

// The command is named by text, so this depends on "hatch" staying registered under that name, as
// kvnEditCommandSet does. Without a console nothing is queued.
void repeatHatchCommand()
{
  if (IkvnConsole* console = getConsole())
    console->queueCommand(QStringLiteral("hatch"), false, nullptr, 0);
}
