/*
 * Fills the property pages on which catalog items and categories are edited, and writes the edited
 * values back. A fill function adds properties under keys such as ItemName; the matching apply
 * function gets the key back with its new text and passes it to the model through a role. Keys
 * common to items and categories go through applySharedValue() first, and each page then handles
 * its own. Setting the action to kRebuildPage asks for the page to be filled again, which is how a
 * refused name or a changed preview becomes visible. The node is looked up from the index on every
 * call, so a page whose node is gone fills nothing and applies nothing.
 */
#include "kvnCatalogPages.h"

#include "kvnContentsCatalogDialog.h"
#include "kvnCatalogReader.h"
#include "kvnObjectPackageSummary.h"

#include "IkvnDocuments.h"
#include "OdPropContext.h"
#include "kvnConversions.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace kvnCatalog {

namespace {

OdString od(const QString& text) { return OdString::fromQString(text); }
OdString tr(const char* text) { return od(QCoreApplication::translate("kvnContentsCatalog", text)); }
// Same lookup as tr(), but as a QString, for texts that are formatted or returned before they
// reach a property.
QString qtr(const char* text) { return QCoreApplication::translate("kvnContentsCatalog", text); }
OdString flag(bool on) { return on ? OD_T("true") : OD_T("false"); }

// Only marked for translation here; tr() or qtr() looks up the translated text when the page is
// filled.
const char* const kImageFilter =
  QT_TRANSLATE_NOOP("kvnContentsCatalog", "Image Files (*.png *.jpg *.jpeg *.bmp *.tif *.tiff *.tga)");

QString rootPath() { return contentRootFolder().absolutePath(); }

QString relativeToRoot(const QString& path)
{
  // An empty path stays empty, so clearing an image field stores no image instead of a path worked
  // out from the content root.
  return path.isEmpty() ? path : contentRootFolder().relativeFilePath(path);
}

bool exists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

bool imageFile(const QString& path)
{
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  // Without the documents service the decision falls back to the file name alone.
  return app ? app->isImageFile(path) : kvnIsImageFileName(path);
}

// Entries inside a folder category, and those without a parent, show name and description only.
bool fullPage(kvnIContentItem* node)
{
  kvnIContentItem* parent = node ? node->parent() : nullptr;
  return parent && !parent->isFileSystemItem();
}

bool underFileBackedCategory(kvnIContentItem* node)
{
  // Not the opposite of fullPage(): a node without a parent gets false from both.
  kvnIContentItem* parent = node ? node->parent() : nullptr;
  return parent && parent->isFileSystemItem();
}

// The stored image path resolved against the content root, for a full page only.
QString previewPath(kvnIContentItem* node, bool full)
{
  // Empty for a short page and for a node without an image, and addPreview() then adds nothing.
  return full && !node->imagePath().isEmpty() ? resolvedPath(node->imagePath()) : QString();
}

void addPreview(OdPropContext& root, const QString& preview)
{
  if (!preview.isEmpty())
    root.addProperty(OD_T("ItemImagePreview"), od(preview), OD_T("image"))
      .setVisibleName(tr("Image Preview"))
      .attr(OD_T("ImageMaxHeight"), OD_T("256"));
}

} // namespace

// Returns the reason a name is turned down, or an empty string when it is accepted. "a/b" is fine
// for a plain catalog entry but refused with fileBacked, because there the name becomes part of a
// path on disk.
QString nameRefusal(const QString& name, bool fileBacked)
{
  // Tested first because an empty name is refused for plain entries too.
  if (name.isEmpty())
    return qtr("A name cannot be empty.");
  if (!fileBacked)
    return QString();
  bool control = false;
  // One control character anywhere, such as a tab or a line break, is enough to refuse the name.
  for (const QChar c : name)
    control = control || c.category() == QChar::Other_Control;
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")) ||
      control)
    return qtr("\"%1\" cannot name a file or folder: it holds \"/\", \"\\\", \"..\" or a control character.")
      .arg(name);
  return QString();
}

