/*
 * Gives a window its one title bar object, kept as a direct child so that get() finds it again and
 * Qt deletes it with the window.
 */
#include "QtnWindowTitleBar.h"

#include <QWidget>

namespace Qtitan {

WindowTitleBar::WindowTitleBar(QWidget* window)
  : QObject(window)
  , m_window(window)
{
}

WindowTitleBar::~WindowTitleBar() = default;

WindowTitleBar* WindowTitleBar::get(QWidget* window)
{
  if (!window)
    return nullptr;
  if (auto existing = window->findChild<WindowTitleBar*>(QString(), Qt::FindDirectChildrenOnly))
    return existing;
  return new WindowTitleBar(window);
}

} // namespace Qtitan
