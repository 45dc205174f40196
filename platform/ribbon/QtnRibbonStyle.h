#ifndef QTN_RIBBON_STYLE_H
#define QTN_RIBBON_STYLE_H

#include <QColor>
#include <QPalette>
#include <QProxyStyle>
#include <QVector>

namespace Qtitan {

// The colours of one theme; the widget palette and the ribbon's own surfaces
// (tab row, page, accent) are made from them.
struct RibbonThemeColors
{
  QColor window;    // window and button background
  QColor text;      // text on window
  QColor tabRow;    // strip behind the page tabs
  QColor tabText;   // tab captions on the strip
  QColor page;      // page area and the selected tab
  QColor accent;    // system button, backstage command bar, highlight
  bool dark;        // light text on dark surfaces
};

// Base of the ribbon styles: Fusion underneath, one palette per theme number.
class RibbonStyle : public QProxyStyle
{
  Q_OBJECT
public:
  ~RibbonStyle() override;

  int getTheme() const { return m_theme; }
  // Themes outside the style's range are ignored.
  void setTheme(int theme);
  int themeCount() const { return m_themes.size(); }
  const RibbonThemeColors& themeColors() const { return m_themes.at(m_theme); }

  QPalette standardPalette() const override;
  void polish(QPalette& palette) override;
  void unpolish(QApplication* application) override;
  using QProxyStyle::polish;
  using QProxyStyle::unpolish;

  static QPalette paletteFor(const RibbonThemeColors& colors);

signals:
  void themeChanged(int theme);

protected:
  RibbonStyle(const QVector<RibbonThemeColors>& themes, int theme);

private:
  QVector<RibbonThemeColors> m_themes;
  int m_theme = 0;
  bool m_paletteSet = false;  // an application palette was set for a theme change
};

} // namespace Qtitan

#endif
