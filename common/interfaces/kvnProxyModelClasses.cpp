/*
 * Maps class names to meta-objects, so that a prefixed text can create a filter without its class
 * being known at compile time. The map holds bare pointers: a class has to be unregistered before
 * its meta-object goes away.
 */
#include "kvnProxyModelClasses.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QMetaObject>

namespace {

const QString kPrefix = QStringLiteral("proxyclass:");

QHash<QString, const QMetaObject*>& classes()
{
  static QHash<QString, const QMetaObject*> instance;
  return instance;
}

} // namespace

namespace kvnProxyModelClasses {

QString registerClass(const QMetaObject* metaObject)
{
  if (!metaObject)
    return QString();
  const QString name = QString::fromLatin1(metaObject->className());
  classes().insert(name, metaObject);
  return kPrefix + name;
}

void unregisterClass(const QMetaObject* metaObject)
{
  if (!metaObject)
    return;
  const QString name = QString::fromLatin1(metaObject->className());
  // If another meta-object has since been registered under the same name, that newer entry stays.
  if (classes().value(name) == metaObject)
    classes().remove(name);
}

QString attributeText(const QString& className)
{
  return classes().contains(className) ? kPrefix + className : QString();
}

QString attributeText(const QMetaObject* metaObject)
{
  return metaObject ? attributeText(QString::fromLatin1(metaObject->className())) : QString();
}

QAbstractProxyModel* createProxy(const QString& text, QObject* parent)
{
  if (!text.startsWith(kPrefix))
    return nullptr;
  const QMetaObject* metaObject = classes().value(text.mid(kPrefix.size()));
  if (!metaObject)
    return nullptr;
  // Gives null when the class has no invokable constructor for this argument; the cast and the
  // delete below both accept null.
  QObject* object = metaObject->newInstance(Q_ARG(QObject*, parent));
  auto* proxy = qobject_cast<QAbstractProxyModel*>(object);
  if (!proxy)
    delete object;
  return proxy;
}

} // namespace kvnProxyModelClasses
