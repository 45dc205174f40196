/*
 * Builds the list of materials a gallery view shows and the item objects behind its rows. The
 * model's reload lists either a folder's record files or the current drawing's material
 * dictionary, and addMaterial turns each hit into an item and drops those the filter or the kind
 * switches exclude. An item loads its record, fills in missing preview settings and then asks for
 * its thumbnail; a finished thumbnail comes back as a signal that the model turns into a repaint
 * of that row. Edits go the other way: an item setter changes the record, stores it and then
 * refreshes. A changed filter or zoom rebuilds the whole list, so item pointers do not outlive a
 * reload.
 */
#include "kvnGalleryItems.h"

#include "kvnGalleryCategories.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnProjectManager.h"

#include "OdDbDictionary.h"
#include "OdError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>

namespace
{
QString folderOf(const QString& path)
{
  // Both separators are searched and the later one wins, so "C:/lib\Oak.jsinfo" gives "C:/lib". A
  // separator that does not occur yields -1 and loses in qMax; if neither occurs the result is
  // empty.
  const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return cut < 0 ? QString() : path.left(cut);
}

OdDbDatabase* currentDrawing()
{
  // The caller gets a plain pointer and does not own the database. It is null when there is no
  // console service or its current database is of another class.
  IkvnConsole* console = kvnFindService<IkvnConsole>();
  return console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
}

// The files directly in folder (links followed) whose names end with suffix, in listing order.
QStringList filesEndingWith(const QString& folder, const QString& suffix)
{
  QStringList found;
  QDirIterator entries(folder, QDir::Files | QDir::Hidden);
  while (entries.hasNext())
  {
    const QString path = entries.next();
    if (path.endsWith(suffix, Qt::CaseInsensitive))
      found << path;
  }
  return found;
}
} // namespace

