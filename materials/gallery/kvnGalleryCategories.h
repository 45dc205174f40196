#ifndef KVN_GALLERY_CATEGORIES_H
#define KVN_GALLERY_CATEGORIES_H

// The categories of the material library: every folder below the library
// root is one, with a record (display name, description, picture and four
// permissions) kept in "galleryInfo.json" in the root, or in its variant for
// the interface language. The model also takes drops of dragged materials and
// removes whole categories; nothing it does leaves the library root.
#include <QFileSystemModel>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class QMimeData;

namespace kvnGalleryInfo
{
// The drag payload's format: a data stream of strings.
const char* const kPayloadFormat = "application/vnd.text.list";
// At most this many strings are taken from a payload.
constexpr int kMaxPayloadStrings = 100000;

// One element of the gallery file.
struct Element
{
  QString path;  // cleaned, absolute
  QString displayName, description, image;
  bool canRename = false, canRemove = false, canAddRemoveSubCategories = false, canAddRemoveMaterials = false;
};
// The elements of a gallery file's text in file order, paths resolved against
// folder; false (none) when the text is not JSON. A top level that is not an
// array gives none; elements with an empty or non-text "path", and those that
// are not objects, are skipped; values of the wrong type read as their defaults.
bool parse(const QByteArray& text, const QString& folder, std::vector<Element>& elements);
// The indented text of the elements in the given order, all eight keys each.
QByteArray write(const std::vector<Element>& elements);

// Every string of a payload up to its end (or its first unreadable string).
QStringList readPayload(const QByteArray& payload);
QByteArray writePayload(const QStringList& strings);

// A category name the user gave: refused when empty, ".", holding "..", a
// path separator, a NUL or another control character.
bool isValidCategoryName(const QString& name);
// The class part of a material's reference: as the program names it
// ("OdDbMaterial") or as drawing files do ("AcDbMaterial").
bool isMaterialClassName(const QString& name);
// The text holds a material's reference.
bool holdsMaterialReference(const QString& text);
// path lies strictly below root (both cleaned, absolute).
bool isInsideFolder(const QString& path, const QString& root);
} // namespace kvnGalleryInfo

namespace Tavisto
{
class CategoryInfo : public QObject
{
  Q_OBJECT

public:
  explicit CategoryInfo(QObject* parent = nullptr);
  CategoryInfo(const QString& displayName, const QString& description, const QString& imagePath,
               QObject* parent = nullptr);
  // The folder's own name as display name and description.
  CategoryInfo(const QString& folderPath, QObject* parent);

  QString displayName;
  QString description;
  QString image;
  QImage picture;
  bool canRename = true;
  bool canRemove = true;
  bool canAddRemoveSubCategories = true;
  bool canAddRemoveMaterials = true;
};

class MaterialCategoriesModel : public QFileSystemModel
{
  Q_OBJECT

public:
  // Answers the one overwrite question of a copy: true to overwrite.
  using OverwriteQuestion = std::function<bool()>;

  MaterialCategoriesModel(const QString& rootPath, QObject* parent);
  ~MaterialCategoriesModel() override;

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;
  Qt::DropActions supportedDropActions() const override;

  // The record of the index's folder, made on demand; for an invalid index
  // the record with the smallest key (a default record when there is none).
  CategoryInfo* categoryInfo(const QModelIndex& index);
  CategoryInfo* categoryInfo(const QString& path);
  // Deletes a category folder with its contents; links go as links, and
  // nothing outside the library, the root or "Layers" is removed.
  void removeCategory(const QModelIndex& index);
  // Copies the regular files into destination (a folder inside the library),
  // asking once about clashes; a move deletes only the sources that came
  // from the library or the project's materials folder. The number copied.
  int copyFiles(const QStringList& files, const QString& destination, bool move);

  QString libraryRoot() const { return m_root; }
  QString galleryInfoFile() const { return galleryInfoPath; }
  const std::map<QString, CategoryInfo*>& categoryRecords() const { return records; }
  // The question copyFiles asks (a question box without parent by default).
  static void setOverwriteQuestion(OverwriteQuestion question);

public slots:
  void updateGalleryInfo();
  void setItemInfo(const QString& itemPath, const Tavisto::CategoryInfo& info);
  void saveGalleryInfo();
  void renameEntryFromDisplayName(const QString& entryFullPath, const QString& newDisplayName);

private:
  CategoryInfo* recordFor(const QString& path, bool create);
  bool removeTree(const QString& path, int depth);
  bool mayDeleteSource(const QString& path) const;

  std::map<QString, CategoryInfo*> records;
  QString galleryInfoPath;
  QString m_root;
  CategoryInfo m_defaultRecord;
};
} // namespace Tavisto

#endif
