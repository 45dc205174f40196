/*
 * Wraps a gallery widget with OK and Cancel and remembers the item it last reported. The gallery's
 * materialSelected signal drives both the stored pointer and the OK button, so the two agree. The
 * buttons only accept or reject; the caller reads the choice through selected().
 */
#include "kvnMaterialsGalleryDialog.h"

#include "kvnMaterialsGalleryWidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tavisto
{
MaterialsGalleryDialog::MaterialsGalleryDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
  setWindowIcon(QApplication::windowIcon());
  // The gallery runs without apply mode, so its apply buttons stay hidden, and the two zeros keep
  // its default zooms.
  m_gallery = new MaterialsGalleryWidget(false, this, 0, 0, QStringLiteral("MaterialsGalleryModal"));
  auto* layout = new QVBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_gallery);
  auto* buttons = new QHBoxLayout;
  okButton = new QPushButton(tr("OK"), this);
  okButton->setObjectName(QStringLiteral("okButton"));
  okButton->setEnabled(false);
  cancelButton = new QPushButton(tr("Cancel"), this);
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  // A null item clears the choice and disables OK again.
  connect(m_gallery, &MaterialsGalleryWidget::materialSelected, this, [this](const GalleryMaterialItem* item) {
    m_selected = item;
    okButton->setEnabled(item != nullptr);
  });
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  layout->addLayout(buttons);
  setLayout(layout);
}
void MaterialsGalleryDialog::setShowMaterials(bool show) { m_gallery->setShowMaterials(show); }

void MaterialsGalleryDialog::setShowLayers(bool show) { m_gallery->setShowLayers(show); }
} // namespace Tavisto