namespace Tavisto
{
GalleryMaterialItem::GalleryMaterialItem(QAbstractItemModel* model, int row, const QString& filePath,
                                         const QString& thumbnailPath, const QSize& thumbnailSize, QObject* parent)
    : QObject(parent), m_filePath(filePath), m_thumbnailPath(thumbnailPath), m_thumbnailSize(thumbnailSize),
      m_material(filePath), m_model(model), m_row(row)
{
  // The defaults must be in place before the refresh, because the thumbnail is made with these
  // settings. Library files start with "sphere", drawing materials with "texture".
  fillPreviewDefaults("sphere");
  refreshThumbnail(false);
}

GalleryMaterialItem::GalleryMaterialItem(QAbstractItemModel* model, int row, const OdDbObjectId& id,
                                         const QString& thumbnailPath, const QSize& thumbnailSize, QObject* parent)
    : QObject(parent), m_thumbnailPath(thumbnailPath), m_thumbnailSize(thumbnailSize), m_model(model), m_row(row)
{
  // For a drawing material the path member holds the reference text instead of a file path. It
  // stays empty when the service is not there.
  if (IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>())
    m_filePath = app->objectReference(id);
  OdDbObjectPtr object = id.openObject(OdDb::kForRead);
  OdDbMaterialPtr material = OdDbMaterial::cast(object.get());
  // An object that opens but is not a material throws. An id that opens nothing does not throw:
  // the item is then left with an empty record.
  if (!object.isNull() && material.isNull())
    throw OdError(eNotThatKindOfClass);
  // Only this pointer's hold is dropped. The material pointer still keeps the object open for the
  // wrapper below.
  object.release();
  if (!material.isNull())
    m_material = kvnOdAdvancedMaterialWrapper(material);
  fillPreviewDefaults("texture");
  refreshThumbnail(false);
}

// A record that could not be read is left as it is, on disk too.
void GalleryMaterialItem::fillPreviewDefaults(const char* geometry)
{
  if (m_material.json().isEmpty())
    return;
  // An empty geometry and a zero number count as "not set"; any other value is kept. A record with
  // geometry "cube" and quality 0 keeps the cube and gets 3 seconds.
  bool filled = false;
  if (m_material.previewGeometry().isEmpty())
  {
    m_material.setPreviewGeometry(QLatin1String(geometry));
    filled = true;
  }
  if (m_material.previewQualitySeconds() == 0)
  {
    m_material.setPreviewQualitySeconds(3);
    filled = true;
  }
  if (m_material.previewLightMultiplier() == 0.0)
  {
    m_material.setPreviewLightMultiplier(1.0);
    filled = true;
  }
  if (m_material.previewUVScale() == 0.0)
  {
    m_material.setPreviewUVScale(1.0);
    filled = true;
  }
  // One write covers all four checks, and a record that was already complete is not written just
  // because it is listed.
  if (filled)
    m_material.writeDbMaterial(QString());
}

bool GalleryMaterialItem::isDrawingMaterial() const
{
  const OdDbObjectId id = m_material.objectId();
  return !id.isNull() && id.database();
}

QString GalleryMaterialItem::materialKey() const
{
  // A drawing material is keyed by its whole reference, a file by its name without the last
  // extension: "Oak.v2.jsinfo" gives "Oak.v2".
  if (isDrawingMaterial())
    return m_filePath;
  return QFileInfo(m_filePath).completeBaseName();
}

QString GalleryMaterialItem::displayName() const
{
  // The record's own name comes first and the key is the fallback, so the reference check below
  // sees either of them.
  QString name = m_material.displayName();
  if (name.isEmpty())
    name = materialKey();
  if (kvnGalleryInfo::holdsMaterialReference(name))
  {
    // Only the part before the first underscore is dropped. The rest is joined with the same
    // character, so "Plan_A_Oak" becomes "A_Oak" and keeps its later underscores.
    QStringList parts = name.split(QLatin1Char('_'));
    parts.removeFirst();
    name = parts.join(QLatin1Char('_'));
  }
  return name;
}

QModelIndex GalleryMaterialItem::modelIndex() const
{
  // The row is set once, at creation. It stays right because the model only appends items and
  // removes them all together.
  return m_model ? m_model->index(m_row, 0) : QModelIndex();
}

// A drawing material has no file of its own: it is stored into the drawing.
namespace
{
void storePreviewSetting(kvnOdAdvancedMaterialWrapper& material, const QString& filePath)
{
  // The file test comes first, and the drawing is written only when the path names no file. If
  // neither applies, the change lives in the record in memory alone.
  if (QFileInfo(filePath).isFile())
    material.saveToFile(filePath);
  else if (material.isDbMaterialValid())
    material.writeDbMaterial(QString());
}
} // namespace

void GalleryMaterialItem::setPreviewGeometry(const QString& geometry)
{
  // An unchanged value returns before the store and the forced refresh, so setting the same
  // geometry again costs no write and no new thumbnail. The other preview setters follow the same
  // pattern.
  if (geometry == m_material.previewGeometry())
    return;
  m_material.setPreviewGeometry(geometry);
  storePreviewSetting(m_material, m_filePath);
  refreshThumbnail(true);
}

void GalleryMaterialItem::setPreviewLightMultiplier(float value)
{
  // The stored value is narrowed to float before comparing. A double 0.1 and a float 0.1 are not
  // equal, so without the cast an unchanged value could look changed and cause a save and a
  // refresh.
  if (value == float(m_material.previewLightMultiplier()))
    return;
  m_material.setPreviewLightMultiplier(value);
  storePreviewSetting(m_material, m_filePath);
  refreshThumbnail(true);
}

void GalleryMaterialItem::setPreviewQualitySeconds(int seconds)
{
  if (seconds == m_material.previewQualitySeconds())
    return;
  m_material.setPreviewQualitySeconds(seconds);
  storePreviewSetting(m_material, m_filePath);
  refreshThumbnail(true);
}

void GalleryMaterialItem::setPreviewUVScale(float value)
{
  if (value == float(m_material.previewUVScale()))
    return;
  m_material.setPreviewUVScale(value);
  storePreviewSetting(m_material, m_filePath);
  refreshThumbnail(true);
}

void GalleryMaterialItem::setDescription(const QString& text)
{
  // Unlike the preview setters, this writes even when the text is the same, and it requests no
  // thumbnail.
  if (text != m_material.description())
    m_material.setDescription(text);
  m_material.writeDbMaterial(QString());
  if (QFileInfo(m_filePath).isFile())
    m_material.saveToFile(m_filePath);
}

// Files move only to names without folders of their own.
void GalleryMaterialItem::rename(const QString& newName, bool moveFiles)
{
  if (newName != m_material.displayName())
    m_material.setDisplayName(newName);
  // The old base name ends at the first dot of the file name, so "Oak.jsinfo" and "Oak.xml.jsinfo"
  // both give "Oak". It is used below to find the pictures that belong to the record.
  const QString folder = folderOf(m_filePath);
  const QString fileName = m_filePath.mid(folder.size() + 1);
  const QString oldBase = fileName.left(fileName.indexOf(QLatin1Char('.')) < 0 ? fileName.size()
                                                                                : fileName.indexOf(QLatin1Char('.')));
  // The record is saved under its old path first, so that the file that is moved already carries
  // the new display name.
  if (QFileInfo(m_filePath).isFile())
    m_material.saveToFile(m_filePath);
  if (moveFiles && kvnGalleryInfo::isValidCategoryName(newName) && QFileInfo(m_filePath).isFile())
  {
    const QString moved = folder + QLatin1Char('/') + newName + QStringLiteral(".jsinfo");
    // An existing file is never overwritten: if the target name is taken, the record file keeps
    // its old name although its display name has changed.
    if (!QFileInfo::exists(moved) && QFile::rename(m_filePath, moved))
    {
      m_filePath = moved;
      m_material.loadFromFile(moved);
    }
    for (const char* suffix : {".jpg", "_cad.jpg", "_skp.jpg"})
    {
      // A picture moves only if it exists and its new name is free. The comparison with the
      // thumbnail path stands last, so it decides only whether the path follows the file, not
      // whether the file is moved.
      const QString from = folder + QLatin1Char('/') + oldBase + QLatin1String(suffix);
      const QString to = folder + QLatin1Char('/') + newName + QLatin1String(suffix);
      if (QFileInfo::exists(from) && !QFileInfo::exists(to) && QFile::rename(from, to) &&
          from == m_thumbnailPath)
        m_thumbnailPath = to;
    }
  }
  m_material.writeDbMaterial(QString());
}

MaterialsGalleryModel::MaterialsGalleryModel(const QString& rootPath, const QString& subPath, bool showMaterials_,
                                             bool showLayers_, const QString& filterText_, int zoom_,
                                             QObject* parent)
    : QAbstractListModel(parent), m_rootPath(rootPath), m_subPath(subPath), filterText(filterText_),
      zoom(zoom_), showMaterials(showMaterials_), showLayers(showLayers_)
{
  // The list is filled during construction. The filter, zoom and kind switches must be initialised
  // by then, since addMaterial reads them.
  reload();
}

MaterialsGalleryModel::~MaterialsGalleryModel()
{
  clearItems();
}

void MaterialsGalleryModel::clearItems()
{
  // The items are also QObject children of the model. Deleting one takes it off the parent's child
  // list, so it is not deleted twice.
  for (GalleryMaterialItem* item : items)
    delete item;
  items.clear();
}

void MaterialsGalleryModel::reload()
{
  beginResetModel();
  // The reset has to be closed on every way out: there are several early returns below, and an
  // item constructor can throw.
  struct EndReset
  {
    MaterialsGalleryModel* model;
    ~EndReset() { model->endResetModel(); }
  } endReset{this};
  IkvnProjectManager* projects = getProjectManager();
  OdDbDatabase* drawing = currentDrawing();
  bool projectListing = false;
  if (m_subPath == QLatin1String("Project") && projects)
  {
    m_rootPath = QDir(projects->projectPathForKind(7, drawing, true)).absolutePath();
    m_subPath.clear();
    projectListing = true;
  }
  const QString folder = m_subPath.isEmpty() ? m_rootPath : m_rootPath + QLatin1Char('/') + m_subPath;
  // The conversion runs before the folder is listed, so a ".jsinfo" file it leaves there is picked
  // up by the same reload. The call gets the path without its extension: "D:/lib/Oak.xml" is
  // passed as "D:/lib/Oak".
  if (getPhysicsRenderModule())
    if (IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule())
      for (const QString& old : filesEndingWith(folder, QStringLiteral(".xml")))
      {
        QString base = old.left(old.lastIndexOf(QLatin1Char('.')));
        materials->convertXMLMaterial2Json(base, OdDbDatabasePtr(drawing), nullptr);
      }
  // From here on, each early return leaves an empty list rather than the old items.
  clearItems();
  if (!projectListing)
  {
    for (const QString& path : filesEndingWith(folder, QStringLiteral(".jsinfo")))
      addMaterial(path, OdDbObjectId());
    return;
  }
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (!drawing || !kvnFindService<IkvnConsole>() || !app)
    return;
  const QString drawingName = app->databaseName(drawing);
  // The false argument means that a missing dictionary is not created; such a drawing simply lists
  // nothing.
  OdDbDictionaryPtr dictionary = OdDbDictionary::cast(drawing->getMaterialDictionaryId(false).openObject().get());
  if (dictionary.isNull())
    return;
  for (OdDbDictionaryIteratorPtr entry = dictionary->newIterator(); !entry->done(); entry->next())
  {
    // Names whose second part is a material class name are references and are checked further;
    // other names are listed as they are. A reference must start with this drawing's name. If its
    // fourth part is a hexadecimal handle that still resolves in the drawing, the entry is
    // skipped: "2F" is looked up as handle 47. A fourth part that is zero or not a number skips
    // nothing.
    const QStringList parts = entry->name().toQString().split(QLatin1Char('_'));
    if (parts.size() >= 3 && kvnGalleryInfo::isMaterialClassName(parts.at(1)))
    {
      if (parts.at(0) != drawingName)
        continue;
      if (parts.size() >= 4)
      {
        bool ok = false;
        const qulonglong owner = parts.at(3).toULongLong(&ok, 16);
        if (ok && owner > 0 && !drawing->getOdDbObjectId(OdDbHandle(OdUInt64(owner)), false).isNull())
          continue;
      }
    }
    const OdDbObjectId id = entry->objectId();
    if (id.isNull() || id.database() != drawing)
      continue;
    // The path built here serves only to place the thumbnail: with a valid id the item takes its
    // reference as its own path.
    addMaterial(m_rootPath + QLatin1Char('/') + app->objectReference(id) + QStringLiteral(".jsinfo"), id);
  }
}

void MaterialsGalleryModel::addMaterial(const QString& path, const OdDbObjectId& id)
{
  const QFileInfo info(path);
  const QString thumbnail = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".jpg");
  // The base size is 48 by 48, so zoom 3 gives 144 by 144. A zoom of zero or less counts as 1.
  const QSize size = baseThumbnailSize * qMax(zoom, 1);
  // This is the row the item gets if it is kept. A rejected item is not stored, so the next one
  // takes the same number and the rows stay without gaps.
  const int row = int(items.size());
  GalleryMaterialItem* item = id.isValid() ? new GalleryMaterialItem(this, row, id, thumbnail, size, this)
                                           : new GalleryMaterialItem(this, row, path, thumbnail, size, this);
  // The item has to exist before it can be filtered, because its name and kind come from its
  // record. Layers-only materials obey showLayers, all others showMaterials.
  const bool layers = item->material().isLayersOnly();
  if ((!filterText.isEmpty() && !item->displayName().contains(filterText, Qt::CaseInsensitive)) ||
      (layers ? !showLayers : !showMaterials))
  {
    delete item;
    return;
  }
  items.push_back(item);
  // The call is queued, so it runs from the event loop and not inside the emitting item. It
  // captures the row number instead of the item and thus cannot touch an item deleted meanwhile.
  connect(
    item, &GalleryMaterialItem::thumbnailUpdated, this,
    [this, row]() {
      const QModelIndex at = index(row, 0);
      emit dataChanged(at, at, {Qt::DecorationRole});
    },
    Qt::QueuedConnection);
}

