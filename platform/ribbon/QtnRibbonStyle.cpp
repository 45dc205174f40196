/*
 * Builds the ribbon styles from tables of theme colours laid over Qt's Fusion style. Each concrete
 * style passes its list of themes and a start index to the shared base, which turns the current
 * theme into a full palette. Qt asks for that palette through polish() and standardPalette(),
 * while setTheme() pushes it to the application when the style is in use. The position in a list
 * is the theme number that setTheme() takes, so reordering a list changes what callers get.
 */
#include "QtnAdobePhotoshopStyle.h"
#include "QtnOffice2007Style.h"
#include "QtnOffice2010Style.h"
#include "QtnOffice2013Style.h"
#include "QtnOffice2016Style.h"
#include "QtnWindows7ScenicStyle.h"

#include <QApplication>
#include <QStyleFactory>

namespace Qtitan {

namespace {
// Colours are given by position, so the order must match the fields of RibbonThemeColors. The last
// field, the dark flag, does not follow the tab row: a theme with a dark tab row passes a light
// tabText here and still gets a light palette.
RibbonThemeColors light(const char* window, const char* tabRow, const char* page, const char* accent,
                        const char* tabText = "#262626")
{
  return RibbonThemeColors{QColor(window), QColor("#1e1e1e"), QColor(tabRow), QColor(tabText),
                           QColor(page), QColor(accent), false};
}

RibbonThemeColors dark(const char* window, const char* tabRow, const char* page, const char* accent)
{
  return RibbonThemeColors{QColor(window), QColor("#f0f0f0"), QColor(tabRow), QColor("#f0f0f0"),
                           QColor(page), QColor(accent), true};
}
}

// The proxy takes ownership of the Fusion style. A start index out of range is clamped: 9 with
// four themes becomes 3.
RibbonStyle::RibbonStyle(const QVector<RibbonThemeColors>& themes, int theme)
  : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
  , m_themes(themes)
  , m_theme(qBound(0, theme, themes.size() - 1))
{
}

RibbonStyle::~RibbonStyle() = default;

void RibbonStyle::setTheme(int theme)
{
  // Unlike in the constructor, an index out of range is ignored here, and setting the current
  // theme again sends no signal.
  if (theme < 0 || theme >= m_themes.size() || theme == m_theme)
    return;
  m_theme = theme;
  // The application caches the palette it took from its style, so a style in
  // use hands the new one over itself.
  if (QApplication::style() == this) {
    QApplication::setPalette(standardPalette());
    m_paletteSet = true;
  }
  emit themeChanged(theme);
}

QPalette RibbonStyle::paletteFor(const RibbonThemeColors& c)
{
  QPalette p;
  // In dark themes input fields are darker than the window: #323232 gives 50 / 1.25 = 40, a base
  // of #282828. Light themes use plain white.
  const QColor base = c.dark ? c.window.darker(125) : QColor(Qt::white);
  const QColor disabledText = c.dark ? QColor("#8a8a8a") : QColor("#9a9a9a");
  p.setColor(QPalette::Window, c.window);
  p.setColor(QPalette::WindowText, c.text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, c.dark ? base.lighter(115) : c.window.lighter(104));
  p.setColor(QPalette::ToolTipBase, c.dark ? QColor("#3c3c3c") : QColor("#ffffe1"));
  p.setColor(QPalette::ToolTipText, c.dark ? QColor("#f0f0f0") : QColor("#1e1e1e"));
  p.setColor(QPalette::Text, c.text);
  p.setColor(QPalette::Button, c.page);
  p.setColor(QPalette::ButtonText, c.text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Highlight, c.accent);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, c.dark ? c.accent.lighter(160) : c.accent);
  p.setColor(QPalette::Light, c.window.lighter(130));
  p.setColor(QPalette::Midlight, c.window.lighter(112));
  p.setColor(QPalette::Mid, c.window.darker(125));
  p.setColor(QPalette::Dark, c.window.darker(160));
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::PlaceholderText, disabledText);
  // setColor() without a group writes all groups, so the disabled colours must come after the
  // general ones.
  p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
  p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
  p.setColor(QPalette::Disabled, QPalette::Highlight, c.window.darker(130));
  return p;
}

