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
  galleryWidget = new MaterialsGalleryWidget(false, this, 0, 0, QStringLiteral("MaterialsGalleryModal"));
  auto* layout = new QVBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(galleryWidget);
  auto* buttons = new QHBoxLayout;
  okButton = new QPushButton(tr("OK"), this);
  okButton->setObjectName(QStringLiteral("okButton"));
  okButton->setEnabled(false);
  cancelButton = new QPushButton(tr("Cancel"), this);
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  connect(galleryWidget, &MaterialsGalleryWidget::materialSelected, this, [this](const GalleryMaterialItem* item) {
    selectedMaterial = item;
    okButton->setEnabled(item != nullptr);
  });
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  layout->addLayout(buttons);
  setLayout(layout);
}
} // namespace Tavisto
