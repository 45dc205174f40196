#ifndef KVN_GALLERY_ITEMS_H
#define KVN_GALLERY_ITEMS_H

// The materials of one gallery category: a library folder's ".jsinfo" files,
// or the current drawing's materials for "Project". Each item holds its
// material record, its thumbnail and the preview settings its thumbnail is
// made with; the list filters by name and kind and offers the items for
// dragging.
#include "kvnOdAdvancedMaterialWrapper.h"

#include <QAbstractListModel>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <vector>

namespace Tavisto
{
class GalleryMaterialItem : public QObject
{
  Q_OBJECT

public:
  GalleryMaterialItem(QAbstractItemModel* model, int row, const QString& filePath, const QString& thumbnailPath,
                      const QSize& thumbnailSize, QObject* parent);
  GalleryMaterialItem(QAbstractItemModel* model, int row, const OdDbObjectId& id, const QString& thumbnailPath,
                      const QSize& thumbnailSize, QObject* parent);
  ~GalleryMaterialItem() override;

  QString filePath() const { return m_filePath; }
  QString thumbnailPath() const { return m_thumbnailPath; }
  // The editor's preview of the material, rendered beside its thumbnail.
  QString editingPreviewPath() const { return m_thumbnailPath + QStringLiteral(".temp.jpg"); }
  QSize thumbnailSize() const { return m_thumbnailSize; }
  // The thumbnail as shown: a file found by a refresh is read on the first ask.
  QImage picture() const;
  const kvnOdAdvancedMaterialWrapper& material() const { return m_material; }
  kvnOdAdvancedMaterialWrapper& material() { return m_material; }
  QString displayName() const;
  QString description() const { return m_material.description(); }
  QString materialKey() const;
  QModelIndex modelIndex() const;
  // The item stands for a material of a drawing.
  bool isDrawingMaterial() const;

  QString previewGeometry() const { return m_material.previewGeometry(); }
  float previewLightMultiplier() const { return float(m_material.previewLightMultiplier()); }
  int previewQualitySeconds() const { return m_material.previewQualitySeconds(); }
  float previewUVScale() const { return float(m_material.previewUVScale()); }
  void setPreviewGeometry(const QString& geometry);
  void setPreviewLightMultiplier(float value);
  void setPreviewQualitySeconds(int seconds);
  void setPreviewUVScale(float value);
  void setDescription(const QString& text);
  void rename(const QString& newName, bool moveFiles);

  // Read by thumbnail completions under the request registry's lock.
  QAbstractItemModel* model() const { return m_model; }
  bool isDestroying() const { return m_destroying; }

signals:
  void thumbnailUpdated();

public slots:
  void refreshThumbnail(bool forceRefresh);
  void refreshThumbnail() { refreshThumbnail(false); }

private slots:
  // The answer to a thumbnail request: the picture when there is one now; a
  // failed preview is not asked for again until the next refresh.
  void loadThumbnail();

private:
  void fillPreviewDefaults(const char* geometry);
  // The picture is read again when next shown.
  void markThumbnailLoaded();
  void setPicture(const QImage& picture)
  {
    m_picture = picture;
    m_pictureStale = false;
  }
  friend struct GalleryThumbnails;

  QString m_filePath;
  QString m_thumbnailPath;
  QSize m_thumbnailSize;
  mutable QImage m_picture;
  // The thumbnail file is newer than m_picture.
  mutable bool m_pictureStale = false;
  kvnOdAdvancedMaterialWrapper m_material;
  bool m_destroying = false;
  QAbstractItemModel* m_model = nullptr;
  int m_row = 0;
};

class MaterialsGalleryModel : public QAbstractListModel
{
  Q_OBJECT

public:
  MaterialsGalleryModel(const QString& rootPath, const QString& subPath, bool showMaterials, bool showLayers,
                        const QString& filterText, int zoom, QObject* parent);
  ~MaterialsGalleryModel() override;

  // Rebuilds the items; a dictionary entry of another class than a material
  // raises the not-that-class error.
  void reload();
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;

  GalleryMaterialItem* itemAt(int row) const;
  GalleryMaterialItem* itemForObjectId(const OdDbObjectId& id) const;
  GalleryMaterialItem* itemByName(const QString& name) const;
  void setFilter(const QString& text);
  void setZoom(int zoom);

  QString rootPath() const { return m_rootPath; }
  QString subPath() const { return m_subPath; }

private:
  void addMaterial(const QString& path, const OdDbObjectId& id);
  void clearItems();

  QSize baseThumbnailSize{48, 48};
  QString m_rootPath;
  QString m_subPath;
  QString filterText;
  int zoom = 1;
  bool showMaterials = true;
  bool showLayers = true;
  std::vector<GalleryMaterialItem*> items;
};

// The picture of a thumbnail file at a size: the application's thumbnail
// when it gives one, else the file read at that size.
QImage galleryThumbnailImage(const QString& path, const QSize& size);
// The placeholder shown while a thumbnail is made, scaled once per size.
QImage placeholderThumbnail(int width, int height);
// Empties the placeholder cache (the master picture is taken again).
void clearPlaceholderCache();
// Registers and starts the making of the item's thumbnail, one request per
// material at a time.
void requestThumbnail(GalleryMaterialItem* item);
// The completion of a rendered preview.
void onPreviewDone(const char* name, bool success, const wchar_t* outputPath);
// Requests registered and not yet answered (for tests).
int pendingThumbnailRequests();
} // namespace Tavisto

Q_DECLARE_METATYPE(const Tavisto::GalleryMaterialItem*)

#endif