QPalette RibbonStyle::standardPalette() const
{
  return paletteFor(themeColors());
}

void RibbonStyle::polish(QPalette& palette)
{
  palette = standardPalette();
}

void RibbonStyle::unpolish(QApplication* application)
{
  // Leave no theme palette behind for the style that comes next.
  if (m_paletteSet) {
    // The flag is set only by setTheme(); without it this style placed no application palette and
    // there is nothing to take back.
    m_paletteSet = false;
    QApplication::setPalette(QPalette());
  }
  QProxyStyle::unpolish(application);
}

AdobePhotoshopStyle::AdobePhotoshopStyle()
  : RibbonThemedStyle({light("#d6d6d6", "#c4c4c4", "#e4e4e4", "#1473e6"),
                 light("#b8b8b8", "#a6a6a6", "#c8c8c8", "#1473e6"),
                 dark("#535353", "#424242", "#5f5f5f", "#1473e6"),
                 dark("#323232", "#262626", "#3c3c3c", "#1473e6")},
                0)
{
  setObjectName(QStringLiteral("AdobePhotoshopStyle"));
}

// Theme 1 has a dark tab row and so needs white tab text; theme 2 takes the default.
Office2007Style::Office2007Style()
  : RibbonThemedStyle({light("#d5e4f2", "#bfdbff", "#e3edf8", "#3d6eb5", "#15428b"),
                 light("#c8c8c8", "#4c4c4c", "#dcdcdc", "#5d5d5d", "#ffffff"),
                 light("#e0e2e6", "#d0d4dc", "#eef0f3", "#6b7b95"),
                 light("#d2e4ec", "#b4d2e0", "#e6f1f6", "#2f7da6", "#164a63")},
                0)
{
  setObjectName(QStringLiteral("Office2007Style"));
}

Office2010Style::Office2010Style()
  : RibbonThemedStyle({light("#c9c9c9", "#4b4b4b", "#d6d6d6", "#2b5797", "#ffffff"),
                 light("#d5e1ef", "#cfddee", "#e4ecf7", "#2c5d9a", "#1e395b"),
                 light("#e9ecef", "#e2e5ea", "#f5f6f7", "#2b579a")},
                0)
{
  setObjectName(QStringLiteral("Office2010Style"));
}

Office2013Style::Office2013Style()
  : RibbonThemedStyle({light("#f3f3f3", "#ffffff", "#ffffff", "#2b579a", "#444444"),
                 light("#e6e6e6", "#f1f1f1", "#f8f8f8", "#2b579a", "#444444"),
                 light("#c6c6c6", "#d4d4d4", "#ebebeb", "#2b579a", "#262626")},
                0)
{
  setObjectName(QStringLiteral("Office2013Style"));
}

// Themes 0 and 2 pair a dark tab row with light tab text but keep a light palette; only theme 3 is
// built as dark.
Office2016Style::Office2016Style()
  : RibbonThemedStyle({light("#e6e6e6", "#2b579a", "#f3f3f3", "#2b579a", "#ffffff"),
                 light("#ffffff", "#ffffff", "#f9f9f9", "#2b579a", "#444444"),
                 light("#999999", "#444444", "#b2b2b2", "#2b579a", "#f0f0f0"),
                 dark("#262626", "#0a0a0a", "#363636", "#2b579a")},
                0)
{
  setObjectName(QStringLiteral("Office2016Style"));
}

// With a single theme, setTheme() has no effect: 0 is already current and other numbers are out of
// range.
Windows7ScenicStyle::Windows7ScenicStyle()
  : RibbonThemedStyle({light("#f0f0f0", "#dfe9f5", "#f5f9fd", "#1e5aa8", "#1e395b")}, 0)
{
  setObjectName(QStringLiteral("Windows7ScenicStyle"));
}

} // namespace Qtitan
