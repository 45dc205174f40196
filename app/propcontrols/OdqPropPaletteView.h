#ifndef ODQ_PROP_PALETTE_VIEW_H
#define ODQ_PROP_PALETTE_VIEW_H

// The property palette: an OdqPropertyModel as a two-column tree, names in
// column 0 and values in column 1, categories as header rows opened and
// closed by the double chevron at the right end of their value cell, picture
// rows across both columns (drag on one to zoom it). The width of column 0 is
// kept in the settings under "24.1/palette/<root name>/column0".
//
// OdqStyledPropPaletteView is the styled variant: no header, the window
// colour behind the tree, columns resized by dragging their edge, taller
// bold top-level categories, a selected value framed in the highlight colour.
#include "OdqPropDelegate.h"

#include <QStyledItemDelegate>
#include <QTreeView>

class OdqPropertyModel;
class OdqPropPaletteView;

class OdqPropPaletteDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  explicit OdqPropPaletteDelegate(OdqPropPaletteView* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  // The typed editors of the property delegate.
  ODQ_PROP_EDITOR_OVERRIDES;

  // The chevron square at the right end of a cell, and the picture box left of it.
  QRect expanderRect(const QRect& cell, const QModelIndex& index) const;
  QRect pictureBoxRect(const QRect& cell, const QModelIndex& index) const;
  void drawExpander(QPainter* painter, const QRect& rect, const QModelIndex& index) const;

public slots:
  void emitCommitData();

protected:
  void drawPropertyItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  bool isTopLevel(const QModelIndex& index) const;

  OdqPropPaletteView* m_view;
};

class OdqStyledPropPaletteDelegate : public OdqPropPaletteDelegate
{
  Q_OBJECT

public:
  explicit OdqStyledPropPaletteDelegate(OdqPropPaletteView* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class OdqPropPaletteView : public QTreeView
{
  Q_OBJECT

public:
  explicit OdqPropPaletteView(QWidget* parent = nullptr);
  // A palette that was shown keeps the width of its name column.
  ~OdqPropPaletteView() override;

  void setModel(QAbstractItemModel* model) override;
  OdqPropertyModel* propertyModel() const;

  // Applies the saved width of column 0 (two thirds of it when none is saved).
  Q_INVOKABLE void restoreColumnWidth();
  Q_INVOKABLE void saveColumnWidth();
  // Opens and closes the categories as the model remembers them.
  void applyExpandedStates();

  // A row picture from a file, a resource or ";base64," data; null when none.
  static QPixmap palettePixmapFromText(const QString& text);
  // Scales a row picture by the options of its row and its parent row.
  static QPixmap scalePalettePixmap(const QPixmap& pixmap, const QModelIndex& index);

  // The picture row being zoomed and the mouse position that zooms it.
  bool isZooming(const QModelIndex& index) const;
  int zoomExtent() const;

protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
  void showEvent(QShowEvent* event) override;

  QString settingsKey() const;

private:
  QPersistentModelIndex m_draggedPicture;
  int m_lastX = 0;
  int m_lastY = 0;
  bool m_zooming = false;
  bool m_shown = false;
};

class OdqStyledPropPaletteView : public OdqPropPaletteView
{
  Q_OBJECT

public:
  explicit OdqStyledPropPaletteView(QWidget* parent = nullptr);

  // The column whose right edge is under the point; -1 for none and for the last column.
  int columnEdgeAt(const QPoint& point) const;

protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  void applyWindowPalette();

  bool m_resizing = false;
  int m_resizedColumn = -1;
  int m_resizeX = 0;
};

#endif