// Shows the reason as a disabled text field, and adds no field when there is none. Callers pass
// their last refusal without testing it first.
void addRefusal(OdPropContext& root, const QString& refusal)
{
  if (!refusal.isEmpty())
    root.addProperty(OD_T("NameRefused"), od(refusal), OD_T("string"))
      .setVisibleName(tr("Name not taken"))
      .setEnabled(false);
}

namespace {

// The file filter and default folder of each item type.
struct TypeFiles
{
  int type;
  const char* filter;
  const char* folder;
};
// The filters stay untranslated in the table and are looked up by itemTypeFilter() at each use, so
// they follow the translator installed at that moment. A type without a row here gets the general
// filter and the content root as its folder.
const TypeFiles kTypeFiles[] = {
  {kMaterial, QT_TRANSLATE_NOOP("kvnContentsCatalog", "Material Files (*.jsinfo)"), "/Materials/."},
  {kIES, QT_TRANSLATE_NOOP("kvnContentsCatalog", "IES Files (*.ies)"), "/IES/."},
  {kHDRImage, QT_TRANSLATE_NOOP("kvnContentsCatalog", "HDR Image Files (*.xdr *.hdr)"), "/Environments/."},
  {kImage, kImageFilter, "/Backplates/."},
  {kObject, QT_TRANSLATE_NOOP("kvnContentsCatalog", "xBlock Files (*.kvnObj)"), "/Objects/."},
  {kAsset, QT_TRANSLATE_NOOP("kvnContentsCatalog", "Asset Files (*.jpg)"), "/Viewer Assets/."},
  {kDwg, QT_TRANSLATE_NOOP("kvnContentsCatalog", "Drawing Document Files (*.dwg *.dxf)"), "/Models/."},
};

// Returns null for a type that has no row, so both callers supply their own default.
const TypeFiles* typeFiles(int type)
{
  for (const TypeFiles& files : kTypeFiles)
    if (files.type == type)
      return &files;
  return nullptr;
}

} // namespace

QString itemTypeFilter(int type)
{
  const TypeFiles* files = typeFiles(type);
  return qtr(files ? files->filter : QT_TRANSLATE_NOOP("kvnContentsCatalog", "All Files (*.*)"));
}

// The result starts with a slash and is meant to be appended to the content root; "/." stands for
// the root itself.
QString itemTypeFolder(int type)
{
  const TypeFiles* files = typeFiles(type);
  return QLatin1String(files ? files->folder : "/.");
}

// ---- The node both pages edit

kvnIContentItem* kvnCatalogNodePage::node() const
{
  // Looked up again on each call instead of being kept, because a model reset replaces the nodes.
  // Null when the index is no longer valid or there is no model.
  return m_index.isValid() && m_model ? m_model->node(m_index) : nullptr;
}

// Returns true when the key belongs to both pages, even if its value was refused, and false to let
// the page try its own keys. The action is changed only where the page has to be filled again.
bool kvnCatalogNodePage::applySharedValue(const QString& key, const QString& text, kvnIContentItem* node,
                                          OdPropSource::Action_t& action)
{
  if (key == QLatin1String("ItemId")) {
    m_model->setData(m_index, text, kvnContentsCatalogModel::ItemIdRole);
  } else if (key == QLatin1String("ItemName")) {
    // Checked before the setter: under a folder category the name renames a file or folder.
    m_refusal = nameRefusal(text, underFileBackedCategory(node));
    // The check has just overwritten m_refusal, so an accepted name also clears the message left
    // by an earlier one.
    if (m_refusal.isEmpty())
      m_model->setData(m_index, text, Qt::DisplayRole);
    // Needed in both cases: a refused name has to give way to the stored one with the reason below
    // it, and an accepted one has to remove an old reason.
    action = kRebuildPage;
  } else if (key == QLatin1String("ItemDesc")) {
    m_model->setData(m_index, text, kvnContentsCatalogModel::DescriptionRole);
  } else if (key == QLatin1String("ItemImage")) {
    // Stored relative to the content root, the form previewPath() resolves again. The page is
    // refilled because the preview hangs on this value.
    m_model->setData(m_index, relativeToRoot(text), kvnContentsCatalogModel::ImagePathRole);
    action = kRebuildPage;
  } else if (key == QLatin1String("ItemRename")) {
    // Only the exact text "true", as flag() writes it, turns the right on; other text turns it
    // off.
    m_model->setData(m_index, text == QLatin1String("true"), kvnContentsCatalogModel::CanRenameRole);
  } else if (key == QLatin1String("ItemRemove")) {
    m_model->setData(m_index, text == QLatin1String("true"), kvnContentsCatalogModel::CanRemoveRole);
  } else {
    return false;
  }
  return true;
}

