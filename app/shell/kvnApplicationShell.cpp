// The application object's title bars and about page.
#include "kvnApplication.h"

#include "OdqHtmlPages.h"
#include "OdqMainWindow.h"
#include "QtnWindowTitleBar.h"

#include <QBuffer>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QMetaObject>


// ---- Title bars

void kvnApplication::applyWindowTitleBar(QWidget* widget)
{
  if (!widget || qobject_cast<QMainWindow*>(widget) || qobject_cast<QMessageBox*>(widget) || mainWindowClosing() ||
      m_events->isClosingMarked())
    return;
  if (!widget->isWindow() || widget->property("TitleBarChecked").toBool())
    return;
  widget->setProperty("TitleBarChecked", true);
  if (QDockWidget* dock = qobject_cast<QDockWidget*>(widget)) {
    QMetaObject::invokeMethod(
      dock, [this, dock] { applyWindowTitleBar(dock->parentWidget()); }, Qt::QueuedConnection);
    return;
  }
  if (QString::fromLatin1(widget->metaObject()->className()) == QLatin1String("QDockWidgetGroupWindow"))
    return;
  widget->setWindowIcon(windowIcon());
  if (Qtitan::WindowTitleBar* bar = Qtitan::WindowTitleBar::get(widget)) {
    bar->update();
    bar->setVisible(widget->isVisible());
  }
}

void kvnApplication::applyTitleBarsToActiveWindows()
{
  applyWindowTitleBar(QApplication::activeWindow());
  applyWindowTitleBar(QApplication::activeModalWidget());
  applyWindowTitleBar(QApplication::activePopupWidget());
}

// ---- Title and about page

void kvnApplication::expandAboutMacros(QString& html)
{
  const QString notice = m_settings->value(QStringLiteral("about/notice"),
                                          QStringLiteral("Copyright (C) the QuillonOrbis developers.")).toString();
  const QString maker = m_settings->value(QStringLiteral("about/maker"), QStringLiteral("The QuillonOrbis developers"))
                          .toString();
  QString companyNotice = notice;
  companyNotice.replace(QStringLiteral("Copyright "), QStringLiteral("Copyright"));
  const QList<QPair<QString, QString>> macros = {
    {QStringLiteral("$(TD_COMPANY_NAME)"), companyNotice},
    {QStringLiteral("$(TD_COPYRIGHT)"), notice},
    {QStringLiteral("$(TD_PRODUCT_NAME)"), QStringLiteral("KVN SDK")},
    {QStringLiteral("$(TD_PRODUCT_NAME_START)"), QStringLiteral("KVN")},
    {QStringLiteral("$(TD_APP_NAME)"), m_appSettings->applicationName()},
    {QStringLiteral("$(TD_EXE_NAME)"), QFileInfo(QCoreApplication::applicationFilePath()).baseName()},
    {QStringLiteral("$(TD_VER_STR)"), QStringLiteral("%1.%2.%3").arg(23).arg(11).arg(0)},
    {QStringLiteral("$(TD_SHORT_VER_STR)"), QStringLiteral("24.1")},
    {QStringLiteral("$(QT_VER_STR)"), QStringLiteral("5.15.2")},
    {QStringLiteral("#ApplicationName#"), QStringLiteral("MIRREL ORBIS")},
    {QStringLiteral("#Copyright#"), notice},
    {QStringLiteral("#Editor#"), maker},
  };
  for (const auto& macro : macros)
    html.replace(macro.first, macro.second, Qt::CaseInsensitive);

  // Resource pictures become data addresses, so the page shows them in any viewer.
  const QString marker = QStringLiteral("src=\":");
  int from = 0;
  for (;;) {
    const int found = html.indexOf(marker, from);
    if (found < 0)
      break;
    const int start = found + 5;
    const int end = html.indexOf(QLatin1Char('"'), start);
    if (end < 0)
      break;  // no closing quote: nothing further can be a picture
    const QString path = html.mid(start, end - start);
    int next = end + 1;
    const QImage image(path);
    if (QFileInfo::exists(path) && !image.isNull()) {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
      const QString data = QStringLiteral("data:image/png;base64, ") + QString::fromLatin1(png.toBase64());
      html.replace(start, path.size(), data);
      next += data.size() - path.size();
    }
    if (next == from)
      break;
    from = next;
  }
}