int MaterialsGalleryModel::rowCount(const QModelIndex& parent) const
{
  // The list is flat: only the invalid root index has rows.
  return parent.isValid() ? 0 : int(items.size());
}

QVariant MaterialsGalleryModel::data(const QModelIndex& index, int role) const
{
  const GalleryMaterialItem* item = index.isValid() ? itemAt(index.row()) : nullptr;
  if (!item)
    return QVariant();
  switch (role)
  {
  case Qt::DisplayRole:
    return item->displayName();
  case Qt::DecorationRole:
    return item->picture();
  // An editor reads the file path under this role, while setData takes a new name under the same
  // role.
  case Qt::EditRole:
    return item->filePath();
  case Qt::ToolTipRole:
    return item->description();
  default:
    return QVariant();
  }
}

bool MaterialsGalleryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (role != Qt::EditRole)
    return QAbstractListModel::setData(index, value, role);
  GalleryMaterialItem* item = index.isValid() ? itemAt(index.row()) : nullptr;
  if (!item)
    return false;
  IkvnProjectManager* projects = getProjectManager();
  // Files inside the project keep their names and only the record is renamed. Without a project
  // manager files may move.
  const bool moveFiles = !(projects && projects->isInProject(item->filePath()));
  item->rename(value.toString(), moveFiles);
  return true;
}