// ---- Item page

kvnCatalogItemPage::kvnCatalogItemPage(kvnContentsCatalogModel* model, const QModelIndex& index)
  : kvnCatalogNodePage(model, index)
{
}

kvnIContentItem* kvnCatalogItemPage::item() const { return node(); }

bool kvnCatalogItemPage::isFullPage() const { return fullPage(item()); }

// Besides adding the fields it sets m_baseFolder, which applyItemPath() later uses to resolve a
// relative entry, so the page has to be filled before a path is applied.
bool kvnCatalogItemPage::fillItemPage(OdPropContext& root)
{
  kvnIContentItem* node = item();
  if (!node)
    return true;
  const bool full = fullPage(node);
  const int type = node->type();
  // An item without a path starts in the default folder of its type, for example the content root
  // plus "/IES/." for kIES. An item with a path starts in the folder that holds its file.
  m_baseFolder = node->itemPath().isEmpty() ? rootPath() + itemTypeFolder(type)
                                            : QFileInfo(resolvedPath(node->itemPath())).absolutePath();
  const QString preview = previewPath(node, full);
  if (full) {
    root.addProperty(OD_T("ItemId"), od(node->itemId()), OD_T("string"))
      .setVisibleName(tr("Item ID"))
      .setEnabled(false);
    // The combo's entries are not set here; itemTypeChoices() supplies them under the same key.
    root.addProperty(OD_T("ItemType"), od(typeName(type)), OD_T("combo")).setVisibleName(tr("Item Type"));
  }
  root.addProperty(OD_T("ItemName"), od(node->displayName()), OD_T("string")).setVisibleName(tr("Item Name"));
  root.addProperty(OD_T("ItemDesc"), od(node->description()), OD_T("string"))
    .setVisibleName(tr("Item Description"));
  if (full) {
    // An image stored inline as base64 text is not a path that could be picked, so the file field
    // is left out.
    if (!node->imagePath().contains(QLatin1String(";base64")))
      root.addProperty(OD_T("ItemImage"), od(node->imagePath()), OD_T("filedialog"))
        .setVisibleName(tr("Item Image"))
        .attr(OD_T("filters"), tr(kImageFilter))
        .attr(OD_T("basedir"), od(m_baseFolder));
    addPreview(root, preview);
    // The filter and the default folder depend on the item type, which is why a change of ItemType
    // asks for a new page.
    root.addProperty(OD_T("ItemPath"), od(node->itemPath()), OD_T("filedialog"))
      .attr(OD_T("filters"), od(itemTypeFilter(type)))
      .setVisibleName(tr("Item Path"))
      .attr(OD_T("basedir"), od(m_baseFolder));
    root.addProperty(OD_T("ItemUrl"), od(node->itemUrl()), OD_T("string")).setVisibleName(tr("Item URL"));
    root.addProperty(OD_T("ItemRename"), flag(node->canRename()), OD_T("bool")).setVisibleName(tr("Allow Rename"));
    root.addProperty(OD_T("ItemRemove"), flag(node->canRemove()), OD_T("bool")).setVisibleName(tr("Allow Remove"));
  }
  addRefusal(root, m_refusal);
  return true;
}

