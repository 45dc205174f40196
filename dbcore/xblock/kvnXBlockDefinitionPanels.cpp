/*
 * Carries block settings between plain structs lent by the caller and the property rows of a
 * dialog. Each panel gets three callbacks: one writes the rows, one takes an edited value with its
 * path, and one lists the choices of a unit row. Both panels share the row writers and
 * setRowValue, which use one representation index for files, units and scales. Most rows are
 * recognised by the translated text they were written with, so the language must not change while
 * a panel is open. Edits go into the struct as they arrive, and nothing here takes them back when
 * the dialog is not accepted.
 */
#include "kvnXBlockDefinitionPanels.h"

#include "kvnCommandHelpers.h"
#include "ConfigurablePropSimpleDialog.h"
#include "xBlockDefFilterProxyModel.h"
#include "kvnProxyModelClasses.h"

#include "IkvnEngineRender.h"
#include "IkvnProjectManager.h"
#include "OdPropContext.h"

#include "OdUnitsFormatter.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// Translates at each call, under the same context as the QT_TRANSLATE_NOOP marks; kLabels itself
// holds untranslated text.
QString tr(const char* text) { return QCoreApplication::translate("kvnXBlockDefinition", text); }
OdString trOd(const char* text) { return OdString::fromQString(tr(text)); }

// The position is the representation index shared by files, units and scales. Reordering the
// labels would attach rows to the wrong entries, and index 4 must stay the navigation row.
const char* const kLabels[] = {QT_TRANSLATE_NOOP("kvnXBlockDefinition", "2D CAD"),
                               QT_TRANSLATE_NOOP("kvnXBlockDefinition", "2D Artistic"),
                               QT_TRANSLATE_NOOP("kvnXBlockDefinition", "3D CAD"),
                               QT_TRANSLATE_NOOP("kvnXBlockDefinition", "3D Render"),
                               QT_TRANSLATE_NOOP("kvnXBlockDefinition", "Navigation")};

// Cuts at the first slash: "xBlock Scale/3D CAD Unit" gives "xBlock Scale" and "3D CAD Unit". A
// path without a slash, as for a property at the root, becomes the category with an empty name.
void splitPath(const OdString& path, QString& category, QString& name)
{
  const QString text = path.toQString();
  const int slash = text.indexOf(QLatin1Char('/'));
  category = slash < 0 ? text : text.left(slash);
  name = slash < 0 ? QString() : text.mid(slash + 1);
}

// Backslashes are turned first because QFileInfo does not split at them on every platform. A
// stored path a\b\c.dwg is shown as c.dwg, while the struct keeps the full path.
QString fileNamePart(const OdString& path)
{
  QString text = path.toQString();
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QFileInfo(text).fileName();
}

// %g shows six significant digits without trailing zeros: 1.0 reads "1" and 1234567 reads
// "1.23457e+06".
QString formatScale(double value) { return QString::asprintf("%g", value); }

