// The project information form of the backstage's "Info" boxes.
#include "kvnBackstageView.h"

#include "IkvnProjectManager.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

// Fills the form from one of two places: kvnBackstageState for a new project, so the texts outlive
// the form, or the project manager for the current one. Without a project manager the second case
// leaves both edits empty and unconnected. The layout is returned without a parent, and its
// widgets get theirs when the caller sets it on a widget.
QGridLayout* createProjectInfoLayout(bool newProject)
{
  auto* grid = new QGridLayout;
  auto* nameLabel = new QLabel(kvnBackstageView::tr("Short Project Description"));
  nameLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* nameEdit = new QLineEdit;
  nameEdit->setObjectName(QStringLiteral("projectNameEdit"));
  auto* descriptionLabel = new QLabel(kvnBackstageView::tr("Full Project Description"));
  descriptionLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* descriptionEdit = new QPlainTextEdit;
  descriptionEdit->setObjectName(QStringLiteral("projectDescriptionEdit"));
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(nameEdit, 1, 0);
  grid->addWidget(descriptionLabel, 2, 0);
  grid->addWidget(descriptionEdit, 3, 0);

  IkvnProjectManager* projects = getProjectManager();
  if (!newProject)
  {
    const QString picture = projects ? projects->projectPreviewPath(true) : QStringLiteral(":/LOGO.png");
    auto* pictureLabel = new QLabel;
    pictureLabel->setObjectName(QStringLiteral("projectPictureLabel"));
    pictureLabel->setTextFormat(Qt::RichText);
    pictureLabel->setText(QStringLiteral("<h1><img src=\"%1\" alt=\"No Project Thumbnail\"></h1>")
                            .arg(picture.toHtmlEscaped()));
    pictureLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pictureLabel->setFixedSize(384, 256);
    // Spans the four rows of labels and edits, in columns 1 to 3.
    grid->addWidget(pictureLabel, 0, 1, 4, 3);
  }
  if (newProject)
  {
    nameEdit->setText(kvnBackstageState::projectNameText);
    descriptionEdit->setPlainText(kvnBackstageState::projectDescriptionText);
    // The edit is also the context object, so the captured pointer lives as long as the
    // connection. The name is stored when editing ends, by Enter or by losing focus.
    QObject::connect(nameEdit, &QLineEdit::editingFinished, nameEdit,
                     [nameEdit]() { kvnBackstageState::projectNameText = nameEdit->text(); });
    // QPlainTextEdit has no editingFinished signal, so the description is stored at each change.
    QObject::connect(descriptionEdit, &QPlainTextEdit::textChanged, descriptionEdit, [descriptionEdit]() {
      kvnBackstageState::projectDescriptionText = descriptionEdit->toPlainText();
    });
  }
  else if (projects)
  {
    nameEdit->setText(projects->projectInfoValue(QStringLiteral("Name")).toString());
    // Set before the connection below, because setPlainText emits textChanged and would write the
    // value straight back.
    descriptionEdit->setPlainText(projects->projectInfoValue(QStringLiteral("Description")).toString());
    // The manager is looked up at each signal, so no pointer to it is kept.
    QObject::connect(nameEdit, &QLineEdit::editingFinished, nameEdit, [nameEdit]() {
      if (IkvnProjectManager* manager = getProjectManager())
        manager->setProjectInfoValue(QStringLiteral("Name"), nameEdit->text());
    });
    QObject::connect(descriptionEdit, &QPlainTextEdit::textChanged, descriptionEdit, [descriptionEdit]() {
      if (IkvnProjectManager* manager = getProjectManager())
        manager->setProjectInfoValue(QStringLiteral("Description"), descriptionEdit->toPlainText());
    });
  }
  return grid;
}