// Fills values for the ItemType key and leaves them alone for other keys, returning true either
// way. The names stay untranslated because the chosen one comes back as text and goes to
// typeFromName().
bool kvnCatalogItemPage::itemTypeChoices(const OdString& name, OdStringArray& values) const
{
  if (name != OD_T("ItemType"))
    return true;
  for (const char* type : {"Material", "Object", "Image", "IES", "HDRImage", "Asset", "Dwg", "GeneralItem"})
    values.append(OdString(type));
  return true;
}

// Stores the new path, then derives image, name, description and type from the file it names. The
// current values are read back from the model, adjusted by file kind and written together at the
// end.
void kvnCatalogItemPage::applyItemPath(const QString& value, OdPropSource::Action_t& action)
{
  // An absolute value is kept, a relative one is placed below m_baseFolder, and cleanPath removes
  // the dot parts: "/lib/IES/." with "lamp.ies" gives "/lib/IES/lamp.ies".
  const QString path = QDir::cleanPath(QDir(m_baseFolder).absoluteFilePath(value));
  m_model->setData(m_index, relativeToRoot(path), kvnContentsCatalogModel::ItemPathRole);
  const QFileInfo info(path);
  // Lower case, so "Chair.kvnObj" and "CHAIR.KVNOBJ" both compare as ".kvnobj". The literals
  // compared below have to be lower case too.
  const QString suffix = QLatin1Char('.') + info.suffix().toLower();
  // For "Chair.kvnObj" this is "Chair.kvnObj.jpg", while sameBase is "Chair.jpg". When both exist,
  // this one is taken.
  const QString beside = path + QStringLiteral(".jpg");
  const QString sameBase = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".jpg");
  // A picture found next to the file replaces the image the item had, even one that was chosen by
  // hand.
  if (exists(beside) || exists(sameBase)) {
    m_model->setData(m_index, relativeToRoot(exists(beside) ? beside : sameBase),
                     kvnContentsCatalogModel::ImagePathRole);
    action = kRebuildPage;
  }
  // Read only after the image update above. All four values are written back at the end, so an
  // earlier read would put the old image back.
  QString name = m_model->data(m_index, Qt::DisplayRole).toString();
  QString description = m_model->data(m_index, kvnContentsCatalogModel::DescriptionRole).toString();
  QString image = m_model->data(m_index, kvnContentsCatalogModel::ImagePathRole).toString();
  int type = m_model->data(m_index, kvnContentsCatalogModel::TypeRole).toInt();
  // Only blank texts take the file's base name. completeBaseName() drops just the last extension,
  // so "oak.v2.ies" gives "oak.v2".
  if (name.isEmpty())
    name = info.completeBaseName();
  if (description.isEmpty())
    description = info.completeBaseName();
  // The order of these tests matters: .hdr and .xdr come before the general image test, so such a
  // file becomes kHDRImage even if that test would accept it too. A file that matches no branch
  // keeps the item's current type.
  if (suffix == QLatin1String(".kvnobj")) {
    QImage thumbnail;
    readObjectPackageSummary(path, name, description, thumbnail);
    // The package's picture goes beside it, never over a file that is there.
    if (image.isEmpty() && !thumbnail.isNull() && !exists(beside) && thumbnail.save(beside, "JPEG"))
      image = relativeToRoot(beside);
    type = kObject;
  } else if (suffix == QLatin1String(".jsinfo")) {
    readMaterialInfoTexts(path, name, description);
    type = kMaterial;
  } else if (suffix == QLatin1String(".hdr") || suffix == QLatin1String(".xdr")) {
    type = kHDRImage;
  } else if (imageFile(path)) {
    type = kImage;
  } else if (suffix == QLatin1String(".ies")) {
    type = kIES;
  } else if (suffix == QLatin1String(".dwg") || suffix == QLatin1String(".dwt")) {
    type = kDwg;
  }
  m_model->setData(m_index, image, kvnContentsCatalogModel::ImagePathRole);
  m_model->setData(m_index, description, kvnContentsCatalogModel::DescriptionRole);
  // Set without nameRefusal(): the path field is offered on a full page only, where the parent is
  // not a file system item and the stricter rule for file names does not apply.
  m_model->setData(m_index, name, Qt::DisplayRole);
  m_model->setData(m_index, type, kvnContentsCatalogModel::TypeRole);
  action = kRebuildPage;
}

