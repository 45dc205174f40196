#ifndef ODQ_PROP_COLOR_CONTROLS_H
#define ODQ_PROP_COLOR_CONTROLS_H

// Colour property controls: a list of drawing colours whose "Custom..."
// entry runs the colour dialog, a drawing-colour chooser on the widget kit's
// colour selector, and an RGB swatch whose value is an unsigned 32-bit
// number (red in the lowest byte, alpha in the highest). Also the colour
// dialog and the small swatch helpers of palettes and tables.
#include "IqPropControl.h"
#include "OdqPropertyDialog.h"

#include "OdCmColor.h"

#include <QComboBox>
#include <QIcon>
#include <QPushButton>

class QColorDialog;
class QLineEdit;
class QTabWidget;

namespace z3uUi {
namespace CadComponents {
class ColorSelectorButton;
}
} // namespace z3uUi

class OdqPropControlOdColor : public QComboBox, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  explicit OdqPropControlOdColor(const QString& colorText = QString(), QWidget* parent = nullptr);

  QVariant value() const override { return m_colorText; }
  // Selects the item of exactly that text, else the last item.
  void setValue(const QVariant& value) override;
  void connectNotifications() override {}

signals:
  void colorChanged();

protected slots:
  void onColorChanged();

private:
  QString m_colorText;
};

class OdqPropControlOdColorEx : public QWidget, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  OdqPropControlOdColorEx(const QString& colorText = QString(), QWidget* parent = nullptr, bool allowNull = false);

  QVariant value() const override;
  void setValue(const QVariant& value) override;
  void connectNotifications() override;

  z3uUi::CadComponents::ColorSelectorButton* selectorButton() const { return m_button; }

signals:
  void propEdited(QWidget* pWidget);
  void colorChanged();

public slots:
  void showPopup();

private slots:
  void onColorChanged();

protected:
  void showEvent(QShowEvent* event) override;

private:
  z3uUi::CadComponents::ColorSelectorButton* m_button;
};

class OdqPropControlColorref : public QPushButton, public OdqPropControlImpl
{
  Q_OBJECT
  Q_INTERFACES(IqPropControl)

public:
  explicit OdqPropControlColorref(const QColor& color = QColor(), QWidget* parent = nullptr);

  // 0xAABBGGRR as an unsigned number; an invalid colour gives no value.
  QVariant value() const override;
  void setValue(const QVariant& value) override;
  void connectNotifications() override;
  QColor color() const { return m_color; }

signals:
  void propEdited(QWidget* pWidget);

protected slots:
  void notifyParent() { emit propEdited(this); }
  void pickColor();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor m_color;
};

// The colour selection dialog: "Index Color" and "True Color" tabs.
class OdqOdColorDialog : public OdqPropertyDialog
{
  Q_OBJECT

public:
  explicit OdqOdColorDialog(const OdCmEntityColor& color, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return m_tabs; }
  QLineEdit* indexEdit() const { return m_indexEdit; }
  QColorDialog* trueColorPicker() const { return m_picker; }
  // The chosen colour after acceptance; none when the index text does not read.
  OdCmEntityColor chosenColor() const;

private:
  QTabWidget* m_tabs;
  QLineEdit* m_indexEdit;
  QColorDialog* m_picker;
};

// The colour chosen in the dialog; method none when cancelled.
OdCmEntityColor selectColor(const OdCmEntityColor& color, QWidget* parent = nullptr);
// As selectColor, but answers the start colour when cancelled.
OdCmEntityColor colorDialog(const OdCmEntityColor& color, QWidget* parent = nullptr);

// The RGB shown for a drawing colour: index colours by the standard table,
// true colours as they are, white for other methods.
QColor swatchColorOf(const OdCmEntityColor& color);
QString colorIndexName(int index);
QIcon colorSwatchIcon(const QColor& color);
// No icon for "*VARIES*", else the swatch of the colour the text reads as.
QIcon colorTextIcon(const QString& colorText);
QPixmap framedSwatch(int size, const QColor& color);
// Adds the colour entry unless an entry of that text exists; "Custom..." gets user data -1.
void addColorEntry(QComboBox* combo, const QString& colorText);
QString customColorText();

#endif
