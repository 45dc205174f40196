/*
 * Turns a kvnDbXBlock into a tree of property rows and applies edited rows back to it.
 * getPropertyValues writes the rows, getPropertyPossibleValues fills the combo lists and
 * setPropertyValue takes a path of the form category/row. They agree only through the names: most
 * are translated texts, so a label changed in one place must be changed in the others too.
 * Representations are addressed by their index in kRepresentations, and the animation choice is
 * kept in the block as one text that selectionMap parses and setPropertyValue rebuilds.
 */
#include "OdDbXmlPropMultiblocks.h"
#include "kvnSafeRemoval.h"

#include "kvnDbXBlock.h"
#include "kvnImageServices.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnXBlockAnimationList.h"
#include "kvnProxyModelClasses.h"
#include "xBlockDefFilterProxyModel.h"

#include "kvnCommandHelpers.h"

#include "IkvnEngineRender.h"
#include "IkvnProjectManager.h"
#include "OdPropServices.h"

#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>
#include <QDir>

#include <QFileInfo>
#include <QImage>
#include <QMap>

namespace {

// Row and category names made here also serve as path keys, so the writing and the matching side
// must use the same translation context.
QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }
OdString od(const QString& text) { return OdString::fromQString(text); }

struct Representation
{
  const char* label;
  const char* unit;
  const char* scale;
  const char* filter;
};
// The position is the RepresentationType value; setPropertyValue repeats these numbers in its name
// lists, so a reordering here must be carried over there.
const Representation kRepresentations[kvnDbXBlock::kRepresentations] = {
  {"2D CAD", "2D CAD Unit", "2D CAD Scale", " (*.dwg *.dxf) "},
  {"2D Artistic", "2D Artistic Unit", "2D Artistic Scale", " (*.dwg *.dxf) "},
  {"3D CAD", "3D CAD Unit", "3D CAD Scale", " (*.dwg *.dxf) "},
  {"3D Render", "3D Render Unit", "3D Render Scale", " (*.dwg *.dxf) "},
  {"Navigation", "Navigation Unit", "Navigation Scale", " (*.dwg *.dxf *.jpg) "},
};
const OdDb::UnitsValue kOfferedUnits[] = {OdDb::kUnitsMillimeters, OdDb::kUnitsCentimeters, OdDb::kUnitsMeters,
                                          OdDb::kUnitsKilometers, OdDb::kUnitsInches, OdDb::kUnitsFeet,
                                          OdDb::kUnitsYards, OdDb::kUnitsMiles};

// (representation, scene) to the animation the selection names.
QMap<QPair<int, QString>, QString> selectionMap(const QString& selection)
{
  // With 0:Door:Open;3:Lift:Up the map holds (0, Door) to Open and (3, Lift) to Up. An entry
  // without three non-empty parts, such as 0:Door:, is dropped, and of two entries with the same
  // key the later one wins.
  QMap<QPair<int, QString>, QString> map;
  for (const QString& entry : selection.split(QLatin1Char(';'), Qt::SkipEmptyParts))
  {
    const QStringList parts = entry.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() == 3)
      map.insert({parts[0].toInt(), parts[1]}, parts[2]);
  }
  return map;
}

// The scene names of an animation list ("scene:a,b;...").
QStringList sceneNames(const QString& animations)
{
  QStringList names;
  for (const kvnBlockPartAnimations& scene : splitBlockAnimations(animations))
    names.append(scene.first);
  return names;
}

// Cuts at the first slash only: Footprint/X gives Footprint and X, while a path without a slash,
// such as Name, leaves rest empty.
void splitPath(const OdString& path, QString& first, QString& rest)
{
  const QString text = path.toQString();
  const int slash = text.indexOf(QLatin1Char('/'));
  first = slash < 0 ? text : text.left(slash);
  rest = slash < 0 ? QString() : text.mid(slash + 1);
}