// The project's models and objects folders, and for the navigation row the
// engine's asset packs.
QString specificFolders(OdDbDatabase* database, bool navigation)
{
  QStringList folders;
  if (IkvnProjectManager* projects = getProjectManager())
  {
    folders << projects->projectPathForKind(1, QString(), true) << projects->projectPathForKind(2, QString(), true);
    (void)database;
  }
  if (navigation)
    if (IkvnEngineRender* engine = getEngineRender())
    {
      const QString library = engine->assetsLibraryPath();
      // A subfolder counts as an asset pack when it holds Resources/PakInfo.json; other folders of
      // the library are left out.
      for (const QString& pack : QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (QFileInfo(library + QLatin1Char('/') + pack + QStringLiteral("/Resources/PakInfo.json")).isFile())
          folders << library + QLatin1Char('/') + pack;
    }
  return folders.join(QLatin1Char('|'));
}

void writeRepresentations(OdPropContext& root, const OdString* files, OdDbDatabase* database)
{
  OdPropContext category = root.addCategory(trOd("xBlock Representations"));
  category.setExpanded(true);
  for (int r = 0; r < 5; ++r)
  {
    OdPropContext row = category.addProperty(OdString::fromQString(tr(kLabels[r])),
                                             OdString::fromQString(fileNamePart(files[r])), OD_T("filedialog"));
    row.attr(OD_T("filters"), OD_T("Supported Files (*.dwg *.dxf *.jpg)"));
    row.attr(OD_T("Enabled"), OD_T("true"));
    row.attr(OD_T("specificfolders"), OdString::fromQString(specificFolders(database, r == 4)));
    row.attr(OD_T("proxymodel"),
             OdString::fromQString(kvnProxyModelClasses::attributeText(&xBlockDefFilterProxyModel::staticMetaObject)));
  }
}

// The row names, label plus a space plus "Unit" or "Scale", are rebuilt in the same way by
// setRowValue. Change both together, or edits no longer find their row.
void writeScales(OdPropContext& root, const OdDb::UnitsValue* units, const double* scales)
{
  OdPropContext category = root.addCategory(trOd("xBlock Scale"));
  category.setExpanded(true);
  for (int r = 0; r < 5; ++r)
  {
    const QString label = tr(kLabels[r]);
    category.addProperty(OdString::fromQString(label + QLatin1Char(' ') + tr("Unit")),
                         OdString::fromQString(unitsValueName(units[r])), OD_T("combo"))
      .attr(OD_T("Enabled"), OD_T("true"));
    category.addProperty(OdString::fromQString(label + QLatin1Char(' ') + tr("Scale")),
                         OdString::fromQString(formatScale(scales[r])), OD_T("double"))
      .attr(OD_T("Enabled"), OD_T("true"));
  }
}

// Steps 2 and 3 of both set callbacks: -1 when the category is neither.
int setRowValue(const QString& category, const QString& name, const OdString& value, OdString* files,
                OdDb::UnitsValue* units, double* scales)
{
  // 1 means the category was handled, even if no label matched and nothing was stored; 0 means a
  // scale was refused. The categories were written translated, so they are compared translated.
  if (category == tr("xBlock Representations"))
  {
    for (int r = 0; r < 5; ++r)
      if (name == tr(kLabels[r]))
        files[r] = value;
    return 1;
  }
  if (category != tr("xBlock Scale"))
    return -1;
  for (int r = 0; r < 5; ++r)
  {
    const QString label = tr(kLabels[r]);
    if (name == label + QLatin1Char(' ') + tr("Unit"))
      units[r] = unitsValueFromName(value.toQString());
    else if (name == label + QLatin1Char(' ') + tr("Scale"))
    {
      // A text that reads as no positive finite number keeps the old scale.
      double scale = 0.0;
      // unformatL reports unreadable text by throwing, which must not leave the set callback.
      // "2.5" is stored, while "0" and "-1" parse but fail the range check below.
      try
      {
        scale = OdUnitsFormatter::unformatL(value);
      }
      catch (const OdError&)
      {
        return 0;
      }
      if (!std::isfinite(scale) || scale <= 0.0)
        return 0;
      scales[r] = scale;
    }
  }
  return 1;
}

// The static inside the function is built on first use, so there is no dependence on
// initialisation order between source files. It starts empty, which runDialog takes as "use the
// real dialog".
kvnXBlockDefinition::DialogRunner& runnerHook()
{
  static kvnXBlockDefinition::DialogRunner runner;
  return runner;
}

} // namespace

NewBlockDefinition::NewBlockDefinition() : name(OD_T("New xBlock"))
{
  // Units and scales are plain arrays without initial values of their own. A scale of 1 leaves
  // sizes unchanged and passes the check in setRowValue.
  for (int r = 0; r < 5; ++r)
  {
    units[r] = OdDb::kUnitsUndefined;
    scales[r] = 1.0;
  }
}

BlockDescriptorEdit::BlockDescriptorEdit()
{
  for (int r = 0; r < 5; ++r)
  {
    units[r] = OdDb::kUnitsUndefined;
    scales[r] = 1.0;
  }
}

