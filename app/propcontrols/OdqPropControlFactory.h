#ifndef ODQ_PROP_CONTROL_FACTORY_H
#define ODQ_PROP_CONTROL_FACTORY_H

// Makes the control of a property row for dialogs and panels, or finds the
// one an earlier build made (named by the row's key under the model's scroll
// area) and refreshes it. Edits go to the model's propEdited(QWidget*).
#include "OdSharedPtr.h"

#include <QList>
#include <QModelIndex>
#include <QPixmap>
#include <QStringList>
#include <QVariant>

class OdqPropControlDoubleSpinBox;
class OdqPropControlSpinBox;
class OdqPropertyModel;
class QAbstractItemModel;
class QWidget;

QWidget* createPropertyControl(OdqPropertyModel* model, const QModelIndex& index);
// The embedded file dialog of a "file" or "filedialog" page: the one the
// scroll area holds under the row's key, else a new one from the row's
// "filters", "acceptname", "savedialog", "defaultfilename" and "specificfolders".
QWidget* createFileDialogPage(OdqPropertyModel* model, const QModelIndex& index);
OdSharedPtr<OdqPropertyModel> createPropertyModel(const QString& rootName, void* unused = nullptr);

// The row's value list through the model's possible-values callback.
bool fillPossibleValues(const QModelIndex& index, QStringList& values, QStringList& icons);
inline bool possibleValues(const QModelIndex& index, QStringList& values, QStringList& icons)
{
  return fillPossibleValues(index, values, icons);
}
// A picture from a file, a resource or ";base64," data, read within the
// bound; null when none, and a refused picture is warned with its reason.
QImage pictureFromText(const QString& text);
QPixmap pixmapFromText(const QString& text);
inline QPixmap loadPixmap(const QString& text) { return pixmapFromText(text); }
// The size a row's picture is shown at.
QSize imageDisplaySize(const QModelIndex& index, const QSize& naturalSize);
inline QSize pictureSize(const QModelIndex& index, const QSize& naturalSize)
{
  return imageDisplaySize(index, naturalSize);
}
QPixmap scalePixmapToIndex(const QPixmap& pixmap, const QModelIndex& index);
inline QPixmap scalePixmapToDisplaySize(const QPixmap& pixmap, const QModelIndex& index)
{
  return scalePixmapToIndex(pixmap, index);
}
// Applies the row's size options: "fixedsize", "fixedheight", "fixedwidth",
// "minwidth", "maxwidth", "minheight", "maxheight", or with a prefix the
// prefix and "fixedsz", "fixedh", "fixedwth", "minwth", "maxwth", "minh", "maxh".
// A collapsible box gets them on its content widget.
void applySizeOptions(QWidget* widget, const QModelIndex& index, const QString& prefix = QString());
inline void applySizeAttributes(QWidget* widget, const QModelIndex& index, const QString& prefix = QString())
{
  applySizeOptions(widget, index, prefix);
}
// A missing picture of the tool bars' folders found in the other folder; true when path changed.
bool resolveIconPath(QString& path);
inline bool findResourcePicture(QString& path) { return resolveIconPath(path); }
// The item's text of the column; empty out of range, invalid without an item.
QVariant stringListModelData(const QModelIndex& index, int column);
// Appends the distinct edit-role texts of the leaf rows under the index, depth first, first seen first.
void leafNames(const QAbstractItemModel* model, const QModelIndex& index, QStringList& names);
// The column names ("ColumnNames" split at "|", else the leaf names) and header
// icons ("ColumnIcons", one picture per position, empty where none loads) of a grid row.
void gridColumns(const QAbstractItemModel* model, const QModelIndex& gridIndex, QStringList& names,
                 QList<QPixmap>& icons, QStringList& defaultNames);
// The "Step" of an integer row as a spin box's step; 0 where it has none usable.
int intSpinStep(const QModelIndex& index);
// Sets an integer spin box's step and the whole int range, narrowed to the
// row's "Min" and "Max" where they hold the value.
void setupIntSpin(OdqPropControlSpinBox* spin, const QModelIndex& index, int step, int value);
// The absolute "Step" of a real row (0 without one).
double realSpinStep(const QModelIndex& index);
// Sets a real spin box's step, 8 decimals with the row's "decimals" shown and
// an open range, narrowed to the row's "Min" and "Max" where they hold the
// row's value (a dialog's control with the bounds, the palette's editor
// strictly inside them); returns the value (0 where the text is no number).
double setupRealSpin(OdqPropControlDoubleSpinBox* spin, const QModelIndex& index, double step,
                     bool boundsIncluded);
// The text before the first "/" (the whole text without one); the rest stays in path.
QString takeFirstPathPart(QString& path);

#endif
