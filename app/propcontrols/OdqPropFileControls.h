#ifndef ODQ_PROP_FILE_CONTROLS_H
#define ODQ_PROP_FILE_CONTROLS_H

// File and folder property controls: a path field with a "..." button whose
// chooser (the toolkit's own non-native file dialog) keeps to the folders the
// row allows. Typed and chosen paths are only text: nothing here runs or
// opens them beyond listing folders.
#include "IqPropControl.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

// The name filters of a filter text "Description|pattern|...||": the descriptions.
QStringList nameFiltersFromText(const QString& filterText);
inline QStringList filtersFromText(const QString& filterText) { return nameFiltersFromText(filterText); }
// Whether the folder is the root or lies below it, by whole path components.
bool isSameOrSubFolder(const QString& root, const QString& folder);
// The places a chooser allows when the row names none: "subdirs", "/", the
// mount points, the desktop, documents, pictures, downloads and home
// folders and the project's root and content library when a project is open.
QStringList defaultChooserPlaces();

// Keeps a chooser inside its allowed folders while it is open.
class OdqChooserGuard : public QObject
{
  Q_OBJECT

public:
  // "subdirs" (any case) in the list also allows folders below the others.
  OdqChooserGuard(QFileDialog* dialog, const QStringList& folders);

  QList<QUrl> allowedFolders() const { return m_allowed; }
  QUrl currentFolder() const { return m_current; }
  bool subFolderMode() const { return m_subdirs; }

public slots:
  // The going-to-a-folder step: an allowed folder becomes current, any other
  // sends the chooser back.
  void goToFolder(const QString& path);

private:
  QFileDialog* m_dialog;
  QList<QUrl> m_allowed;
  QList<QUrl> m_roots;
  QUrl m_current;
  bool m_subdirs = false;
};

class OdqPropControlFile : public QWidget, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  OdqPropControlFile(const QString& text, const QString& baseFolder = QString(), const QString& filterText = QString(),
                     const QStringList& specificFolders = QStringList(), QWidget* parent = nullptr,
                     bool forSave = false);

  QVariant value() const override { return m_edit->text(); }
  void setValue(const QVariant& value) override { m_edit->setText(value.toString()); }
  void connectNotifications() override;

  QLineEdit* lineEdit() const { return m_edit; }
  QPushButton* button() const { return m_button; }
  QString baseFolder() const { return m_baseFolder; }
  QStringList specificFolders() const { return m_folders; }
  void setAttributes(const QString& baseFolder, const QString& filterText, const QStringList& specificFolders);
  // The chooser's filter class, as the registry's attribute text names it
  // (kvnProxyModelClasses); without one the thumbnail proxy filters.
  void setProxyModelClass(const QString& attributeText) { m_proxyClass = attributeText; }
  QString proxyModelClass() const { return m_proxyClass; }

  // The allowed places of the chooser and the path it starts from.
  QStringList chooserPlaces() const;
  QString resolvedPath() const;

signals:
  void propEdited(QWidget* pWidget);

protected slots:
  void notifyParent() { emit propEdited(this); }
  void selectFile();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QLineEdit* m_edit;
  QPushButton* m_button;
  QString m_baseFolder;
  QString m_filterText;
  QStringList m_folders;
  QString m_proxyClass;
};

class OdqPropControlFolder : public QWidget, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  explicit OdqPropControlFolder(const QString& text = QString(), QWidget* parent = nullptr);

  QVariant value() const override { return m_edit->text(); }
  void setValue(const QVariant& value) override { m_edit->setText(value.toString()); }
  void connectNotifications() override;

  QLineEdit* lineEdit() const { return m_edit; }
  QPushButton* button() const { return m_button; }

signals:
  void propEdited(QWidget* pWidget);

protected slots:
  void notifyParent() { emit propEdited(this); }
  void selectDirectory();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QLineEdit* m_edit;
  QPushButton* m_button;
};

// A whole file dialog embedded in a property page (the toolkit's own dialog
// as a child widget). It stays in its page after accepting or rejecting,
// and remembers per kind of file the last name filter and folder in the
// application settings ("24.1/recent/filter", "24.1/recent/<ext+ext>/path").
// With sidebar folders it shows only those folders themselves.
class OdqPropControlFileDialog : public QFileDialog, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  OdqPropControlFileDialog(QWidget* parent, const QString& filterText, bool forSave = false,
                           const QString& acceptLabel = QString(), const QString& cancelLabel = QString(),
                           const QString& defaultFileName = QString(),
                           const QStringList& sidebarFolders = QStringList());
  ~OdqPropControlFileDialog() override;

  // The single file of an accepted dialog, else null.
  QVariant value() const override;
  void setValue(const QVariant&) override {}
  // Its constructor connects accepted(); nothing more to connect.
  void connectNotifications() override {}

  // "ext+ext" of a name filter, "all" when it names no extension.
  static QString extensionKey(const QString& nameFilter);
  // The embedded dialog's own reading of a filter text: the descriptions.
  static QStringList pageNameFilters(const QString& filterText);
  QUrl allowedFolder() const { return m_allowed; }

signals:
  void propEdited(QWidget* pWidget);

public slots:
  void notifyParent();

protected:
  void hideEvent(QHideEvent* event) override;

private slots:
  void restrictTo(const QString& path);

private:
  QUrl m_allowed;
  QList<QUrl> m_sidebar;
};

#endif
