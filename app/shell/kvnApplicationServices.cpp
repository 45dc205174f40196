// The application object's small services: drawing-format modules, object
// references, the project switch, event delivery across threads.
#include "kvnApplication.h"

#include "kvnQueuedCallGuard.h"
#include "kvnObjectReferences.h"
#include "kvnCustomizationDialog.h"

#include "OdDbBaseModule.h"
#include "OdDbHandle.h"
#include "OdDbObject.h"
#include "OdDbBlockTable.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"
#include "OdqMainWindow.h"
#include "OdqServices.h"
#include "kvnCustomization.h"
#include "kvnDynamicSelectionFilter.h"
#include "kvnOdAppProps.h"
#include "kvnProgressWindows.h"
#include "kvnRenderLocker.h"
#include "kvnUniversalRegistrationQObject.h"

#include <QDebug>
#include <QEvent>
#include <QTimer>
#include <QThread>
#include <QUuid>

#include <chrono>
#include <thread>
#include <typeinfo>

namespace {

OdRxModulePtr loadSilently(const OdString& name)
{
  OdRxDynamicLinker* linker = odrxDynamicLinker();
  if (!linker || name.isEmpty())
    return OdRxModulePtr();
  try {
    return linker->loadModule(name, true);
  } catch (const OdError&) {
    return OdRxModulePtr();
  }
}

} // namespace

void kvnApplication::saveStateBeforeProjectSwitch()
{
  if (m_switches.projectFile.isEmpty())
    return;
  if (auto* window = qobject_cast<OdqMainWindow*>(m_mainWindow.data()))
    window->saveWindowState();
  saveWidgetGeometry(m_mainWindow.data(), QString());
  if (m_props)
    m_props->savePropertiesFile();
  m_settings->sync();
  // The next instance reads what was just written.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  m_switches.projectFile.clear();
}

OdStringArray kvnApplication::databaseModulesOfApplication(OdRxObject*, bool names) const
{
  if (!hostAppServices())
    return OdStringArray();
  return OdqServices::instance()->databaseModules(names);
}

OdRxModule* kvnApplication::databaseModuleForObject(OdRxObject* pDb)
{
  if (!pDb)
    return nullptr;
  for (const OdString& name : databaseModulesOfApplication(pDb, true)) {
    OdRxModulePtr module = loadSilently(name);
    auto* format = dynamic_cast<OdDbBaseModule*>(module.get());
    if (format && format->isResponsibleFor(pDb))
      return module.get();  // the linker keeps it loaded
  }
  return nullptr;
}

OdRxModule* kvnApplication::databaseModuleForExtension(const OdString& extensionIn)
{
  QString extension = extensionIn.toQString().toLower();
  if (extension.startsWith(QLatin1Char('.')))
    extension.remove(0, 1);
  if (extension.isEmpty())
    return nullptr;
  try {
    if (m_extensionModules.isEmpty()) {
      for (const OdString& name : databaseModulesOfApplication(nullptr, true)) {
        OdRxModulePtr module = loadSilently(name);
        if (auto* format = dynamic_cast<OdDbBaseModule*>(module.get()))
          for (const OdString& handled : format->fileExtensions())
            if (!handled.isEmpty())
              m_extensionModules.insert(handled, name);
      }
      // Scanned once, also when no module handles anything.
      if (m_extensionModules.isEmpty())
        m_extensionModules.insert(OdString(), OdString());
    }
    const OdString module = m_extensionModules.value(OdString::fromQString(extension));
    return module.isEmpty() ? nullptr : loadSilently(module).get();
  } catch (const OdError&) {
    return nullptr;
  }
}

QString kvnApplication::cuiFileForModule(const QString&) const
{
  // The customisation manager keeps the modules' customisation files.
  return QString();
}

QString kvnApplication::objectReference(const OdDbObjectId& id)
{
  if (id.isNull() || !id.database())
    return QString();
  return kvnObjectReferenceText(id, getDbGuid(id.database(), false).toQString());
}

void* kvnApplication::terrainModeller() const
{
  auto* carrier = qobject_cast<kvnUniversalRegistrationQObject*>(findService(QStringLiteral("kvn.ITerrainModeller")));
  return carrier ? carrier->moduleObject() : nullptr;
}

void kvnApplication::queuedCallFailed(const std::exception_ptr& error)
{
  try
  {
    std::rethrow_exception(error);
  }
  catch (const OdEdException&)
  {
    // An answer for a prompt that is gone.
    qDebug("A queued call answered a prompt that is gone; the answer was dropped.");
    return;
  }
  catch (...)
  {
  }
  const QString text = kvnExceptionText(error);
  qWarning().noquote() << "A task ended with an error:" << text;
  QTimer::singleShot(0, this, [this, text]() {
    messageBox(tr("Error"), tr("A task ended with an error: %1").arg(text), QString(), QString(),
               QMessageBox::Warning, QMessageBox::Ok, 0);
  });
}

bool kvnApplication::notify(QObject* receiver, QEvent* event)
{
  if (receiver && m_blockedReceivers.contains(receiver))
    return true;
  if (!receiver || receiver->thread() == QThread::currentThread())
    return kvnDeliverQueuedCallGuarded(
      event, [&]() { return QApplication::notify(receiver, event); },
      [this](const std::exception_ptr& error) { queuedCallFailed(error); });
  QThread* target = receiver->thread();
  // The GUI thread may be waiting for this one (render lock, thread joins at exit).
  const bool targetMayWait = target == thread() && (QRenderLocker::isPending() || m_closing.load());
  if (target->loopLevel() > 0 && !targetMayWait) {
    bool handled = false;
    QMetaObject::invokeMethod(
      receiver, [&]() { handled = QApplication::notify(receiver, event); }, Qt::BlockingQueuedConnection);
    return handled;
  }
  // A plain event carries nothing but its type: a copy can be posted.
  if (typeid(*event) == typeid(QEvent)) {
    QCoreApplication::postEvent(receiver, new QEvent(event->type()));
    return true;
  }
  qWarning("An event of type %d for an object of another thread was dropped: that thread cannot take it now.",
           static_cast<int>(event->type()));
  return false;
}

OdSharedPtr<kvnIProgressWindow> kvnApplication::createProgressWindow(const QString& title, bool flag)
{
  return OdSharedPtr<kvnIProgressWindow>(new kvnProgressWindowEx(title, flag));
}

bool kvnApplication::isHelpDockVisible() const
{
  if (!m_mainWindow)
    return false;
  QWidget* dock = m_mainWindow->findChild<QWidget*>(QStringLiteral("HelpDockContainer"));
  return dock && dock->isVisible();
}

bool kvnApplication::isBackstageVisible() const
{
  auto* window = qobject_cast<OdqMainWindow*>(m_mainWindow.data());
  return window && window->isBackstageVisible();
}

QString kvnApplication::stableObjectName(QObject* object)
{
  if (!object)
    return QString();
  if (object->objectName().isEmpty())
    object->setObjectName(QString::fromLatin1(object->metaObject()->className()) + QUuid::createUuid().toString());
  return object->objectName();
}

kvnCustomization* kvnApplication::customization() const
{
  if (!m_customization && !m_closing)
  {
    kvnCustomization::setDialogFactory(&kvnCustomizationDialog::create);
    m_customization.reset(new kvnCustomization);
  }
  return m_customization.get();
}
