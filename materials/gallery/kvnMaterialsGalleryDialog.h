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

  MaterialsGalleryWidget* gallery() const { return galleryWidget; }
  // The item the gallery last reported; null at first.
  const GalleryMaterialItem* selected() const { return selectedMaterial; }

private:
  MaterialsGalleryWidget* galleryWidget = nullptr;
  const GalleryMaterialItem* selectedMaterial = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
};
} // namespace Tavisto

#endif