// Collects the folders passed to a file row as specificfolders, joined by a bar. A missing project
// manager or engine only shortens the list.
QString folderList(const kvnDbXBlock* block, bool navigation)
{
  QStringList folders;
  if (IkvnProjectManager* projects = getProjectManager())
  {
    folders.append(projects->projectPathForDrawing(1, block->database(), true));
    folders.append(projects->projectPathForDrawing(2, block->database(), true));
    folders.append(projects->contentLibraryPathForKind(1));
  }
  // localArchivePath can throw; the list then does without the block's folder, so the other rows
  // still appear.
  try
  {
    folders.append(block->localArchivePath().toQString());
  }
  catch (const OdError&)
  {
  }
  if (navigation)
    if (IkvnEngineRender* engine = getUnrealRenderModule())
    {
      const QString library = engine->assetsLibraryPath();
      for (const QString& pack : QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (QFileInfo::exists(library + QLatin1Char('/') + pack + QStringLiteral("/Resources/PakInfo.json")))
          folders.append(library + QLatin1Char('/') + pack);
    }
  return folders.join(QLatin1Char('|'));
}

// The speed hint of an animation among the scenes of a representation's drawing.
double speedHint(const kvnDbXBlock* block, int r, const QString& animation)
{
  return block->getAnimationSpeedHint(kvnDbXBlock::RepresentationType(r), animation);
}

} // namespace

std::function<QString()>& OdDbXmlPropMultiblocks::thumbnailChooser()
{
  // One chooser serves the whole process: a function assigned through the returned reference stays
  // in force until another is assigned.
  static std::function<QString()> chooser = &chooseSourceImage;
  return chooser;
}

bool OdDbXmlPropMultiblocks::getPropertyValues(OdPropContext& root) const
{
  kvnDbXBlockPtr block = openObjectAs<kvnDbXBlock>();
  if (block.isNull())
    return false;
  const OdString doubleType(OD_T("double"));
  root.addProperty(OD_T("Name"), block->getName(), OD_T("string")).setVisibleName(od(tr("Name"))).setEnabled(false);

  OdPropContext thumbnail = root.addCategory(od(tr("Thumbnail")));
  // Stays empty when localArchivePath throws; the test below then skips the picture, which would
  // otherwise be looked for as /thumbnail.jpg at the root.
  QString content;
  try
  {
    content = block->localArchivePath().toQString();
  }
  catch (const OdError&)
  {
  }
  const QString picture = content + QStringLiteral("/thumbnail.jpg");
  if (!content.isEmpty() && QFileInfo::exists(picture))
    thumbnail.addProperty(OD_T("Thumbnail"), od(picture), OD_T("image")).setImageWidth(288);
  thumbnail.addProperty(OD_T("SetThumbnail"), OD_T("..."), OD_T("button"))
    .setVisibleName(od(tr("Change Thumbnail")))
    .setEnabled(false);

  OdPropContext files = root.addCategory(od(tr("xBlock Representations")));
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
  {
    const auto type = kvnDbXBlock::RepresentationType(r);
    // The row's key is the translated label, which setPropertyValue compares again through typeOf.
    files.addProperty(od(tr(kRepresentations[r].label)), block->subObjectPath(type), OD_T("filedialog"))
      .attr(OD_T("filters"), od(tr("Supported Files") + QLatin1String(kRepresentations[r].filter)))
      .setEnabled(false)
      .attr(OD_T("specificfolders"), od(folderList(block, r == kvnDbXBlock::kNavigation3D)))
      .attr(OD_T("proxymodel"), od(kvnProxyModelClasses::attributeText(
                                    QString::fromLatin1(xBlockDefFilterProxyModel::staticMetaObject.className()))));
  }

  OdPropContext scales = root.addCategory(od(tr("xBlock Scale")));
  scales.setExpanded(true);
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
  {
    const auto type = kvnDbXBlock::RepresentationType(r);
    scales.addProperty(od(tr(kRepresentations[r].unit)), od(unitsValueName(block->getUnitForRepr(type))), OD_T("combo"))
      .setEnabled(false);
    scales.addProperty(od(tr(kRepresentations[r].scale)),
                       OdPropContext::valueToString(this, OdVariant(block->getScaleForRepr(type, false)), doubleType),
                       doubleType)
      .setEnabled(false);
  }

  OdPropContext footprint = root.addCategory(od(tr("Footprint")));
  const OdGeVector3d size = block->footPrint();
  const double components[] = {size.x, size.y, size.z};
  const char* const axes[] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; ++i)
    footprint.addProperty(OdString(axes[i]), OdPropContext::valueToString(this, OdVariant(components[i]), doubleType),
                          doubleType)
      .setEnabled(false);

  const QMap<QPair<int, QString>, QString> selected = selectionMap(block->getAnimationAssetsSelection().toQString());
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
  {
    const QString animations = block->subObjectAnimations(kvnDbXBlock::RepresentationType(r)).toQString();
    if (animations.isEmpty())
      continue;
    // The key starts with the index and is not translated, so 3 Animations gives back r = 3 in any
    // language; only the visible name goes through tr.
    OdPropContext category = root.addCategory(od(QString::number(r) + QStringLiteral(" Animations")));
    category.setVisibleName(od(kvnOdDbXBlocksManager::rptToString(kvnDbXBlock::RepresentationType(r)).toQString() +
                               QLatin1Char(' ') + tr("Animations")));
    for (const QString& scene : sceneNames(animations))
    {
      // value() answers an empty text for a scene without a selection, which is shown as None.
      QString animation = selected.value({r, scene});
      if (animation.isEmpty())
        animation = tr("None");
      category.addProperty(od(scene), od(animation), OD_T("combo")).setEnabled(false);
      // The suffix keeps the speed row apart from the scene's own row; setPropertyValue cuts these
      // five letters off again.
      category.addProperty(od(scene + QStringLiteral("Speed")),
                           OdPropContext::valueToString(this, OdVariant(speedHint(block, r, animation)), doubleType),
                           doubleType)
        .setEnabled(false);
    }
  }
  return true;
}

