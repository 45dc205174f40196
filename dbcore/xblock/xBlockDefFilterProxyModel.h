#ifndef XBLOCK_DEF_FILTER_PROXY_MODEL_H
#define XBLOCK_DEF_FILTER_PROXY_MODEL_H

// The file list of the dialogs that pick a block representation's drawing,
// over the dialog's QFileSystemModel: folders, drawings and JPEG images only;
// drawings and images with a 128-pixel thumbnail as icon, and the display
// name an asset pack's "Resources/PakInfo.json" gives a file. Pictures are
// read within the bound; the tool tip of a file whose picture is refused
// says why.
#include <QHash>
#include <QSortFilterProxyModel>

class xBlockDefFilterProxyModel : public QSortFilterProxyModel
{
  Q_OBJECT

public:
  Q_INVOKABLE explicit xBlockDefFilterProxyModel(QObject* parent = nullptr);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
  // Why the picture of a file is not shown, by the file's path.
  mutable QHash<QString, QString> m_refused;
};

#endif