// Returns true in every case, including a missing node and a key it does not know, which is
// ignored.
bool kvnCatalogItemPage::applyItemPageValue(const OdString& name, const OdString& value,
                                            OdPropSource::Action_t& action)
{
  kvnIContentItem* node = item();
  if (!node)
    return true;
  const QString text = value.toQString();
  const QString key = name.toQString();
  // Comes first so that the keys common to both pages have one meaning; only what is left over is
  // compared below.
  if (applySharedValue(key, text, node, action))
    return true;
  if (key == QLatin1String("ItemPath")) {
    applyItemPath(text, action);
  } else if (key == QLatin1String("ItemUrl")) {
    m_model->setData(m_index, text, kvnContentsCatalogModel::ItemUrlRole);
  } else if (key == QLatin1String("ItemType")) {
    m_model->setData(m_index, typeFromName(text), kvnContentsCatalogModel::TypeRole);
    // The path field's filter comes from the type, so it is out of date until the page is filled
    // again.
    action = kRebuildPage;
  }
  return true;
}

// ---- Category page

kvnCatalogCategoryPage::kvnCatalogCategoryPage(kvnContentsCatalogModel* userModel, const QModelIndex& userIndex,
                                               std::function<void(const QModelIndex&)> carryOver)
  : kvnCatalogNodePage(userModel, userIndex), m_carryOver(std::move(carryOver))
{
}

kvnIContentItem* kvnCatalogCategoryPage::category() const { return node(); }

// Uses the same keys as the item page where the meaning is shared, which lets applySharedValue()
// serve both. Path and id are shown for information and disabled.
bool kvnCatalogCategoryPage::fillCategoryPage(OdPropContext& root)
{
  kvnIContentItem* node = category();
  if (!node)
    return true;
  const bool full = fullPage(node);
  const QString preview = previewPath(node, full);
  if (full) {
    root.addProperty(OD_T("ItemPath"), od(node->itemPath()), OD_T("string"))
      .setVisibleName(tr("Category Path"))
      .setEnabled(false);
    root.addProperty(OD_T("ItemId"), od(node->itemId()), OD_T("string"))
      .setVisibleName(tr("Category Id"))
      .setEnabled(false);
  }
  root.addProperty(OD_T("ItemName"), od(node->displayName()), OD_T("string")).setVisibleName(tr("Category Name"));
  root.addProperty(OD_T("ItemDesc"), od(node->description()), OD_T("string"))
    .setVisibleName(tr("Category Description"));
  if (full) {
    // The field is locked when an image is stored but its file cannot be found. With no image
    // stored it stays open, so that one can be picked.
    if (!node->imagePath().contains(QLatin1String(";base64")))
      root.addProperty(OD_T("ItemImage"), od(node->imagePath()), OD_T("filedialog"))
        .setVisibleName(tr("Category Image"))
        .setEnabled(preview.isEmpty() || QFileInfo::exists(preview))
        .attr(OD_T("basedir"), od(rootPath()));
    addPreview(root, preview);
    // May be null, in which case the remove-items box below shows as off. The local name hides the
    // category() method from here on.
    kvnContentCategory* category = contentCategory(node);
    // Labelled as modify on this page, but the key is the one that applySharedValue() maps to
    // CanRenameRole.
    root.addProperty(OD_T("ItemRename"), flag(node->canRename()), OD_T("bool"))
      .setVisibleName(tr("Allow Modify"))
      .setEnabled(true);
    root.addProperty(OD_T("ItemRemove"), flag(node->canRemove()), OD_T("bool"))
      .setVisibleName(tr("Allow Remove"))
      .setEnabled(true);
    root.addProperty(OD_T("CategoryRemoveItems"), flag(category && category->canAddRemoveItems()), OD_T("bool"))
      .setVisibleName(tr("Allow Remove Items"))
      .setEnabled(true);
  }
  addRefusal(root, m_refusal);
  return true;
}