Qt::ItemFlags MaterialsGalleryModel::flags(const QModelIndex& index) const
{
  Qt::ItemFlags flags = QAbstractListModel::flags(index);
  if (index.isValid())
    flags |= Qt::ItemIsDragEnabled;
  return flags;
}

QStringList MaterialsGalleryModel::mimeTypes() const
{
  return {QLatin1String(kvnGalleryInfo::kPayloadFormat)};
}

QMimeData* MaterialsGalleryModel::mimeData(const QModelIndexList& indexes) const
{
  // Each item adds three strings in a fixed order, so a reader of the payload can take them in
  // groups of three. Invalid indexes add nothing.
  QStringList strings;
  for (const QModelIndex& index : indexes)
    if (const GalleryMaterialItem* item = index.isValid() ? itemAt(index.row()) : nullptr)
      strings << item->filePath() << item->filePath() + QStringLiteral(".jsinfo") << item->thumbnailPath();
  auto* data = new QMimeData;
  data->setData(QLatin1String(kvnGalleryInfo::kPayloadFormat), kvnGalleryInfo::writePayload(strings));
  return data;
}

Qt::DropActions MaterialsGalleryModel::supportedDragActions() const
{
  return Qt::CopyAction | Qt::MoveAction;
}

GalleryMaterialItem* MaterialsGalleryModel::itemAt(int row) const
{
  // Callers rely on null for a row outside the list, for example from an index that has gone
  // stale.
  return row >= 0 && row < int(items.size()) ? items[size_t(row)] : nullptr;
}

GalleryMaterialItem* MaterialsGalleryModel::itemForObjectId(const OdDbObjectId& id) const
{
  // Without this check a null id would match the first item whose own id is null.
  if (id.isNull())
    return nullptr;
  for (GalleryMaterialItem* item : items)
    if (item->material().objectId() == id)
      return item;
  return nullptr;
}

GalleryMaterialItem* MaterialsGalleryModel::itemByName(const QString& name) const
{
  for (GalleryMaterialItem* item : items)
  {
    // The match is on the file name, not the displayed name, and ignores case: "lib/Oak.v2.jsinfo"
    // is found as "oak.v2". With several matches the first in list order wins.
    QString file = item->filePath().section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
      file.truncate(dot);
    if (file.compare(name, Qt::CaseInsensitive) == 0)
      return item;
  }
  return nullptr;
}

void MaterialsGalleryModel::setFilter(const QString& text)
{
  if (text == filterText)
    return;
  filterText = text;
  reload();
}

void MaterialsGalleryModel::setZoom(int value)
{
  // An item's thumbnail size is fixed when it is made, so a new zoom needs new items and not just
  // a repaint.
  if (value == zoom)
    return;
  zoom = value;
  reload();
}
} // namespace Tavisto