bool OdDbXmlPropMultiblocks::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                       OdStringArray& icons) const
{
  (void)icons;
  QString first, name;
  splitPath(path, first, name);
  if (first.endsWith(QLatin1String(" Animations")))
  {
    const int r = first.left(first.indexOf(QLatin1Char(' '))).toInt();
    kvnDbXBlockPtr block = openObjectAs<kvnDbXBlock>();
    if (block.isNull())
      return false;
    const QStringList lists = kvnOdDbXBlocksManager::getXBlockAnimations(block->getName().toQString());
    if (r < 0 || r >= lists.size() || lists[r].isEmpty())
      return false;
    for (const kvnBlockPartAnimations& scene : splitBlockAnimations(lists[r]))
    {
      if (scene.first != name)
        continue;
      // None comes first and stands for no selection; setPropertyValue removes the scene's entry
      // when it gets it back.
      values.append(od(tr("None")));
      for (const QString& animation : scene.second)
        values.append(od(animation));
      return true;
    }
    return false;
  }
  // In 2D CAD Unit the text is found at position 6; the scale rows hold no such text, so they
  // offer no list.
  if (first == tr("xBlock Scale") && name.indexOf(QLatin1Char(' ') + tr("Unit"), 1) > 0)
  {
    for (OdDb::UnitsValue unit : kOfferedUnits)
      values.append(od(unitsValueName(unit)));
    return true;
  }
  return false;
}

