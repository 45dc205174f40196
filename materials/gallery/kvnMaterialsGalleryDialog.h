#ifndef KVN_MATERIALS_GALLERY_DIALOG_H
#define KVN_MATERIALS_GALLERY_DIALOG_H

// The modal chooser: a whole gallery widget over OK and Cancel; OK only
// while a material is selected. The module keeps one for the process.
#include <QDialog>

class QPushButton;

namespace Tavisto
{
class GalleryMaterialItem;
class MaterialsGalleryWidget;

class MaterialsGalleryDialog : public QDialog
{
  Q_OBJECT

public:
  explicit MaterialsGalleryDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  QSize sizeHint() const override { return QSize(900, 1200); }
  QSize minimumSizeHint() const override { return QSize(600, 600); }

  MaterialsGalleryWidget* gallery() const { return m_gallery; }
  MaterialsGalleryWidget* galleryWidget() const { return gallery(); }
  // The item the gallery last reported; null at first.
  const GalleryMaterialItem* selected() const { return m_selected; }
  const GalleryMaterialItem* selectedMaterial() const { return selected(); }
  // Which items the gallery lists, forwarded to it.
  void setShowMaterials(bool show);
  void setShowLayers(bool show);

private:
  MaterialsGalleryWidget* m_gallery = nullptr;
  const GalleryMaterialItem* m_selected = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
};
} // namespace Tavisto

#endif