namespace kvnXBlockDefinition {

QStringList representationLabels()
{
  QStringList labels;
  for (const char* label : kLabels)
    labels << tr(label);
  return labels;
}

bool defineValues(const NewBlockDefinition& data, OdPropContext& root)
{
  {
    OdPropContext identity = root.addCategory(trOd("xBlock Identity"));
    identity.addProperty(OD_T("Name"), data.name, OD_T("string")).setVisibleName(trOd("Name"));
  }
  writeRepresentations(root, data.files, data.database);
  writeScales(root, data.units, data.scales);
  return true;
}

bool defineSet(NewBlockDefinition& data, const OdString& path, const OdString& value)
{
  QString category, name;
  splitPath(path, category, name);
  // Name sits under the identity category, so its path can end in "/Name"; the bare form is
  // accepted too. The key is not translated, only its visible name is, hence the plain literal.
  if (category == QLatin1String("Name") || name == QLatin1String("Name"))
  {
    data.name = value;
    return true;
  }
  // Folds a refused scale (0) and an unknown category (-1) into false.
  return setRowValue(category, name, value, data.files, data.units, data.scales) > 0;
}

// Name and the two ids are added at the root, so their paths have no slash and modifySet finds
// them in the category part. Name and creator are shown disabled, but modifySet would still accept
// values for them.
bool modifyValues(const BlockDescriptorEdit& data, OdPropContext& root)
{
  root.addProperty(OD_T("Name"), data.name, OD_T("string")).setVisibleName(trOd("Name")).attr(OD_T("Enabled"), OD_T("false"));
  root.addProperty(OD_T("CreatorID"), data.creatorId.toString(), OD_T("string"))
    .setVisibleName(trOd("Creator ID"))
    .attr(OD_T("Enabled"), OD_T("false"));
  root.addProperty(OD_T("CollectionID"), data.collectionId.toString(), OD_T("string"))
    .setVisibleName(trOd("Collection ID"))
    .attr(OD_T("Enabled"), OD_T("true"));
  writeRepresentations(root, data.files, data.database);
  writeScales(root, data.units, data.scales);
  return true;
}

bool modifySet(BlockDescriptorEdit& data, const OdString& path, const OdString& value)
{
  QString category, name;
  splitPath(path, category, name);
  if (category == QLatin1String("Name"))
  {
    data.name = value;
    return true;
  }
  if (category == QLatin1String("CreatorID") || category == QLatin1String("CollectionID"))
  {
    // The text is parsed before anything is assigned, so a malformed id leaves the old one in
    // place.
    bool ok = false;
    const OdGUID id = OdGUID::fromString(value, &ok);
    if (!ok)
      return false;
    (category == QLatin1String("CreatorID") ? data.creatorId : data.collectionId) = id;
    return true;
  }
  return setRowValue(category, name, value, data.files, data.units, data.scales) > 0;
}

bool unitPossibleValues(const OdString& path, OdStringArray& values)
{
  QString category, name;
  splitPath(path, category, name);
  if (category != tr("xBlock Scale"))
    return false;
  // At least one character must stand before " Unit". "3D CAD Unit" finds it at 6 and passes, "
  // Unit" alone finds it at 0, and "3D CAD Scale" gives -1.
  if (name.indexOf(QLatin1Char(' ') + tr("Unit")) < 1)
    return false;
  // The undefined unit, which new structs start with, is not among the choices. Names come from
  // unitsValueName, as in writeScales, so a listed choice matches the text a row shows.
  for (OdDb::UnitsValue units : {OdDb::kUnitsMillimeters, OdDb::kUnitsCentimeters, OdDb::kUnitsMeters,
                                 OdDb::kUnitsKilometers, OdDb::kUnitsInches, OdDb::kUnitsFeet, OdDb::kUnitsYards,
                                 OdDb::kUnitsMiles})
    values.append(OdString::fromQString(unitsValueName(units)));
  return true;
}

// The callbacks hold data by reference. The caller keeps ownership and must keep the struct alive
// and in place for as long as the panel can call back.
ConfigurablePropBasePtr makeDefinePanel(NewBlockDefinition& data)
{
  ConfigurablePropBasePtr panel = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  panel->setCallbacks([&data](OdPropContext& root) { return defineValues(data, root); },
                      [&data](const OdString& path, const OdString& value, OdPropSource::Action_t&) {
                        return defineSet(data, path, value);
                      },
                      [](const OdString& path, OdStringArray& values, OdStringArray&) {
                        return unitPossibleValues(path, values);
                      });
  return panel;
}

// The same lifetime rule holds for the descriptor lent here.
ConfigurablePropBasePtr makeModifyPanel(BlockDescriptorEdit& data)
{
  ConfigurablePropBasePtr panel = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  panel->setCallbacks([&data](OdPropContext& root) { return modifyValues(data, root); },
                      [&data](const OdString& path, const OdString& value, OdPropSource::Action_t&) {
                        return modifySet(data, path, value);
                      },
                      [](const OdString& path, OdStringArray& values, OdStringArray&) {
                        return unitPossibleValues(path, values);
                      });
  return panel;
}

// The runner applies to the whole process until it is replaced, so a test should set an empty one
// when it ends.
void setDialogRunner(DialogRunner runner) { runnerHook() = std::move(runner); }

bool runDialog(ConfigurablePropBase* panel)
{
  // An installed runner replaces the dialog completely, and its answer is returned as the user's
  // acceptance.
  if (runnerHook())
    return runnerHook()(panel);
  kvn::utils::db::SourceDialogForm form;
  form.rootName = OdString();
  form.layoutOptions = OD_T("type=palette");
  form.minimumWidth = 400;
  return kvn::utils::db::runSourceDialog(panel, trOd("xBlock Definition"), form);
}

} // namespace kvnXBlockDefinition