bool kvnCatalogCategoryPage::applyCategoryPageValue(const OdString& name, const OdString& value,
                                                    OdPropSource::Action_t& action)
{
  kvnIContentItem* node = category();
  if (!node)
    return true;
  const QString text = value.toQString();
  const QString key = name.toQString();
  // The page's own keys are tried only when the shared ones do not match, and an unknown key
  // changes nothing.
  if (!applySharedValue(key, text, node, action)) {
    if (key == QLatin1String("ItemPath"))
      m_model->setData(m_index, text, kvnContentsCatalogModel::ItemPathRole);
    else if (key == QLatin1String("CategoryRemoveItems"))
      m_model->setData(m_index, text == QLatin1String("true"), kvnContentsCatalogModel::CanAddRemoveItemsRole);
  }
  // Called after each value while the node exists, also when a name was refused or the key was
  // unknown, so the callback must cope with a category that has not changed. It runs after
  // setData() and therefore sees the new value.
  if (m_carryOver)
    m_carryOver(QModelIndex(m_index));
  return true;
}

// ---- The small pages

bool fillNewCategoryPage(OdPropContext& root, const QString& name, const QString& refusal)
{
  // Keeps no state: the caller passes the name and the refusal on each fill and has to hold on to
  // both between fills.
  root.addProperty(OD_T("CategoryName"), od(name), OD_T("string")).setVisibleName(tr("Category Name"));
  addRefusal(root, refusal);
  return true;
}

bool fillFolderCategoryPage(OdPropContext& root, const QString& folder, const QString& name, const QString& refusal)
{
  // The folder and the name are separate fields, and nothing here derives one from the other.
  root.addProperty(OD_T("DirectoryPath"), od(folder), OD_T("folder")).setVisibleName(tr("Category Path"));
  root.addProperty(OD_T("CategoryName"), od(name), OD_T("string")).setVisibleName(tr("Category Name"));
  addRefusal(root, refusal);
  return true;
}

// Offers one or two check boxes, whose starting states come from the caller. Nothing is removed
// here.
bool fillRemoveCategoryPage(OdPropContext& root, bool removeLibrary, bool removeUser, kvnIContentItem* category)
{
  root.addProperty(OD_T("MainContent"), flag(removeLibrary), OD_T("bool"))
    .setVisibleName(tr("Remove Library Category and all his content"))
    .setEnabled(true);
  // The second box needs a category with a path that is not absolute. Entries made by
  // addFolderCategory() carry absolute paths, so they show only the first box, as does a null
  // category.
  if (category && !QDir::isAbsolutePath(category->itemPath()))
    root.addProperty(OD_T("UserContents"), flag(removeUser), OD_T("bool"))
      .setVisibleName(tr("Remove User Category and all his content"));
  return true;
}

// Writes the user category's values over its counterpart in the system catalog. A valid twin is
// used as given; otherwise the filter model looks the counterpart up.
void copyCategoryToSystem(kvnContentsCatalogCategoriesFilterModel& filter, const QModelIndex& userIndex,
                          const QModelIndex& twin)
{
  const QModelIndex system = twin.isValid() ? twin : filter.toSystemIndex(userIndex);
  kvnContentsCatalogModel* systemModel = filter.systemModel();
  // Without a counterpart or a system model nothing is copied and nothing is saved.
  if (!system.isValid() || !systemModel)
    return;
  // Seven values are carried over. The rights to rename, remove and change items are not among
  // them, so this function does not pass on a change to those.
  for (int role : {int(kvnContentsCatalogModel::TypeRole), int(kvnContentsCatalogModel::ItemIdRole),
                   int(Qt::DisplayRole), int(kvnContentsCatalogModel::DescriptionRole),
                   int(kvnContentsCatalogModel::ItemPathRole), int(kvnContentsCatalogModel::ItemUrlRole),
                   int(kvnContentsCatalogModel::ImagePathRole)})
    systemModel->setData(system, userIndex.data(role), role);
  // Saved once after all roles are set, so the file is not written for each value.
  systemModel->saveCatalog();
}

} // namespace kvnCatalog