bool OdDbXmlPropMultiblocks::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  (void)action;
  QString first, name;
  splitPath(path, first, name);
  const bool animations = first.endsWith(QLatin1String(" Animations"));
  // Decided before the block is opened, so a path of another source returns false without touching
  // the object.
  const bool known = first == QLatin1String("Name") || first == tr("Thumbnail") ||
                     first == tr("xBlock Representations") || first == tr("xBlock Scale") ||
                     first == tr("Footprint") || animations;
  if (!known)
    return false;
  kvnDbXBlockPtr block = openObjectAs<kvnDbXBlock>();
  if (block.isNull())
    return false;
  // The branches below may write, so the block is raised to write access first. In the thumbnail,
  // representation, scale and footprint branches an unknown row name answers true and changes
  // nothing.
  block->upgradeOpen();
  // Maps the row name to a representation index through the translated labels, or to -1 when none
  // fits.
  const auto typeOf = [&name](std::initializer_list<std::pair<const char*, int>> names) {
    for (const auto& entry : names)
      if (name == tr(entry.first))
        return entry.second;
    return -1;
  };

  if (first == QLatin1String("Name"))
    block->setName(value);
  else if (first == tr("Thumbnail"))
  {
    if (name != QLatin1String("SetThumbnail"))
      return true;
    const QString chosen = thumbnailChooser() ? thumbnailChooser()() : QString();
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
      return true;
    // The new picture is read before the old file is removed, so one that does not load leaves the
    // old thumbnail in place.
    const QImage image = readOutsidePicture(chosen);
    if (image.isNull())
      return true;
    const QString target = block->localArchivePath().toQString() + QStringLiteral("/thumbnail.jpg");
    // The archive folder may not exist yet, and QImage::save does not create folders.
    QDir().mkpath(QFileInfo(target).absolutePath());
    kvnRemoveFile(target);
    image.save(target);
  }
  else if (first == tr("xBlock Representations"))
  {
    const int r = typeOf({{"2D CAD", 0}, {"3D CAD", 2}, {"3D Render", 3}, {"2D Artistic", 1}, {"Navigation", 4},
                          {"Navigation 3D", 4}});
    if (r >= 0)
      block->setSubObjectPath(kvnDbXBlock::RepresentationType(r), value);
  }
  else if (first == tr("xBlock Scale"))
  {
    const int scale = typeOf({{"2D CAD Scale", 0}, {"3D CAD Scale", 2}, {"3D Render Scale", 3},
                              {"2D Artistic Scale", 1}, {"Navigation Scale", 4}, {"Navigation 3D", 4}});
    const int unit = typeOf({{"2D CAD Unit", 0}, {"3D CAD Unit", 2}, {"3D Render Unit", 3}, {"2D Artistic Unit", 1},
                             {"Navigation Unit", 4}});
    if (scale >= 0)
      block->setScaleForRepr(kvnDbXBlock::RepresentationType(scale), OdUnitsFormatter::unformatL(value));
    else if (unit >= 0)
      block->setUnitForRepr(kvnDbXBlock::RepresentationType(unit), unitsValueFromName(value.toQString()));
  }
  else if (first == tr("Footprint"))
  {
    // setFootPrint takes the vector whole, so the two other components are carried over from the
    // current one.
    OdGeVector3d size = block->footPrint();
    if (name == QLatin1String("X"))
      size.x = OdUnitsFormatter::unformatL(value);
    else if (name == QLatin1String("Y"))
      size.y = OdUnitsFormatter::unformatL(value);
    else if (name == QLatin1String("Z"))
      size.z = OdUnitsFormatter::unformatL(value);
    else
      return true;
    block->setFootPrint(size);
  }
  else if (name.endsWith(QLatin1String("Speed")))
  {
    // The hint of the animation selected for the sub-object, as the row shows it.
    const int r = first.left(first.indexOf(QLatin1Char(' '))).toInt();
    const QString scene = name.left(name.size() - 5);
    const QString animation = selectionMap(block->getAnimationAssetsSelection().toQString()).value({r, scene});
    // The hint is stored per animation, so without a selected one there is nothing to attach it
    // to.
    if (animation.isEmpty())
      throw OdError(eNotApplicable, od(tr("No animation of %1 is selected.").arg(scene)));
    block->setAnimationSpeedHint(kvnDbXBlock::RepresentationType(r), OdUnitsFormatter::unformatL(value), animation);
  }
  else
  {
    const QString r = first.left(first.indexOf(QLatin1Char(' ')));
    // The closing colon keeps 0:Door: from also matching entries of a scene named Door2. With
    // 0:Door:Open;3:Lift:Up stored, choosing Close for Door gives 0:Door:Close;3:Lift:Up, and
    // choosing None leaves 3:Lift:Up.
    const QString key = r + QLatin1Char(':') + name + QLatin1Char(':');
    QString selection = value.toQString() == tr("None") ? QString() : key + value.toQString();
    for (const QString& entry : block->getAnimationAssetsSelection().toQString().split(QLatin1Char(';'), Qt::SkipEmptyParts))
      if (!entry.startsWith(key))
        selection += (selection.isEmpty() ? QString() : QStringLiteral(";")) + entry;
    // The call sets selection and time together, so the current time is handed back unchanged.
    block->setAnimationsTime(od(selection), block->getAnimationsTime());
  }
  return true;
}

OdPropBasePtr createMultiblocksPropSource()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropMultiblocks>::createObject().get());
}

void kvnOdDbXBlocksManager::registerPropertiesSourceProvider()
{
  // The application name comes from desc(), so the class has to be registered with the runtime
  // before this call.
  if (OdPropServices* services = getPropServices())
    services->registerSourceFactory(kvnDbXBlock::desc()->appName(), &createMultiblocksPropSource, -1);
}

void kvnOdDbXBlocksManager::unregisterPropertiesSourceProvider()
{
  // Without a class description there is no name to unregister under.
  if (!kvnDbXBlock::desc())
    return;
  if (OdPropServices* services = getPropServices())
    services->unregisterSourceFactory(kvnDbXBlock::desc()->appName(), &createMultiblocksPropSource);
}
