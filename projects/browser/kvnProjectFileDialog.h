#ifndef KVN_PROJECT_FILE_DIALOG_H
#define KVN_PROJECT_FILE_DIALOG_H

// The project's file dialog: Qt's non-native file dialog with thumbnails of
// pictures and drawings that, given places, keeps the user inside them.
// Places are folders; the entry "subdirs" (any case) makes their
// sub-folders places too and lets the user enter and make folders.
#include <QFileDialog>
#include <QStringList>
#include <QUrl>
#include <QValidator>

#include <functional>

class IkvnProjectManager;

// The save name of a dialog with places: a plain name, never a path.
class kvnProjectFileNameValidator : public QValidator
{
  Q_OBJECT

public:
  explicit kvnProjectFileNameValidator(QObject* parent = nullptr) : QValidator(parent) {}
  State validate(QString& text, int& position) const override;
};

class kvnProjectFileDialog : public QObject
{
  Q_OBJECT

public:
  // The most sub-folders the side bar lists; deeper ones can be entered.
  static constexpr int largestSubFolderPlaces = 2000;

  // The chosen file, relative to folder when one is given; empty when cancelled.
  static QString selectFile(IkvnProjectManager* manager, QWidget* parent, const QString& proposedFile,
                            const QString& folder, const QString& filter, const QStringList& places,
                            const QMetaObject* proxyModel, bool save);

  // Runs the built dialog in place of its modal loop when set (tests); answers
  // QDialog::Accepted or Rejected.
  using Handler = std::function<int(QFileDialog*)>;
  static void setDialogHandler(Handler handler);

  // The place followed by its sub-folders, depth first, by name ignoring
  // case; no link is followed and no folder listed twice. At most limit
  // sub-folders.
  static QList<QUrl> placeWithSubFolders(const QString& place, int limit = largestSubFolderPlaces);

private:
  kvnProjectFileDialog(QFileDialog* dialog, IkvnProjectManager* manager, const QStringList& places, bool subFolders);

  void folderEntered(const QString& folder);
  bool isAllowed(const QString& path) const;
  void nameProjectPlaces();

  QFileDialog* m_dialog;
  IkvnProjectManager* m_manager;
  QStringList m_places;
  bool m_subFolders;
  QUrl m_lastValid;
  bool m_naming = false;
};

#endif
